/*
 * Cleans and converts texts, paths and date values without changing the arguments. The character
 * removers share one filter, the two path splitters share one search for the last separator, and
 * the date conversions that need just the day share one reader. Rich text goes through the rtf
 * reader as bytes. Where a helper logs a failure itself, it returns an empty text to the caller.
 */
#include "core/modDeclarationsText.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "platform/os/DateText.h"
#include "platform/rtf/Reader.h"

#include <optional>

namespace modDeclarations {

namespace {

constexpr QChar kCr(13);
constexpr QChar kLf(10);
constexpr QChar kTab(9);

// The helpers' own failures are logged silently under the fixed code 999.
void logSilently(const QString& procedure, const ErrorInfo& current)
{
    if (gErrors) gErrors->ErrorRaise(999, QStringLiteral("modDeclarations.") + procedure, QString(), true, current);
}

QString without(const QString& text, QStringView unwanted)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!unwanted.contains(c)) out.append(c);
    return out;
}

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// The -1 for "no separator" suits both callers, which add 1: the folder part becomes left(0),
// empty, and the name part mid(0), the whole text. For "a/b\c.txt" the result is 3, which splits
// it into "a/b\" and "c.txt".
qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i))) return i;
    return -1;
}

// The day a value stands for, when it is a date or a text that reads as one.
std::optional<QDate> dateOf(const db::Value& value)
{
    switch (value.kind()) {
    case db::Value::Kind::DateTime: return value.toDateTime().date();
    case db::Value::Kind::Text:
        if (const auto parsed = os::parseDateText(value.toText())) return parsed->date();
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

QString RemoveBlanks(const QString& text) { return without(text, u" "); }

// The second loop stops at first, so a text of nothing but blanks gives a length of 0 and an empty
// result.
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

QString StripOffFilename(const QString& path) { return path.left(lastSeparator(path) + 1); }

QString StripOffPath(const QString& path) { return path.mid(lastSeparator(path) + 1); }

// Cuts at the last dot only: "a.tar.gz" gives "a.tar". A name like ".txt" gives "" too, but
// without a log entry.
QString StripOffExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        logSilently(QStringLiteral("StripOffExtension"),
                    {5, QStringLiteral("The name \"%1\" has no extension to cut off.").arg(fileName)});
        return QString();
    }
    return fileName.left(dot);
}

QString StripRTF(const QString& richText) { return StripAnsiRTF(rtf::bytesOf(richText)); }

QString StripAnsiRTF(const QByteArray& richText)
{
    try {
        return rtf::plainText(richText);
    } catch (const std::exception& e) {
        logSilently(QStringLiteral("StripRTF"), ErrorInfo::from(e));
    }
    return QString();
}

// Has no catch of its own, unlike StripAnsiRTF: an error thrown by the reader goes on to the
// caller.
QString CheckEmptyRTF(const QString& richText)
{
    return rtf::plainText(rtf::bytesOf(richText)).isEmpty() ? QString() : richText;
}

QString StripQuotes(const QString& text) { return without(text, u"\"'"); }

// The dots are replaced in a copy, and only for text values. "12.31.2010" is read as "12/31/2010";
// a number is no date here and gives Null.
db::Value DateToSQLText(const db::Value& value)
{
    db::Value date = value;
    if (value.kind() == db::Value::Kind::Text && value.toText().contains(QLatin1Char('.')))
        date = QString(value.toText()).replace(QLatin1Char('.'), QLatin1Char('/'));
    if (const auto day = dateOf(date)) return db::Value(*day);
    return db::Value();
}

QString DateToMDY(const db::Value& value)
{
    const auto day = dateOf(value);
    if (!day) return QString();
    return QStringLiteral("%1/%2/%3").arg(day->month()).arg(day->day()).arg(day->year());
}

// Does not use dateOf, because that would drop the time of day.
QString FormatGeneralDate(const db::Value& value)
{
    switch (value.kind()) {
    case db::Value::Kind::DateTime: return os::generalDate(value.toDateTime());
    case db::Value::Kind::Text:
        if (const auto parsed = os::parseDateText(value.toText())) return os::generalDate(*parsed);
        return value.toText();
    default: return value.asText();
    }
}

// The order in the text decides, not the order in the refused set: "a?b!" gives "?". An empty text
// passes.
QString IsTextOK(const QString& text)
{
    static const QString refused = QStringLiteral(",!#&()*/?+=");
    for (const QChar c : text)
        if (refused.contains(c.toUpper())) return QString(c);
    return QString();
}

QString CleanUnwantedChars(const QString& text) { return without(text, u".,'!#$%& *()+=\"\t-"); }

// Any break character right after a CR adds nothing, nor does one that ends the text. "a", CR, LF,
// "b", CR, LF becomes "a|b|", because the last CR is not the final character; "a", LF becomes "a".
QString LineBreaksToBars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kCr || c == kLf) {
            const bool afterCr = i > 0 && text.at(i - 1) == kCr;
            const bool last = i == text.size() - 1;
            if (!afterCr && !last) out.append(QLatin1Char('|'));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Each CR counts here, so two in a row give two blanks, where LineBreaksToBars gives one bar. "a",
// CR, LF, "b", tab, "c" becomes "a bc".
QString LineBreaksToBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A line feed alone is a line break too (the edit boxes end lines
        // with it); after a carriage return it adds nothing.
        const bool lineFeedAlone = c == kLf && (i == 0 || text.at(i - 1) != kCr);
        if (c == kCr || lineFeedAlone)
            out.append(QLatin1Char(' '));
        else if (c != kLf && c != kTab)
            out.append(c);
    }
    return out;
}

} // namespace modDeclarations
