/*
 * Sets up a logged-in main window, a fixed clock, a second and a closed account and two diary
 * tables before each test, and offers the steps that fill tables and drive the search window. Rows
 * go straight into the database, and the window then gets mouse and key events much as a user
 * would send them. search() chains the tab, scope, text and button steps, and row(), rows(),
 * count() and status() read back what the window shows. Those helpers reach the window through
 * win(), so open() has to come first.
 */
#pragma once

#include "accounts/SafeKey.h"
#include "exchange/frmSearch.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// The main window of a logged-in account ("ann") with a daily diary
// "Journal" and a free-form diary "Notebook" whose tables exist, a second
// account ("bob") with rows of his own, and the search window open.
class SearchFixture : public MainWindowFixture {
protected:
    static inline const QString kPassword = QStringLiteral("pw-ann");

    // The base fixture goes first, because the steps below rely on its database, `user`, `main`
    // and user options.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // With the clock fixed, dates derived from today can be compared with constants: the date
        // boxes start at 2026-03-10, while kCreated lies nine days and kUpdated five days before
        // it.
        os::Clock::set(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        other = addAccount({QStringLiteral("bob"), QStringLiteral("Bobby")});
        // The last `true` marks the account as closed, so that tests can check that "Cyd" stays
        // out of the list of public diary users.
        closed = addAccount({QStringLiteral("cy"), QStringLiteral("Cyd"), {}, {}, {}, false, true});
        db().execute(QStringLiteral("UPDATE USERS SET AliasName = 'Annie' WHERE UserID = ?"), {user});
        // The two tables come from different templates. addDay fills DateVal and addItem fills
        // NodeKey and NodeText, so each helper needs a table with the matching columns.
        db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddJournal"));
        db().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ddNotebook"));
        SafeKey::Create(db(), static_cast<qint32>(user), kPassword, QString());
        gUserOptions->ConfirmDeletes(true);
        main->resize(1000, 700);
    }

    // The window is unloaded, and the events this queues are run, before the base fixture takes
    // down what the window works on. The check for null lets a test end without an open window.
    void TearDown() override
    {
        if (frmSearch* window = ui::loadedInstance<frmSearch>()) window->Unload();
        QCoreApplication::processEvents();
        // The key and the clock are reached through static calls, so what one test sets could
        // carry over into the next without these two resets.
        SafeKey::Wipe();
        os::Clock::reset();
        MainWindowFixture::TearDown();
    }

    static db::Database& db() { return *gDBC->Database(); }

    // Opens the search window as the main window's command does.
    frmSearch& open()
    {
        // The window fills its lists while loading, so accounts and diaries that should appear in
        // them must be changed before this call. Rows to be searched may still be added later, as
        // they are read when a search runs.
        frmSearch& window = ui::defaultInstance<frmSearch>();
        window.Show(ui::vbModeless);
        QCoreApplication::processEvents();
        return window;
    }
    // Needs an open window: the pointer is dereferenced unchecked, and loadedInstance can give
    // null, which is why TearDown tests it.
    frmSearch& win() { return *ui::loadedInstance<frmSearch>(); }

    // ---- rows -------------------------------------------------------------
    static inline const QString kCreated = QStringLiteral("2026-03-01 08:15:00");
    // Midnight and later than kCreated, so a test can tell which of the two dates a result was
    // matched on or shows.
    static inline const QString kUpdated = QStringLiteral("2026-03-05 00:00:00");

    qint64 addRow(const QString& sql, const db::Params& params)
    {
        db().execute(sql, params);
        // The id must be read right after the insert, since a further insert on the same
        // connection would replace it.
        return db().lastInsertId();
    }
    // `binned` goes into PendingDelete here and in the helpers below: the row stays in its table
    // and is only marked as waiting for deletion.
    qint64 addNote(long account, const QString& caption, const QString& entry, bool binned = false)
    {
        return addRow(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, DateCreated, DateUpdated, "
                                     "PendingDelete) VALUES (?, ?, ?, ?, ?, ?)"),
                      {account, caption, entry, kCreated, kUpdated, binned});
    }
    qint64 addContact(long account, const QString& name, const QString& address, bool binned = false)
    {
        return addRow(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, Address, DateCreated, DateUpdated, "
                                     "PendingDelete) VALUES (?, ?, ?, ?, ?, ?)"),
                      {account, name, address, kCreated, kUpdated, binned});
    }
    qint64 addGoal(long account, const QString& name, const QString& description, int status,
                   const db::Value& due = db::Value(), bool binned = false)
    {
        return addRow(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, Status, DateDue, "
                                     "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {account, name, description, status, due, kCreated, kUpdated, binned});
    }
    qint64 addList(long account, const QString& caption, const QString& text, bool binned = false)
    {
        return addRow(QStringLiteral("INSERT INTO LISTS (UserID, Caption, CleanText, DateCreated, DateUpdated, "
                                     "PendingDelete) VALUES (?, ?, ?, ?, ?, ?)"),
                      {account, caption, text, kCreated, kUpdated, binned});
    }
    // The text is stored twice, as bare RTF in DiaryEntry and plain in CleanText: "walk" gives
    // "{\rtf1 walk}" and "walk". Nothing is escaped, so the text should hold no braces or
    // backslashes.
    qint64 addPublic(long account, const QString& text, const QString& created = kCreated)
    {
        return addRow(QStringLiteral("INSERT INTO PUBLIC_DIARY (UserID, DiaryEntry, CleanText, DateCreated, "
                                     "DateUpdated) VALUES (?, ?, ?, ?, ?)"),
                      {account, QStringLiteral("{\\rtf1 ") + text + QStringLiteral("}"), text, created, kUpdated});
    }
    // A given `rich` is stored as it stands in place of the generated RTF, so the formatted entry
    // and the plain text can differ.
    void addBio(long account, const QString& text, const QString& rich = QString())
    {
        db().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText, DateUpdated) VALUES (?, ?, ?, ?)"),
                     {account, rich.isEmpty() ? QStringLiteral("{\\rtf1 ") + text + QStringLiteral("}") : rich, text,
                      kUpdated});
    }
    void addScrapbook(long account, const QString& text)
    {
        db().execute(
            QStringLiteral("INSERT INTO SCRAPBOOK (UserID, ScrapEntry, CleanText, DateUpdated) VALUES (?, ?, ?, ?)"),
            {account, QStringLiteral("{\\rtf1 ") + text + QStringLiteral("}"), text, kUpdated});
    }
    // `keywords` ends up in the Caption column. The date is bound as text, and the tests pass it
    // in ISO form such as 2000-01-01.
    qint64 addDay(const QString& table, const QString& date, const QString& text, const QString& keywords = {},
                  bool binned = false, const QString& created = kCreated)
    {
        return addRow(QStringLiteral("INSERT INTO %1 (DateVal, CleanText, Caption, DateCreated, DateUpdated, "
                                     "PendingDelete) VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(table),
                      {date, text, keywords, created, kUpdated, binned});
    }
    // Each row gets the same NodeKey, 'Ch1', so rows are told apart by the returned id or by their
    // node text, not by the key.
    qint64 addItem(const QString& table, const QString& nodeText, const QString& text)
    {
        return addRow(QStringLiteral("INSERT INTO %1 (NodeKey, NodeText, CleanText, DateCreated, DateUpdated) "
                                     "VALUES ('Ch1', ?, ?, ?, ?)")
                          .arg(table),
                      {nodeText, text, kCreated, kUpdated});
    }
    // The secret is sealed under the logged-in user's id whichever account owns the row, because
    // SetUp creates a key for that user only.
    qint64 addSafe(long account, const QString& caption, const QString& secret, bool binned = false)
    {
        return addRow(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, DateUpdated, PendingDelete) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {account, caption, SafeKey::Seal(static_cast<qint32>(user), secret), kCreated, kUpdated, binned});
    }

    // ---- the window's controls, as the user reaches them ---------------------
    void chooseScope(const QString& text)
    {
        QComboBox* box = win().cboSearchItems;
        const int index = box->findText(text);
        // A failed ASSERT leaves only this function, not the calling test: search() would go on
        // with the scope chosen before, so this failure is the first to look at.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    // Sends single key presses so that the window reacts as it does to real typing, including work
    // started by the first key. The old text is selected first, so the first character replaces
    // it, and an empty string just deletes it.
    void type(const QString& text)
    {
        QLineEdit* box = win().txtContaining;
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            for (const QChar ch : text) {
                // Letters beyond ASCII arrive as the text of a key without a code.
                if (ch.unicode() < 128)
                    QTest::keyClick(box, ch.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
    }
    // Tabs count from 1 as in SelectedIndex(), while QTabBar counts from 0: clickTab(3) clicks the
    // middle of tabRect(2).
    void clickTab(int index)
    {
        QTabBar* bar = win().tabFind->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    // Types the text and presses Search Now.
    void search(const QString& text, const QString& scope = frmSearch::kAllData)
    {
        // The first tab is chosen before the scope and the text are set, since the panels of the
        // other tabs are disabled. Dates and goal criteria entered earlier on those tabs are left
        // as they are.
        clickTab(1);
        chooseScope(scope);
        type(text);
        click(win().cmdAction[0]);
    }

    ui::ListView& results() { return *win().lvwSearch; }
    QAbstractItemView* pane() { return results().ActivePane(); }
    int count() { return results().ListItems().Count(); }
    QString status(int panel = 1) { return win().stbFind->PanelText(panel); }
    // Gives the first row whose type text and tag both match, or null when there is none. The type
    // is needed because rows from different tables can have the same key.
    ui::ListItem* row(const QString& type, const QString& tag)
    {
        for (int i = 1; i <= count(); ++i) {
            ui::ListItem* item = results().ListItems().Item(i);
            if (item->SubItems(1) == type && item->Tag() == tag) return item;
        }
        return nullptr;
    }
    ui::ListItem* row(const QString& type, qint64 key) { return row(type, QString::number(key)); }
    // Every row as "type tag", sorted, for comparing whole results.
    QStringList rows()
    {
        QStringList all;
        for (int i = 1; i <= count(); ++i) {
            ui::ListItem* item = results().ListItems().Item(i);
            all << item->SubItems(1) + QLatin1Char(' ') + item->Tag();
        }
        // The order is that of text, not of numbers: "Goals 10" comes before "Goals 2". Expected
        // lists have to be sorted the same way; duplicate rows are kept.
        all.sort();
        return all;
    }
    QPoint pointOf(ui::ListItem& item)
    {
        // A row scrolled out of view has no clickable place, so it is brought into view and
        // pending events are run before its rectangle is read.
        item.EnsureVisible();
        QCoreApplication::processEvents();
        // List items count from 1 and model rows from 0, so item 3 is row 2. The point is in
        // viewport coordinates, which is why the clicks go to the viewport and not to the pane.
        return pane()->visualRect(pane()->model()->index(item.Index() - 1, 0)).center();
    }
    void clickRow(ui::ListItem& item)
    {
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(item));
    }
    void doubleClickRow(ui::ListItem& item)
    {
        // As the user's double click arrives: a press and release, then the double click.
        const QPoint at = pointOf(item);
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, at);
        // Work queued by the double click, such as opening another window, gets its turn before
        // the caller checks the outcome.
        QCoreApplication::processEvents();
    }
    // Table and column names cannot be bound as parameters, so they are put into the SQL text and
    // only the id is bound. The flag comes back as text, so compare it with a string.
    QString pending(const char* table, const char* key, qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT PendingDelete FROM %1 WHERE %2 = ?")
                               .arg(QLatin1String(table), QLatin1String(key)),
                           {id})
            .asText();
    }

    long other = 0;
    long closed = 0;
};
