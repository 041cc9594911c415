#pragma once

#include <QString>
#include <QStringList>

// Texts a user types or names things with, each of which loses letters
// wherever a step on its way keeps only the Windows code page (or Latin-1):
// Cyrillic, CJK, Greek, Arabic, an emoji sequence with a joiner, a letter
// with a combining mark, and text that reads like RTF, HTML and format
// strings.
inline const QStringList& everyScriptTexts()
{
    static const QStringList texts = {
        QStringLiteral("Привет мир"),
        QStringLiteral("日本語"),
        QStringLiteral("Ωμέγα"),
        QStringLiteral("مرحبا"),
        QStringLiteral("👩\u200d💻"),
        QStringLiteral("e\u0301"),
        QStringLiteral("{\\rtf1 x} <b>y</b> %s %n"),
    };
    return texts;
}
