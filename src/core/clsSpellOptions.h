/*
 * Stores which spelling dictionaries an account wants loaded, as separate flags for the languages,
 * one for a custom dictionary, and a text for that custom dictionary. The setters are independent
 * of one another and check nothing, so the custom flag can be on while its text is empty. A fresh
 * object has every flag off and the text empty until the setters are called.
 */
#pragma once

#include <QString>

// The logged-in account's spelling dictionaries.
class clsSpellOptions {
public:
    bool DictionaryLoadBritish() const { return british_; }
    void DictionaryLoadBritish(bool v) { british_ = v; }
    bool DictionaryLoadDanish() const { return danish_; }
    void DictionaryLoadDanish(bool v) { danish_ = v; }
    bool DictionaryLoadFrench() const { return french_; }
    void DictionaryLoadFrench(bool v) { french_ = v; }
    bool DictionaryLoadGerman() const { return german_; }
    void DictionaryLoadGerman(bool v) { german_ = v; }
    bool DictionaryLoadItalian() const { return italian_; }
    void DictionaryLoadItalian(bool v) { italian_ = v; }
    bool DictionaryLoadDutch() const { return dutch_; }
    void DictionaryLoadDutch(bool v) { dutch_ = v; }
    bool DictionaryLoadCustom() const { return custom_; }
    void DictionaryLoadCustom(bool v) { custom_ = v; }
    QString CustomWordDictionary() const { return customWordDictionary_; }
    void CustomWordDictionary(const QString& v) { customWordDictionary_ = v; }

private:
    bool british_ = false;
    bool danish_ = false;
    bool french_ = false;
    bool german_ = false;
    bool italian_ = false;
    bool dutch_ = false;
    bool custom_ = false;
    QString customWordDictionary_;
};
