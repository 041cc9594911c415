#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

// Reads and writes values of the registry store, addressed by a root branch,
// a base key and an application name with a section. Failures are ignored:
// a value that cannot be read reads as missing.
class CRegAPI {
public:
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
    // Value types.
    static constexpr int REG_SZ = 1;
    static constexpr int REG_BINARY = 3;
    static constexpr int REG_DWORD = 4;

    QString BaseKey = QStringLiteral("Software\\Quillory\\");
    quint32 RootKey = HKEY_CURRENT_USER;

    // The named value of the key built from `appName` and `section`; the
    // default when the value is missing or empty.
    QVariant GetSetting(const QString& appName, const QString& section, const QString& key,
                        const QVariant& defaultValue = QVariant()) const;
    // Type 0 picks a number for numeric settings, else text.
    void SaveSetting(const QString& appName, const QString& section, const QString& key, const QVariant& setting,
                     int valueType = 0);
    // With a value name, deletes that value; with none, the section's key.
    void DeleteSetting(const QString& appName, const QString& section, const QString& key = {});
    // Every value of the built key as (name, value) pairs.
    std::vector<std::pair<QString, QVariant>> GetAllSettings(const QString& appName, const QString& section) const;
    QStringList GetAllKeys(const QString& appName, const QString& section) const;

    // The value of `keyPath` below the root; an invalid value when missing.
    QVariant QueryValue(const QString& keyPath, const QString& valueName) const;
    void SetKeyValue(const QString& keyPath, const QString& valueName, const QVariant& value, int valueType);
    void CreateKey(const QString& keyPath);

    QString BuildKeyPath(const QString& appName, const QString& section) const;
};
