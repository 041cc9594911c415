#pragma once

#include <QString>
#include <QVariant>

// Reads values of the registry store, addressed by a root branch, a base key
// and an application name with a section.
class CRegAPI {
public:
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

    QString BaseKey = QStringLiteral("Software\\Quillory\\");
    quint32 RootKey = HKEY_CURRENT_USER;

    // The named value of the key built from `appName` and `section`; the
    // default when the value is missing or empty.
    QVariant GetSetting(const QString& appName, const QString& section, const QString& key,
                        const QVariant& defaultValue = QVariant()) const;
    // The value of `keyPath` below the root; an invalid value when missing.
    QVariant QueryValue(const QString& keyPath, const QString& valueName) const;

    QString BuildKeyPath(const QString& appName, const QString& section) const;
};
