#pragma once

#include "core/frmAni.h"
#include "core/frmProgress.h"
#include "diary/frmCalendar.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/YearCalendar.h"
#include "support/BarButtons.h"
#include "support/DiaryEditorFixture.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

// The daily diary shown without opening a day, so that the calendar
// explorer comes up on its month view, with deletes confirmed and sounds on.
// The busy window of a delete closes as soon as it may (its timer's tick),
// and what it showed is noted.
class ExplorerFixture : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(false);
        gUserOptions->ConfirmDeletes(true);
        gUserOptions->EnableSounds(true);
        busyTicker_ = new QTimer();
        busyTicker_->setInterval(0);
        QObject::connect(busyTicker_, &QTimer::timeout, [this] {
            frmAni* ani = ui::loadedInstance<frmAni>();
            if (!ani || ani->CanClose()) return;
            busyShown << ani->lblStatus->text();
            ani->tmrAni_Timer();
        });
        busyTicker_->start();
    }

    void TearDown() override
    {
        delete busyTicker_;
        if (frmCalendar* still = ui::loadedInstance<frmCalendar>()) still->Unload();
        DiaryEditorFixture::TearDown();
    }

    // Shows the diary's panel; the explorer comes up.
    frmCalendar& showDiary(long diary)
    {
        change(2, diary);
        frmCalendar* shown = ui::loadedInstance<frmCalendar>();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    frmCalendar* explorer() const { return ui::loadedInstance<frmCalendar>(); }

    // A stored day with the rating and keywords given (Null for none).
    long addEntry(long diary, const QDate& date, const db::Value& rating, const db::Value& keywords = QString(),
                  bool binned = false)
    {
        database().execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                          "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                          "VALUES (?, '', 'text', ?, '', ?, 16777215, ?, ?, ?)")
                               .arg(table(diary, travel)),
                           {os::isoText(date), keywords, rating, QStringLiteral("2026-01-02 08:15:00"),
                            QStringLiteral("2026-01-03 17:45:30"), binned});
        return static_cast<long>(database().lastInsertId());
    }

    // Rows in the recycle bin: "date|date deleted", by DayID.
    QStringList binned(long diary)
    {
        QStringList found;
        auto rs = database().openRecordset(QStringLiteral("SELECT CAST(DateVal AS TEXT) AS D, CAST(DateDelete AS TEXT) "
                                                          "AS X FROM %1 WHERE PendingDelete <> 0 ORDER BY DayID")
                                               .arg(table(diary, travel)),
                                           db::RecordsetKind::Snapshot);
        for (; !rs->IsEOF(); rs->MoveNext())
            found << rs->Fields(QStringLiteral("D")).asText().left(10) + "|" + rs->Fields(QStringLiteral("X")).asText();
        return found;
    }

    // The user's hand on the explorer.
    void clickExplorerTab(int index)
    {
        QTabBar* bar = explorer()->tabExplore->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
    }
    void clickDay(ui::CalendarView* view, const QDate& date)
    {
        const QRect cell = view->CellRect(date);
        ASSERT_FALSE(cell.isEmpty()) << date.toString(Qt::ISODate).toStdString();
        QTest::mouseClick(view, Qt::LeftButton, {}, cell.center());
    }
    void doubleClickDay(ui::CalendarView* view, const QDate& date)
    {
        const QRect cell = view->CellRect(date);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseDClick(view, Qt::LeftButton, {}, cell.center());
    }
    void clickBarTool(int bar, const QString& name)
    {
        QToolButton* button = barButton(explorer()->abMonth[bar], name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ui::CommandBarTool* barTool(int bar, const QString& name) const { return explorer()->abMonth[bar]->Tool(name); }
    ui::CommandBarComboBox* barCombo(int bar, const QString& name) const
    {
        // The bar's tool bar shows it; boxes of an earlier layout may linger hidden.
        for (auto* shown : explorer()->abMonth[bar]->findChildren<ui::CommandBarComboBox*>(name))
            if (shown->isVisible()) return shown;
        ADD_FAILURE() << "no combo box shows " << name.toStdString();
        return nullptr;
    }
    // Drops a combo's list down and picks an entry with the keyboard.
    void pick(int bar, const QString& combo, const QString& entry)
    {
        ui::CommandBarComboBox* shown = barCombo(bar, combo);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(pickComboEntry(shown, entry)) << entry.toStdString();
    }
    // Selects the year combo's text and types over it.
    void typeYear(int bar, const QString& text)
    {
        ui::CommandBarComboBox* shown = barCombo(bar, QStringLiteral("cboYear"));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->lineEdit(), nullptr);
        shown->lineEdit()->setFocus();
        shown->lineEdit()->selectAll();
        QTest::keyClicks(shown->lineEdit(), text);
    }

    // The list of days.
    ui::ListView* list() const { return explorer()->lvwDays; }
    QTreeView* reportPane() const { return qobject_cast<QTreeView*>(list()->ActivePane()); }
    QPoint rowPoint(int index) const
    {
        QAbstractItemView* pane = list()->ActivePane();
        return pane->visualRect(pane->model()->index(index - 1, 0)).center();
    }
    void clickRow(int index, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list()->ActivePane()->viewport(), Qt::LeftButton, modifiers, rowPoint(index));
    }
    // Each row: "date|created|updated|keywords|rating|tag".
    QStringList listRows() const
    {
        QStringList rows;
        for (int i = 1; i <= list()->ListItems().Count(); ++i) {
            const ui::ListItem* item = list()->ListItems().Item(i);
            rows << QStringList{item->Text(),        item->SubItems(1), item->SubItems(2),
                                item->SubItems(3), item->SubItems(4), item->Tag()}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }

    static QString general(const QDateTime& at) { return os::generalDate(at); }

    QStringList busyShown;

private:
    QTimer* busyTicker_ = nullptr;
};
