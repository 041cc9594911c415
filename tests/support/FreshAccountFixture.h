#pragma once

#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"
#include "support/ChildCopy.h"
#include "support/CommandRoutes.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

// Answers every question with Cancel or No where the box has one; input
// boxes and dialogs are cancelled (the recording hook's own default). With
// a print folder, a print's Save dialog ("Print to File") is answered with a
// new file there instead, and the file is kept in printFiles.
class CancellingHook : public ui::RecordingHook {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        answers.clear();
        answers.push_back(ui::cancelAnswer(style));
        return RecordingHook::msgBox(prompt, style, title);
    }

    std::optional<ui::FileDialogAnswer> showFileDialog(const ui::FileDialogRequest& request) override
    {
        if (printFolder.isEmpty() || request.title != QLatin1String("Print to File"))
            return RecordingHook::showFileDialog(request);
        fileRequests.push_back(request);
        printFiles.push_back(printFolder + QStringLiteral("/printed-%1.pdf").arg(printFiles.size() + 1));
        return ui::FileDialogAnswer{printFiles.back(), 1};
    }

    QString printFolder;
    std::vector<QString> printFiles;
};

inline const QDate kFreshAccountToday(2026, 12, 10);

// A fresh account made as the New Account Wizard makes it, logged in, with
// the program started as its command line starts it.
class FreshAccount : public AccountFixture {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        logIn();
    }

    // The folder, the services and the account, nobody logged in.
    void makeAccount()
    {
        AccountFixture::SetUp();
        ui::setHook(&hook);
        os::Clock::set(QDateTime(kFreshAccountToday, QTime(9, 30)));
        QGuiApplication::clipboard()->clear();
        clsNewAccount account;
        ASSERT_EQ(account.SetUserName(QStringLiteral("newcomer")), QString());
        account.PasswordsRequired(false);
        ASSERT_EQ(account.CreateAccountNew(), QString());
    }

    // In a running copy of a test below (ChildCopy): the account made as the
    // parent made it, then the parent's folder, logged in. Skipped when this
    // run is no such copy.
    void logInAsRunningCopy()
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the running copy of a test below";
        makeAccount();
        if (HasFatalFailure()) return;
        ChildCopy::WorkOnParentsFolder(folder_);
        logIn();
    }

    // The program's own start, with the account's name on its command line.
    void logIn()
    {
        ASSERT_EQ(modGen::Main(QStringLiteral("newcomer")), modGen::kKeepRunning);
        main = ui::loadedInstance<frmContainer>();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    void TearDown() override
    {
        commandRoutes::closePopups();
        AccountFixture::TearDown();
        QGuiApplication::clipboard()->clear();
    }

    db::Database& database() { return *gDBC->Database(); }
    // What `read` reads of the database: through the session's connection,
    // or once the session has ended, through one of the test's own.
    template <typename Read>
    auto readStored(Read read)
    {
        const bool ended = !gDBC;
        if (ended) {
            gDBC = std::make_unique<clsDBC>();
            gDBC->Connect();
        }
        auto result = read(database());
        if (ended) gDBC.reset();
        return result;
    }

    long diaryID(bool daily)
    {
        return static_cast<long>(database()
                                     .scalar(QStringLiteral("SELECT MIN(DiaryID) FROM DIARY_MANAGER WHERE UserID = ? "
                                                            "AND DailyDiary = ? AND DeletedIs = 0"),
                                             {gUserOptions->UserID(), daily})
                                     .toLong());
    }
    QString dailyTable()
    {
        return database()
            .scalar(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE DiaryID = ?"),
                    {static_cast<qint64>(diaryID(true))})
            .asText();
    }

    void show(long panel)
    {
        const long diary = panel == 2 ? diaryID(true) : panel == 8 ? diaryID(false) : 0;
        if (diary) gConductor->CurrentDiaryID(diary);
        main->Panels->ChangePanel(panel, diary);
        QCoreApplication::processEvents();
    }

    // Shows the daily diary with today open and the focus in its text.
    void openToday()
    {
        show(2);
        if (gEditDiary && !gEditDiary->OpenEntryIs())
            gEditDiary->OpenDayForEdit(os::shortDate(kFreshAccountToday), true);
        main->txtDiary->setFocus();
    }

    // Today's stored plain text (in the daily diary's table, when given).
    QString storedToday(QString table = {})
    {
        if (table.isEmpty()) table = dailyTable();
        return database()
            .scalar(QStringLiteral("SELECT CleanText FROM \"%1\" WHERE DateVal = ? AND PendingDelete = 0").arg(table),
                    {os::isoText(kFreshAccountToday)})
            .asText();
    }

    // Types at the end of today's entry and saves it with Ctrl+S; today's
    // stored plain text.
    QString typeTodayAndSave(const QString& text)
    {
        openToday();
        QTest::keyClick(main->txtDiary, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(main->txtDiary, text);
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
        return storedToday();
    }

    // File > Exit from the keyboard, in the main window (where the user
    // turns from any other window left open), and what it leaves deleted.
    void exitThroughTheFileMenu()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        commandRoutes::closePopups();
        if (!main->isActiveWindow()) {
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        }
        const commandRoutes::Command exit{main->abMainCoolbar, QStringLiteral("POPUPFILE"), QStringLiteral("mnuExit"),
                                          QStringLiteral("File > Exit")};
        QPointer<frmContainer> window = main;
        EXPECT_FALSE(commandRoutes::run(*main, exit).modalLoopLeftOpen);
        // Where nothing in the window holds the keyboard the menu bar may
        // not take Alt and a letter: the user takes the mouse.
        if (window && window->IsLoaded()) {
            EXPECT_TRUE(exitWithTheMouse(*window));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main = nullptr;
    }

    // File, then Exit, clicked in the main window's menu bar.
    static bool exitWithTheMouse(frmContainer& window)
    {
        QMenuBar* bar = window.abMainCoolbar->menuBar();
        const auto [band, opener] = commandRoutes::opener(*window.abMainCoolbar, QStringLiteral("POPUPFILE"));
        QAction* file = opener ? commandRoutes::placeAction(bar, opener->Name()) : nullptr;
        if (!bar || !file) return false;
        // A click that opened nothing (the bar took it as closing its menu) is
        // clicked again, as the user would.
        for (int i = 0; i < 2 && !QApplication::activePopupWidget(); ++i)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        for (QAction* entry : menu->actions())
            if (entry->data().toString().compare(QStringLiteral("mnuExit"), Qt::CaseInsensitive) == 0) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                return true;
            }
        return false;
    }

    // What the last message boxes said, for a failure's report.
    QString lastMessages() const
    {
        QStringList said;
        const size_t count = hook.messages.size();
        for (size_t i = count > 5 ? count - 5 : 0; i < count; ++i) said << hook.messages[i].prompt;
        return said.join(QStringLiteral(" | "));
    }

    CancellingHook hook;
    frmContainer* main = nullptr;
};

