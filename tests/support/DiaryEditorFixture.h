#pragma once

#include "core/clsDateOptions.h"
#include "diary/clsRatings.h"
#include "editor/clsEditBot.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QTest>

// The main window with two daily diaries that have their day tables, three
// ratings ("Fair" is the default), today fixed, and the option that opens
// today when the daily diary is first shown.
class DiaryEditorFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        os::Clock::set(QDateTime(kToday, QTime(9, 30)));
        db::Database& base = database();
        base.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddJournal"));
        travel = addDiary(QStringLiteral("Travel"), true);
        base.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddTravel"));
        bad = addRating(QStringLiteral("Bad"), 0x0000FF);
        fair = addRating(QStringLiteral("Fair"), 0x00FF00);
        good = addRating(QStringLiteral("Good"), 0xFF0000);
        gRatings = std::make_unique<clsRatings>();
        gDateOptions->AutoOpenTodayForEdit(true);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        os::Clock::reset();
    }

    db::Database& database() { return *gDBC->Database(); }

    long addRating(const QString& description, qint64 color)
    {
        database().execute(QStringLiteral("INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, "
                                          "PendingDelete) VALUES (?, ?, ?, 0)"),
                           {user, description, color});
        return static_cast<long>(database().lastInsertId());
    }

    static QString table(long diary, long travelID) { return diary == travelID ? "ddTravel" : "ddJournal"; }

    // A stored day: its row as the editor would have written it.
    long addDay(long diary, const QDate& date, const QString& text, bool binned = false,
                const QString& keywords = {})
    {
        database().execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                          "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                          "VALUES (?, ?, ?, ?, '', ?, 16777215, ?, ?, ?)")
                               .arg(table(diary, travel)),
                           {os::isoText(date), richText(text), text, keywords, good, os::isoText(date),
                            os::isoText(date), binned});
        return static_cast<long>(database().lastInsertId());
    }

    static QString richText(const QString& text) { return QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text); }

    // The diary's days outside the bin: "date|plain text|keywords|rating", by date.
    QStringList days(long diary)
    {
        QStringList found;
        auto rs = database().openRecordset(
            QStringLiteral("SELECT CAST(DateVal AS TEXT) AS D, CleanText, Caption, RatingID FROM %1 "
                           "WHERE PendingDelete = 0 ORDER BY DateVal, DayID")
                .arg(table(diary, travel)),
            db::RecordsetKind::Snapshot);
        for (; !rs->IsEOF(); rs->MoveNext())
            found << QStringList{rs->Fields(QStringLiteral("D")).asText().left(10),
                                 rs->Fields(QStringLiteral("CleanText")).asText().trimmed(),
                                 rs->Fields(QStringLiteral("Caption")).asText(),
                                 QString::number(rs->Fields(QStringLiteral("RatingID")).toLong())}
                         .join(QLatin1Char('|'));
        return found;
    }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 1; i <= main->tabDiary->TabCount(); ++i) captions << main->tabDiary->TabCaption(i);
        return captions;
    }
    QString selectedCaption() const { return main->tabDiary->TabCaption(main->tabDiary->SelectedIndex()); }

    // What the user does: types into the box or a field, clicks a tab.
    void type(const QString& text)
    {
        main->txtDiary->setFocus();
        QTest::keyClicks(main->txtDiary, text);
    }
    void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void clickTab(int index)
    {
        QTabBar* bar = main->tabDiary->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
    }

    static QString shortDate(const QDate& date) { return os::shortDate(date); }

    // Opens a day as the day tools and the calendar do.
    void open(const QDate& date) { gEditDiary->OpenDayForEdit(shortDate(date), true); }
    // Types at the end of the box's text.
    void append(const QString& text)
    {
        main->txtDiary->setFocus();
        QTest::keyClick(main->txtDiary, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(main->txtDiary, text);
    }
    QString shownText() const { return main->txtDiary->Text().trimmed(); }
    // Clicks "Close Entry without Saving Changes".
    void closeEntry() { QTest::mouseClick(main->cmdCloseEntry, Qt::LeftButton); }

    // Clicks a tool of the editing bar with the mouse: its button on a tool
    // bar, or its item in the popup band that lists it.
    void clickTool(const QString& name)
    {
        EXPECT_TRUE(clickBarTool(main->abEdit, name)) << "no place of the editing bar shows " << name.toStdString();
    }

    // Every row of the diary's day table, the recycle bin's too:
    // "date|plain text|in bin", by DayID.
    QStringList rows(long diary)
    {
        QStringList found;
        auto rs = database().openRecordset(QStringLiteral("SELECT CAST(DateVal AS TEXT) AS D, CleanText, PendingDelete "
                                                          "FROM %1 ORDER BY DayID")
                                               .arg(table(diary, travel)),
                                           db::RecordsetKind::Snapshot);
        for (; !rs->IsEOF(); rs->MoveNext())
            found << QStringList{rs->Fields(QStringLiteral("D")).asText().left(10),
                                 rs->Fields(QStringLiteral("CleanText")).asText().trimmed(),
                                 rs->Fields(QStringLiteral("PendingDelete")).toLong() ? QStringLiteral("bin")
                                                                                      : QString()}
                         .join(QLatin1Char('|'));
        return found;
    }

    // A free-form diary "Garden" whose one item "Roses" (key Ch1) holds `text`.
    void addGarden(const QString& text)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                          "DeletedIs) VALUES (?, 'Garden', 'ffGarden', 0, 0)"),
                           {user});
        const long garden = static_cast<long>(database().lastInsertId());
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffGarden"));
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {static_cast<qint64>(garden), QStringLiteral(",Garden|R1\r\nR1,Roses%|Ch1\r\n")});
        database().execute(QStringLiteral("INSERT INTO ffGarden (NodeKey, DiaryEntry, CleanText, BackColor) "
                                          "VALUES ('Ch1', ?, ?, 16777215)"),
                           {richText(text), text});
    }
    // Shows the diary "Garden" and opens "Roses" with a click, as the user
    // does; false when the tree shows no such item.
    bool openRoses()
    {
        gDiaryMgr->EnumerateDiaries(true);
        const long garden = static_cast<long>(
            database().scalar(QStringLiteral("SELECT DiaryID FROM DIARY_MANAGER WHERE TableName = 'ffGarden'")).toLong());
        gConductor->CurrentDiaryID(garden);
        change(8, garden);
        QTreeWidget* tree = main->tvwFreeForm->Widget();
        const QList<QTreeWidgetItem*> roses = tree->findItems(QStringLiteral("Roses"), Qt::MatchRecursive, 0);
        if (roses.isEmpty()) return false;
        tree->scrollToItem(roses.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(roses.first()).center());
        return true;
    }

    static inline const QDate kToday{2026, 12, 10};
    long travel = 0;
    long bad = 0, fair = 0, good = 0;
};
