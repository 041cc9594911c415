#pragma once

#include <QString>

// Letters of one unit each, Cyrillic and CJK, `length` of them, from the
// `from`th on: texts that differ from one `from` to the next, as long as a
// box's length with no letter cut in two.
inline QString unitLetters(qsizetype length, qsizetype from = 0)
{
    static const QString some = QStringLiteral("Прогулкаморе日本語の旅Вопросмой質問");
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i) text += some.at((from + i) % some.size());
    return text;
}
