#pragma once

#include "platform/spell/Codec.h"

#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace spell {

// One loaded hunspell dictionary with the conversions its encoding needs.
class Dictionary {
public:
    // Loads <affPath> and the .dic beside it; the caller has checked that
    // both exist.
    Dictionary(const QString& name, const QString& affPath, const QString& dicPath);
    ~Dictionary();

    const QString& Name() const { return name_; }
    QString Encoding() const { return codec_->Name(); }
    // False when the dictionary names an encoding that cannot be converted.
    bool Usable() const { return codec_->IsValid(); }

    // A word that has no place in the dictionary's encoding is not right.
    bool Spell(const QString& word) const;
    QStringList Suggest(const QString& word) const;
    // Accepts the word for this session.
    void Add(const QString& word);

private:
    QString name_;
    std::unique_ptr<Hunspell> hunspell_;
    std::unique_ptr<Codec> codec_;
};

} // namespace spell
