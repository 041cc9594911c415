/*
 * Trims texts and fills in Null dates each time they are read, so the stored members keep what
 * they were given.
 */
#include "diary/clsDay.h"

#include "platform/os/Clock.h"

#include <QDateTime>

namespace {

// Spaces only, as the entry's rich text may end in line breaks that belong
// to it.
QString withoutOuterSpaces(const QString& text)
{
    qsizetype first = 0;
    // One past the last character kept; for "   " both bounds meet at 3, giving "".
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

QVariant todayWhenNull(const QVariant& value)
{
    // An invalid variant is null too, so without the first test Empty would become today.
    if (value.isValid() && value.isNull()) return QDateTime(os::Clock::now().date(), QTime(0, 0));
    return value;
}

} // namespace

QVariant clsDay::Null() { return QVariant::fromValue(nullptr); }

QString clsDay::Keywords() const { return withoutOuterSpaces(keywords_); }

QString clsDay::DiaryEntry() const { return withoutOuterSpaces(diaryEntry_); }

QVariant clsDay::DateUpdated() const { return todayWhenNull(dateUpdated_); }

QVariant clsDay::DateCreated() const { return todayWhenNull(dateCreated_); }

// The bar keeps diary 1, day 12 apart from diary 11, day 2.
QString clsDay::DayKey(long diaryID, long dayID) { return QString::number(diaryID) + QLatin1Char('|') + QString::number(dayID); }
