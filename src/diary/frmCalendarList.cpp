// The explorer's list of days: one row per day of the current diary outside
// the recycle bin, in date order, with its times, keywords and rating.
#include "diary/frmCalendar.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsListViews.h"
#include "diary/DayDates.h"
#include "diary/clsDays.h"
#include "diary/clsRatings.h"
#include "mainwindow/clsConductor.h"
#include "platform/db/Statement.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListView.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr long kSilentCode = 999;

// Runs one step of the fill; a failure is logged under its own number and
// the fill goes on (the cell stays empty).
template <class Step>
void fillStep(Step&& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmCalendar.CreateDaysListView"), QString(), true);
    }
}

// A date or time format made of numbers, separators and the AM/PM mark,
// written without the locale's help: the locale's own formatting is the slow
// part of filling a long list. A format with anything else (month names,
// quoted text, other digits) is left to the locale.
class NumericFormat {
public:
    NumericFormat(const QString& format, const QLocale& locale) : format_(format), locale_(locale)
    {
        usable_ = locale.zeroDigit() == QLatin1String("0");
        bool twelveHours = false;
        for (int i = 0; i < format.size() && usable_;) {
            const QChar c = format.at(i);
            int run = 1;
            while (i + run < format.size() && format.at(i + run) == c) ++run;
            const char letter = c.toLatin1();
            if (!c.isLetter()) {
                parts_.push_back({Part::Literal, 0, QString(run, c)});
            } else if ((letter == 'A' || letter == 'a') && run == 1) {
                const bool withP = i + 1 < format.size() && format.at(i + 1).toLower() == QLatin1Char('p');
                parts_.push_back({letter == 'A' ? Part::UpperMark : Part::LowerMark, 0, QString()});
                twelveHours = true;
                run = withP ? 2 : 1;
            } else if (run <= 2 && QStringLiteral("dMhHms").contains(c)) {
                parts_.push_back({static_cast<Part::Kind>(letter), run, QString()});
            } else if (letter == 'y' && (run == 2 || run == 4)) {
                parts_.push_back({Part::Year, run, QString()});
            } else {
                usable_ = false;
            }
            i += run;
        }
        twelveHours_ = twelveHours;
        am_ = locale.amText();
        pm_ = locale.pmText();
    }

    QString text(const QDate& date, const QTime& time) const
    {
        if (!usable_) return date.isValid() ? locale_.toString(date, format_) : locale_.toString(time, format_);
        QString out;
        for (const Part& part : parts_) {
            switch (part.kind) {
            case Part::Literal: out += part.literal; break;
            case Part::Day: out += number(date.day(), part.width); break;
            case Part::Month: out += number(date.month(), part.width); break;
            case Part::Year: out += part.width == 4 ? number(date.year(), 4) : number(date.year() % 100, 2); break;
            case Part::Hour12: out += number(twelveHours_ ? (time.hour() + 11) % 12 + 1 : time.hour(), part.width); break;
            case Part::Hour24: out += number(time.hour(), part.width); break;
            case Part::Minute: out += number(time.minute(), part.width); break;
            case Part::Second: out += number(time.second(), part.width); break;
            case Part::UpperMark: out += (time.hour() < 12 ? am_ : pm_).toUpper(); break;
            case Part::LowerMark: out += (time.hour() < 12 ? am_ : pm_).toLower(); break;
            }
        }
        return out;
    }

private:
    struct Part {
        enum Kind : char {
            Literal = 0, Day = 'd', Month = 'M', Year = 'y', Hour12 = 'h', Hour24 = 'H', Minute = 'm', Second = 's',
            UpperMark = 'A', LowerMark = 'a'
        };
        Kind kind;
        int width;
        QString literal;
    };
    static QString number(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

    QString format_;
    QLocale locale_;
    std::vector<Part> parts_;
    QString am_, pm_;
    bool usable_ = true;
    bool twelveHours_ = false;
};

// Stored dates in the general date form, as os::generalDate writes them,
// with the locale's formats read once for a whole fill.
class GeneralDates {
public:
    QString text(const db::Value& stored) const
    {
        if (stored.kind() == db::Value::Kind::Text) {
            QDate date;
            QTime time;
            if (storedForm(stored.asText(), date, time)) return format(date, time);
        }
        return DayDates::generalText(DayDates::recordDate(stored));
    }

private:
    QString format(const QDate& date, const QTime& time) const
    {
        if (date == zeroDate_) return time_.text(QDate(), time);
        if (time == QTime(0, 0)) return date_.text(date, QTime());
        return date_.text(date, QTime()) + QLatin1Char(' ') + time_.text(QDate(), time);
    }
    // "YYYY-MM-DD HH:MM:SS", the form the database keeps; false for any
    // other text. (No QDateTime here: placing each one in the local time
    // zone would cost more than all the rest of a row.)
    static bool storedForm(const QString& text, QDate& date, QTime& time)
    {
        if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(10) != QLatin1Char(' ')) return false;
        // Digits read by hand, for the same reason.
        const auto number = [&](int from, int length) {
            int value = 0;
            for (int i = from; i < from + length; ++i) {
                const char16_t digit = text.at(i).unicode();
                if (digit < u'0' || digit > u'9') return -1;
                value = value * 10 + (digit - u'0');
            }
            return value;
        };
        date = QDate(number(0, 4), number(5, 2), number(8, 2));
        time = QTime(number(11, 2), number(14, 2), number(17, 2));
        return date.isValid() && time.isValid();
    }

    QLocale locale_;
    NumericFormat date_{os::shortDateFormat(), locale_};
    NumericFormat time_{os::longTimeFormat(), locale_};
    QDate zeroDate_ = os::zeroDate();
};

} // namespace

void frmCalendar::SetupListView()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmCalendar.SetupListView", statement, kSilentCode);
    };
    const double width = std::floor(ScaleWidth());
    step([&] {
        const struct {
            const char* heading;
            double share;
        } columns[] = {{"Diary Date", 0.19},
                       {"Date Created", 0.19},
                       {"Date Updated", 0.19},
                       {"Keywords", 0.25},
                       {"Rating", 0.19}};
        for (const auto& column : columns)
            lvwDays->ColumnHeaders().Add(QString::fromLatin1(column.heading), std::floor(width * column.share),
                                         ui::lvwColumnLeft);
    });
    step([&] { lvwDays->SetView(ui::lvwReport); });
    step([&] { lvwDays->SetIcons(&imglstDaysBig); });
    step([&] { lvwDays->SetSmallIcons(&imglstDaysSmall); });
    step([&] { lvwDays->SetColumnHeaderIcons(&imglstDaysSmall); });
    // Opening and deleting act on every selected row.
    step([&] { lvwDays->SetMultiSelect(true); });
    step([&] { lvwDays->SetFullRowSelect(true); });
    step([&] { lvwDays->SetHideSelection(false); });
    step([&] { lvwDays->SetLabelEdit(ui::lvwManual); });
    step([&] { lvwDays->SetHotTracking(gUserOptions && gUserOptions->HotTracking()); });
    step([&] { modDeclarations::SortListView(*lvwDays, *lvwDays->ColumnHeaders().Item(1)); });
}

void frmCalendar::CreateDaysListView()
{
    if (!mbListLoaded) {
        fillStep([&] { lvwDays->ListItems().Clear(); });
        // The rows are read straight from the statement: a diary of a
        // hundred years lists 36,500 of them.
        fillStep([&] {
            const QString table = clsDays::TableOf(gConductor ? gConductor->CurrentDiaryID() : 0);
            db::Statement rows(ConnectedDatabase().handle(),
                               QStringLiteral("SELECT DayID, DateVal, RatingID, DateCreated, DateUpdated, Caption "
                                              "FROM %1 WHERE PendingDelete = 0 ORDER BY DateVal, DayID")
                                   .arg(table));
            const GeneralDates dates;
            QHash<qint64, QString> ratings;
            const auto ratingText = [&](const db::Value& value) {
                const qint64 id = value.isNull() ? 0 : value.toLong();
                auto known = ratings.constFind(id);
                if (known == ratings.constEnd())
                    known = ratings.insert(id, gRatings ? gRatings->TranslateRatingID(static_cast<long>(id)) : QString());
                return *known;
            };
            ui::ListItems& items = lvwDays->ListItems();
            const QString icon = QStringLiteral("days");
            while (rows.step()) {
                ui::ListItem* item = nullptr;
                fillStep([&] { item = items.Add(0, QString(), dates.text(rows.column(1)), icon, icon); });
                if (!item) continue;
                fillStep([&] { item->SetSubItems(1, dates.text(rows.column(3))); });
                fillStep([&] { item->SetSubItems(2, dates.text(rows.column(4))); });
                fillStep([&] { item->SetSubItems(3, rows.column(5).asText()); });
                fillStep([&] { item->SetSubItems(4, ratingText(rows.column(2))); });
                fillStep([&] { item->SetTag(QString::number(rows.column(0).toLong())); });
            }
        });
        mbListLoaded = true;
    }
    UpdateListTools();
}

void frmCalendar::UpdateListTools()
{
    ErrorSteps::Quietly([&] {
        const bool any = lvwDays->ListItems().Count() > 0;
        abMonth[ExplorerBar]->Tool(QStringLiteral("mnuDelete"))->SetEnabled(any);
        abMonth[ExplorerBar]->Tool(QStringLiteral("mnuEdit"))->SetEnabled(any);
    });
}

void frmCalendar::lvwDays_ColumnClick(ui::ColumnHeader* column)
{
    ErrorSteps::Quietly([&] {
        if (column) modDeclarations::SortListView(*lvwDays, *column);
    });
    LatchFreshen();
}

void frmCalendar::lvwDays_MouseDown()
{
    mlClickedItem = -1;
    LatchFreshen();
}

void frmCalendar::lvwDays_ItemClick(ui::ListItem* item)
{
    ErrorSteps::Quietly([&] {
        if (item) mlClickedItem = item->Index();
    });
    LatchFreshen();
}

void frmCalendar::lvwDays_DblClick()
{
    // A double click on empty space opens nothing.
    if (mlClickedItem == -1) return;
    ErrorSteps::Quietly([&] { EditDays(); });
}
