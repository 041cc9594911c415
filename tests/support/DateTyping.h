#pragma once

#include "platform/ui/DateCombo.h"

#include <QDate>
#include <QTest>
#include <gtest/gtest.h>

// Types a date over the one a date combo shows, part by part from its first
// part, in the order its date form shows them.
inline void typeDate(ui::DateCombo* combo, const QDate& date)
{
    combo->setFocus();
    combo->setSelectedSection(combo->sectionAt(0));
    QString keys;
    for (int i = 0; i < combo->sectionCount(); ++i) {
        const auto section = combo->sectionAt(i);
        if (section == QDateTimeEdit::DaySection) keys += QString::number(date.day());
        if (section == QDateTimeEdit::MonthSection) keys += QString::number(date.month());
        if (section == QDateTimeEdit::YearSection) keys += QString::number(date.year());
    }
    QTest::keyClicks(combo, keys);
    ASSERT_EQ(combo->Date(), date);
}
