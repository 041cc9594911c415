#pragma once

// Two running copies of the program on one program folder. The second copy
// is the test program run again as a child process, with a main window and a
// connection of its own: one of the SecondCopyChild tests (SecondCopySaveTest.cpp),
// told what to do through its environment.
#include "core/clsErrors.h"
#include "editor/clsTextStyles.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "support/DiaryEditorFixture.h"
#include "support/RecoveryFiles.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTreeWidget>
#include <map>
#include <memory>

// Names of their own, so that tests built with the other fixtures' like-named
// enums link into one program without clashing.
namespace secondcopy {

enum class Editor { DailyDiary, FreeForm, Lists, Biography, Scrapbook };

inline const char* nameOf(Editor e)
{
    switch (e) {
    case Editor::DailyDiary: return "DailyDiary";
    case Editor::FreeForm: return "FreeFormItem";
    case Editor::Lists: return "List";
    case Editor::Biography: return "Biography";
    case Editor::Scrapbook: return "Scrapbook";
    }
    return "";
}

inline constexpr Editor kEveryEditor[] = {Editor::DailyDiary, Editor::FreeForm, Editor::Lists, Editor::Biography,
                                          Editor::Scrapbook};

// The ways the user saves an editor's texts: Ctrl+S in its box, another
// panel, the daily diary's save and close of its tab, exit.
enum class Way { CtrlS, PanelSwitch, CloseTab, Exit };

inline const char* nameOf(Way way)
{
    switch (way) {
    case Way::CtrlS: return "CtrlS";
    case Way::PanelSwitch: return "PanelSwitch";
    case Way::CloseTab: return "CloseTab";
    case Way::Exit: return "Exit";
    }
    return "";
}
} // namespace secondcopy
using namespace secondcopy;

// What the second copy is asked to do, in its environment.
inline constexpr const char* kChildFolder = "QUILLORY_SECOND_COPY_HOME";
inline constexpr const char* kChildEditor = "QUILLORY_SECOND_COPY_EDITOR";
inline constexpr const char* kChildTyping = "QUILLORY_SECOND_COPY_TYPING";
// The text the second copy finds stored when it opens the editor.
inline constexpr const char* kChildFinds = "QUILLORY_SECOND_COPY_FINDS";
// The day's keywords the second copy types, and the rating it chooses.
inline constexpr const char* kChildKeywords = "QUILLORY_SECOND_COPY_KEYWORDS";
inline constexpr const char* kChildRating = "QUILLORY_SECOND_COPY_RATING";

// One copy of the program with the main window, the editors' styles and the
// account's texts; the second copy works on the first one's folder.
class SecondCopy : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(true);
        useTheNormalStyle();
        main->resize(1000, 700);
        main->show();
        // The window the user works in: its shortcuts take the keys.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    void TearDown() override
    {
        if (child_) {
            release();
            child_->waitForFinished(30000);
        }
        unloadOtherForms();
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    // The stored text each editor starts from: "Stored", stored long ago.
    void seed(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: addDay(daily, kToday, QStringLiteral("Stored")); break;
        case Editor::FreeForm: addGarden(QStringLiteral("Stored")); break;
        case Editor::Lists:
            database().execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, CleanText, BackColor, "
                                              "PendingDelete) VALUES (?, 'Shopping', ?, 'Stored', 16777215, 0)"),
                               {user, richText(QStringLiteral("Stored"))});
            break;
        case Editor::Biography:
        case Editor::Scrapbook:
            database().execute(QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, BackColor) "
                                              "VALUES (?, ?, 'Stored', 16777215)")
                                   .arg(tableOf(editor), entryField(editor)),
                               {user, richText(QStringLiteral("Stored"))});
            break;
        }
        database().execute(QStringLiteral("UPDATE %1 SET DateUpdated = '2020-01-02 00:00:00'").arg(tableOf(editor)));
    }

    // Opens the text in its editor as the user does and types at its end.
    void openAndType(Editor editor, const QString& typed, const QString& finds = QStringLiteral("Stored"))
    {
        switch (editor) {
        case Editor::DailyDiary: change(2, daily); break;
        case Editor::FreeForm: ASSERT_TRUE(openRoses()); break;
        case Editor::Lists: {
            change(7);
            QAbstractItemView* pane = main->lvwLists->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            break;
        }
        case Editor::Biography: change(6); break;
        case Editor::Scrapbook: change(9); break;
        }
        ui::RichTextBox* box = boxOf(editor);
        ASSERT_EQ(box->Text().trimmed(), finds);
        if (typed.isEmpty()) return;
        typeAtEnd(editor, typed);
    }

    void typeAtEnd(Editor editor, const QString& typed)
    {
        ui::RichTextBox* box = boxOf(editor);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
    }

    // The user clicks Save on the main bar.
    void save() { ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSave"))); }
    // The user clicks into the editor's text, where a click puts the caret.
    void clickInto(Editor editor)
    {
        ui::RichTextBox* box = boxOf(editor);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(box->viewport()->width() - 2, 4));
        ASSERT_EQ(main->focusWidget(), box);
    }
    // The user presses Ctrl+S where the focus is.
    void pressCtrlS()
    {
        QWidget* focused = main->focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);
    }
    // The user clicks Exit on the main bar; the database is then opened
    // again to see what reached it.
    void exitProgram()
    {
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr);
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
    }

    // The user saves the editor's texts that way.
    void saveBy(Way way, Editor editor)
    {
        switch (way) {
        case Way::CtrlS:
            clickInto(editor);
            pressCtrlS();
            break;
        case Way::PanelSwitch: change(1); break;
        case Way::CloseTab: clickTool(QStringLiteral("mnuSaveCurrentClose")); break;
        case Way::Exit: exitProgram(); break;
        }
    }

    static QString tableOf(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: return QStringLiteral("ddJournal");
        case Editor::FreeForm: return QStringLiteral("ffGarden");
        case Editor::Lists: return QStringLiteral("LISTS");
        case Editor::Biography: return QStringLiteral("BIOGRAPHY");
        case Editor::Scrapbook: return QStringLiteral("SCRAPBOOK");
        }
        return {};
    }
    static QString entryField(Editor editor)
    {
        switch (editor) {
        case Editor::Lists:
        case Editor::Biography: return QStringLiteral("Entry");
        case Editor::Scrapbook: return QStringLiteral("ScrapEntry");
        default: return QStringLiteral("DiaryEntry");
        }
    }
    ui::RichTextBox* boxOf(Editor editor) const
    {
        switch (editor) {
        case Editor::DailyDiary: return main->txtDiary;
        case Editor::FreeForm: return main->rtfFreeForm;
        case Editor::Lists: return main->rtfLists;
        case Editor::Biography: return main->rtfBio;
        case Editor::Scrapbook: return main->rtfScrapbook;
        }
        return nullptr;
    }

    // The stored texts of the editor's table as plain text, and their rich
    // text read back as plain text (both must agree).
    QStringList stored(Editor editor)
    {
        QStringList texts;
        auto rows = database().openRecordset(
            QStringLiteral("SELECT CleanText, %1 AS Rich FROM %2").arg(entryField(editor), tableOf(editor)),
            db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QString plain = rows->Fields(QStringLiteral("CleanText")).asText().trimmed();
            EXPECT_EQ(rtf::plainText(rows->Fields(QStringLiteral("Rich")).asText().toUtf8()).trimmed(), plain);
            texts << plain;
        }
        return texts;
    }

    // Every column of every row of the editor's table, as stored.
    std::vector<std::map<QString, QString>> storedRows(Editor editor)
    {
        std::vector<std::map<QString, QString>> found;
        auto rows = database().openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tableOf(editor)),
                                             db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            std::map<QString, QString>& row = found.emplace_back();
            for (int i = 0; i < rows->FieldCount(); ++i) row[rows->FieldName(i)] = rows->Fields(i).asText();
        }
        return found;
    }

    // The second copy's environment and program, running `childTest`.
    void startSecondCopy(QProcess& child, const QString& childTest, Editor editor, const QString& typed,
                         const std::map<const char*, QString>& more = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildFolder), folder_);
        environment.insert(QString::fromLatin1(kChildEditor), QString::number(static_cast<int>(editor)));
        environment.insert(QString::fromLatin1(kChildTyping), typed);
        for (const auto& [name, value] : more) environment.insert(QString::fromLatin1(name), value);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=SecondCopyChild.") + childTest});
    }

    // Runs the second copy to its end; by default it opens the same text,
    // types and saves.
    void inSecondCopy(Editor editor, const QString& typed,
                      const QString& childTest = QStringLiteral("OpensTheTextTypesAndSaves"),
                      const std::map<const char*, QString>& more = {})
    {
        QProcess child;
        startSecondCopy(child, childTest, editor, typed, more);
        ASSERT_TRUE(child.waitForFinished(120000));
        expectPassed(child);
    }

    static void expectPassed(QProcess& child)
    {
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    // The second copy holds the database's write lock until released.
    void holdWriteLockInSecondCopy()
    {
        QFile::remove(signalFile(QStringLiteral("holding")));
        QFile::remove(signalFile(QStringLiteral("release")));
        child_ = std::make_unique<QProcess>();
        startSecondCopy(*child_, QStringLiteral("HoldsTheWriteLock"), Editor::DailyDiary, QString());
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(signalFile(QStringLiteral("holding"))) && waited.elapsed() < 60000) {
            ASSERT_NE(child_->state(), QProcess::NotRunning) << QString::fromLocal8Bit(child_->readAll()).toStdString();
            QThread::msleep(20);
        }
        ASSERT_TRUE(QFileInfo::exists(signalFile(QStringLiteral("holding"))));
    }
    void release()
    {
        QFile file(signalFile(QStringLiteral("release")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void endSecondCopy()
    {
        release();
        ASSERT_TRUE(child_->waitForFinished(60000));
        expectPassed(*child_);
        child_.reset();
    }
    QString signalFile(const QString& name) const { return folder_ + QStringLiteral("/second-copy-") + name; }

    QStringList recoveryFiles() const { return recoveryFiles::in(folder_); }
    // Every recovery file as plain text.
    QString recovered() const { return recoveryFiles::textIn(folder_); }

    std::unique_ptr<QProcess> child_;
};
