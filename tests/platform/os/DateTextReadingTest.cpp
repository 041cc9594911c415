// Reading dates quickly must read exactly what Qt's general parser reads,
// in every locale and time zone: the same texts accepted, the same values.
#include "platform/os/DateText.h"
#include "platform/os/DateTextForm.h"

#include <QLocale>
#include <QRegularExpression>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs `body` with another default locale and, when given, another time zone.
void withLocaleAndZone(const QLocale& locale, const char* zone, const std::function<void()>& body)
{
    const QLocale oldLocale;
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    QLocale::setDefault(locale);
    if (zone) qputenv("TZ", zone);
    tzset();
    body();
    QLocale::setDefault(oldLocale);
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
}

std::optional<QDateTime> tryFormats(const QString& text, const QStringList& formats)
{
    const QLocale loc;
    for (const QString& format : formats) {
        const QDateTime dt = loc.toDateTime(text, format);
        if (dt.isValid()) return dt;
        const QDate d = loc.toDate(text, format);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

// What Qt's parser makes of a text that is not in the stored form, trying
// the locale's forms in the order the program reads them.
std::optional<QDateTime> qtReading(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QLocale loc;
    const QString date = os::shortDateFormat();
    const QString time = os::longTimeFormat();
    const QString shortTime = loc.timeFormat(QLocale::ShortFormat);
    if (auto dt = tryFormats(text, {date + ' ' + time, date + ' ' + shortTime, date, "M/d/yyyy h:mm:ss AP",
                                    "M/d/yyyy H:mm:ss", "M/d/yyyy", os::longDateFormat()}))
        return dt;
    if (auto t = tryFormats(text, {time, shortTime})) return QDateTime(os::zeroDate(), t->time());
    const QTime onlyTime = loc.toTime(text, time);
    if (onlyTime.isValid()) return QDateTime(os::zeroDate(), onlyTime);
    return std::nullopt;
}

std::string describe(const std::optional<QDateTime>& value)
{
    if (!value) return "no date";
    if (!value->isValid()) return "invalid";
    return (value->toString(Qt::ISODateWithMs) + QStringLiteral(" at %1").arg(value->toMSecsSinceEpoch()))
        .toStdString();
}

std::string describe(const std::optional<os::WrittenDate>& value)
{
    if (!value) return "no date";
    return (value->date.toString(Qt::ISODate) + ' ' + value->time.toString(Qt::ISODateWithMs)).toStdString();
}

std::optional<os::WrittenDate> fieldsOf(const std::optional<QDateTime>& value)
{
    if (!value) return std::nullopt;
    return os::WrittenDate{value->date(), value->time()};
}

// The texts the program writes for a few values, and near misses of them.
QStringList textsToRead()
{
    // Held in UTC so that no zone moves them: a time the local clock skips is
    // written as it is.
    const auto at = [](const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); };
    const QDateTime values[] = {
        at({2026, 1, 2}, {0, 0}),      at({1999, 12, 31}, {23, 59, 59}), at({2026, 11, 5}, {12, 0, 5}),
        at({2026, 7, 14}, {0, 30, 0}), at({1905, 3, 9}, {8, 7, 6}),      at({2045, 10, 20}, {13, 14, 15}),
        at({2026, 3, 8}, {2, 30, 0}),  at({2026, 11, 1}, {1, 30, 0}),    at({2026, 10, 4}, {0, 0}),
        at(os::zeroDate(), {9, 30, 0}),
    };
    static const QRegularExpression single(QStringLiteral("(?<!\\d)(\\d)(?!\\d)"));
    static const QRegularExpression year(QStringLiteral("\\d\\d(\\d\\d)"));
    QStringList texts;
    for (const QDateTime& v : values) {
        const QString general = os::generalDate(v);
        const QString date = os::shortDate(v.date());
        QString padded = general;
        QString twoDigitYear = date;
        texts << general << date << general.toLower() << general.toUpper() << QStringLiteral("  %1 ").arg(general)
              << padded.replace(single, QStringLiteral("0\\1")) << twoDigitYear.replace(year, QStringLiteral("\\1"))
              << QString(general).replace(' ', QStringLiteral("  ")) << general + QStringLiteral(" x")
              << general.left(general.size() - 1) << os::isoText(v) << os::longDate(v.date());
    }
    texts << "" << "soon" << "13/45/2026" << "2/30/2026" << "0/1/2026" << "1/2/2026 13:00:00 PM"
          << "1/2/2026 0:00:00 AM" << "1/2/2026 24:00:00" << "1/2/2026 9:30 AM" << "01/02/2026" << "1/2/26"
          << "2 Jan 2026" << "2 jan 2026" << "02.01.2026" << "2.1.2026 9.05.00" << "2026/01/02" << "2026-02-30"
          << "2026-01-02T09:30:00" << "2026-03-08 02:30" << "12" << "9:30:00 AM" << "21:30:00";
    return texts;
}

} // namespace

// The texts the program writes are read to their values; others are not dates.
TEST(DateTextReading, ReadsTheProgramsFormsAndRefusesOthers)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> value;
    };
    const Case cases[] = {
        {"1/2/2026", QDateTime({2026, 1, 2}, {0, 0})},
        {"12/31/1999 11:59:59 PM", QDateTime({1999, 12, 31}, {23, 59, 59})},
        {"7/14/2026 12:30:00 AM", QDateTime({2026, 7, 14}, {0, 30})},
        {"11/5/2026 12:00:05 PM", QDateTime({2026, 11, 5}, {12, 0, 5})},
        {" 1/2/2026 ", QDateTime({2026, 1, 2}, {0, 0})},
        {"2026-01-02 09:30:00", QDateTime({2026, 1, 2}, {9, 30})},
        {"9:30:00 AM", QDateTime(os::zeroDate(), {9, 30})},
        {"2/30/2026", std::nullopt},
        {"1/2/2026 13:00:00 PM", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(os::parseDateText(QString::fromLatin1(c.text))), describe(c.value)) << c.text;
        EXPECT_EQ(describe(os::parseDateTextAsWritten(QString::fromLatin1(c.text))), describe(fieldsOf(c.value)))
            << c.text;
    }
}

// In locales of numbers, month names, AM/PM texts of their own and digits of
// their own, and in zones with clock changes (one of them at midnight), the
// quick readings agree with Qt's parser text by text.
TEST(DateTextReading, AgreesWithQtsParserInEveryLocaleAndZone)
{
    const QLocale locales[] = {
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(),
        QLocale(QLocale::German, QLocale::Germany),       QLocale(QLocale::Finnish),
        QLocale(QLocale::Korean),                         QLocale(QLocale::Japanese),
        QLocale(QLocale::French, QLocale::France),        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::Arabic, QLocale::Egypt),         QLocale(QLocale::Russian)};
    const char* zones[] = {"UTC0", "America/New_York", "<-03>3<-02>,M10.1.0/0,M2.3.0/0"};
    for (const char* zone : zones) {
        for (const QLocale& locale : locales) {
            withLocaleAndZone(locale, zone, [&] {
                static const QRegularExpression stored(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
                for (const QString& text : textsToRead()) {
                    const std::string where =
                        locale.name().toStdString() + " " + zone + " \"" + text.toStdString() + "\"";
                    const std::optional<QDateTime> read = os::parseDateText(text);
                    if (!stored.match(text.trimmed()).hasMatch()) {
                        EXPECT_EQ(describe(read), describe(qtReading(text))) << where;
                    }
                    EXPECT_EQ(describe(os::parseDateTextAsWritten(text)), describe(fieldsOf(read))) << where;
                }
            });
        }
    }
}

// The program's own forms of every day of a few years, in a zone with clock
// changes, including the times those days skip or repeat.
TEST(DateTextReading, EveryDayOfTheYearsAround2026ReadsAsWritten)
{
    withLocaleAndZone(QLocale(QLocale::English, QLocale::UnitedStates), "America/New_York", [] {
        for (QDate day(2025, 1, 1); day < QDate(2028, 1, 1); day = day.addDays(1)) {
            for (const QTime time : {QTime(0, 0), QTime(2, 30), QTime(1, 30), QTime(23, 59, 59)}) {
                const QString text = os::generalDate(QDateTime(day, time, Qt::UTC));
                ASSERT_EQ(describe(os::parseDateText(text)), describe(qtReading(text))) << text.toStdString();
                ASSERT_EQ(describe(os::parseDateTextAsWritten(text)), describe(fieldsOf(os::parseDateText(text))))
                    << text.toStdString();
            }
        }
    });
}

// The program's general date is read without Qt's parser in locales of
// numbers and of month names; digits of the locale's own are left to it.
TEST(DateTextReading, TheProgramsFormsAreReadQuicklyInCommonLocales)
{
    struct Case {
        QLocale locale;
        bool quick;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true}, {QLocale::c(), true},
        {QLocale(QLocale::German, QLocale::Germany), true},       {QLocale(QLocale::Finnish), true},
        {QLocale(QLocale::Korean), true},                         {QLocale(QLocale::Japanese), true},
        {QLocale(QLocale::Russian), true},                        {QLocale(QLocale::Arabic, QLocale::Egypt), false},
    };
    const QDateTime value(QDate(2026, 11, 5), QTime(13, 4, 5));
    for (const Case& c : cases) {
        withLocaleAndZone(c.locale, nullptr, [&] {
            const QString general = os::shortDateFormat() + ' ' + os::longTimeFormat();
            const os::detail::DateForm* form = os::detail::DateForm::of(general, QLocale());
            const auto read = form ? form->read(os::generalDate(value)) : std::nullopt;
            EXPECT_EQ(read.has_value(), c.quick) << c.locale.name().toStdString();
            if (read) {
                EXPECT_EQ(read->date, value.date());
                EXPECT_EQ(read->time, value.time());
            }
        });
    }
}
