// Dates and times written by a form read once are what QLocale writes with
// the same form, in every locale Qt knows.
#include "platform/os/CompiledDateForm.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Gives the locale's short date with a four-digit year: "M/d/yy" becomes "M/d/yyyy". The check
// comes first because replace() would also match inside "yyyy" and double it.
QString shortDateOf(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

TEST(CompiledDateFormTest, WritesWhatQLocaleWritesInEveryLocale)
{
    // Picked for edges: one-digit and two-digit days and months, a leap day, two centuries sharing
    // the pattern "yy", and year 1, which "yyyy" has to pad.
    const QDate dates[] = {QDate(2026, 1, 5), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(1926, 7, 4),
                           QDate(2003, 10, 10), QDate(1, 3, 9)};
    // Midnight and noon are where a 12-hour clock differs from plain subtraction of 12.
    const QTime times[] = {QTime(0, 0, 5), QTime(9, 7, 0), QTime(12, 30, 45), QTime(23, 59, 59)};
    const QStringList extra = {QStringLiteral("d MMM yyyy"), QStringLiteral("dd.MM.yy"), QStringLiteral("MMMM d, yyyy"),
                               QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("H:m:s"),
                               QStringLiteral("MMMMM/dd"), QStringLiteral("h:mm:ss AP"), QStringLiteral("hh:mm ap"),
                               QStringLiteral("h:mm a"), QStringLiteral("H:mm AP")};
    int usable = 0;
    int locales = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        ++locales;
        QStringList formats = extra;
        // The long time format may carry a time zone, written with "t"; it is taken out along with
        // the blank it leaves at the end.
        formats << shortDateOf(locale) << locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed()
                << locale.timeFormat(QLocale::ShortFormat);
        for (const QString& format : formats) {
            const os::CompiledDateForm form(locale, format);
            // Two ways out lead back to QLocale: a form can be unusable as a whole, or write() can
            // return null for a single date and time. Neither counts as a mismatch.
            if (!form.usable()) continue;
            ++usable;
            for (const QDate& date : dates)
                for (const QTime& time : times) {
                    const QString fast = form.write(date, time);
                    if (fast.isNull()) continue;  // left to QLocale
                    ASSERT_EQ(fast, locale.toString(QDateTime(date, time), format))
                        << locale.name().toStdString() << " " << format.toStdString();
                }
        }
    }
    // Since both kinds of skip pass silently, these totals keep the test from succeeding without
    // comparing much. Each locale tries 13 forms, and on average more than one has to be usable.
    EXPECT_GT(locales, 100);
    EXPECT_GT(usable, locales) << "most locales' forms are written without QLocale";
}

TEST(CompiledDateFormTest, FormsWithPartsItDoesNotWriteAreLeftToQLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Weekday names, quoted text, milliseconds and a three-letter year each make a form unusable.
    for (const char* format : {"dddd d MMMM", "'day' d", "HH:mm:ss.zzz", "yyy"})
        EXPECT_FALSE(os::CompiledDateForm(us, QString::fromLatin1(format)).usable()) << format;
    // The locale alone can rule a form out: the pattern is plain, but Egyptian Arabic does not
    // write its numbers with the digits 0 to 9.
    EXPECT_FALSE(os::CompiledDateForm(QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral("d/M/yyyy")).usable())
        << "other digits";
    for (const char* format : {"M/d/yyyy", "dd/MM/yyyy", "HH:mm:ss", "d MMM yyyy", "h:mm:ss AP", "hh:mm ap"})
        EXPECT_TRUE(os::CompiledDateForm(us, QString::fromLatin1(format)).usable()) << format;
}

} // namespace
