#pragma once

// An account logged in as the program's start logs in, with one stored row
// of each window that holds typed text over the main window (a contact, an
// entry of the safe, a goal, a template), and the ways a user opens those
// windows. The desktop's end is met while such a window is open.
#include "accounts/SafeKey.h"
#include "accounts/frmPassword.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsSecurityOptions.h"
#include "core/ProgramFolder.h"
#include "exchange/frmTemplates.h"
#include "panels/frmContact.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"
#include "support/BarButtons.h"
#include "support/DialogTyping.h"
#include "support/FreshAccountFixture.h"
#include "support/RecoveryFiles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <ostream>
#include <sys/stat.h>

namespace endwindows {

inline const QString kContactPhone = QStringLiteral("555-0100");
inline const QString kSafeDetails = QStringLiteral("1234");
inline const QString kTemplateText = QStringLiteral("Dear");

// The panels of the list windows.
inline constexpr long kSafePanel = 4;
inline constexpr long kGoalsPanel = 3;
inline constexpr long kNotesPanel = 11;
inline constexpr long kContactsPanel = 12;

// The windows over the main window that hold typed text.
enum class Window { Note, Template, Contact, SafeEntry, Goal };

struct WindowCase {
    Window window;
    const char* name;
    // What the user types in the window, at the end of the field.
    QString typed;
    // The field's text after the typing.
    QString result;
    // For an OK dialog: the label its recovery file gives the field, and
    // what it must not hold (an unchanged field, or a secret in the clear).
    QString label;
    QStringList notKept;
};

inline const WindowCase kWindowCases[] = {
    {Window::Note, "StickyNote", QStringLiteral("Buy milk"), QStringLiteral("Buy milk"), {}, {}},
    {Window::Template, "Template", QStringLiteral(" friend"), QStringLiteral("Dear friend"), {}, {}},
    {Window::Contact, "ContactProperties", QStringLiteral("9"), QStringLiteral("555-01009"),
     QStringLiteral("Home Phone"), {QStringLiteral("E-mail 1"), QStringLiteral("ann@example.org")}},
    {Window::SafeEntry, "SafeEntry", QStringLiteral("5"), QStringLiteral("12345"),
     QStringLiteral("Details (sealed as stored)"), {QStringLiteral("12345"), QStringLiteral("Entry")}},
    {Window::Goal, "GoalProperties", QStringLiteral(" daily"), QStringLiteral("Run daily"), QStringLiteral("Goal Name"),
     {QStringLiteral("Description"), QStringLiteral("Five km")}},
};

inline void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(Window w, std::ostream* out) { *out << static_cast<int>(w); }

inline const char* formOf(Window window)
{
    switch (window) {
    case Window::Note: return "frmNotes";
    case Window::Template: return "frmTemplates";
    case Window::Contact: return "frmContact";
    case Window::SafeEntry: return "frmNewSafe";
    case Window::Goal: return "frmNewGoal";
    }
    return "";
}

// A sticky note and the templates window save on their close; the others
// are confirmed with OK.
inline bool savesOnClose(Window window) { return window == Window::Note || window == Window::Template; }

// What the next log-in's notice says of an OK dialog's text that was never
// confirmed.
inline const QString kNotConfirmed = QStringLiteral("had not been confirmed with OK");

// The reason a notice gives for the text `subject` names ("The new goal you
// were typing") when its save failed: what follows "... could not be saved: "
// to the end of that sentence. Empty when the notice says no such thing.
inline QString failedSaveReason(const QString& notice, const QString& subject)
{
    const QRegularExpression sentence(QRegularExpression::escape(subject + QStringLiteral(" could not be saved: ")) +
                                      QStringLiteral("(.+?)\\.(?: |\\n|$)"));
    return sentence.match(notice).captured(1);
}

} // namespace endwindows

class EndWindows : public FreshAccount {
protected:
    long account() const { return gUserOptions->UserID(); }

    // In a running copy, at a box the recording hook shows: the box waits,
    // as one nobody answers, in a loop of its own until the desktop's end
    // cancels it.
    void waitUntilTheEndCancelsTheBox()
    {
        QEventLoop waits;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &waits, [&] {
            if (hook.cancelledDialogs > 0) waits.quit();
        });
        look.start(10);
        // Only a guard against a hang: the end cancels the box long before.
        QTimer::singleShot(120000, &waits, &QEventLoop::quit);
        waits.exec();
    }

    // One contact, one goal and one template of the account `user`, and
    // one entry of its safe (whose key must be open then) when asked.
    void seedRows(long user, bool withSafeEntry)
    {
        using namespace endwindows;
        db::Database& base = database();
        const qint64 account = user;
        base.execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, PhoneHome, Email1, Description, CleanText, "
                                    "DateCreated, PendingDelete) VALUES (?, 'Ann', ?, 'ann@example.org', '', '', "
                                    "'2026-01-05 00:00:00', 0)"),
                     {account, kContactPhone});
        if (withSafeEntry)
            base.execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, PendingDelete) "
                                        "VALUES (?, 'Bank', ?, '2026-01-05 00:00:00', 0)"),
                         {account, SafeKey::Seal(static_cast<qint32>(account), kSafeDetails)});
        base.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                    "DateCreated, PendingDelete) VALUES (?, 'Run', 'Five km', '2026-12-31 00:00:00', "
                                    "1, '2026-01-05 00:00:00', 0)"),
                     {account});
        base.execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, PendingDelete) "
                                    "VALUES (?, 'Letter', ?, 0)"),
                     {account, QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(kTemplateText)});
    }

    // Shows a list panel and double-clicks its first item, as the user opens it.
    void openFirstItem(long panel, ui::ListView* view)
    {
        show(panel);
        view->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
        ASSERT_GT(view->ListItems().Count(), 0);
        QAbstractItemView* pane = view->ActivePane();
        const QPoint at = pane->visualRect(pane->model()->index(0, 0)).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    }

    // The notes panel's New button.
    void openNewNote()
    {
        show(endwindows::kNotesPanel);
        ASSERT_TRUE(clickBarTool(main->abNotes, QStringLiteral("mnuNew")));
    }

    // The side bar's Template Manager, clicked with the mouse.
    void openTemplates()
    {
        ui::SideBar* bar = main->lstOutlookBar;
        bar->SetCurrentGroup(bar->ItemGroup(QStringLiteral("TEMPLATES")));
        QCoreApplication::processEvents();
        for (QListWidget* list : bar->findChildren<QListWidget*>()) {
            const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Template Manager"), Qt::MatchExactly);
            if (found.isEmpty() || !list->isVisible()) continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
            return;
        }
        ADD_FAILURE() << "the side bar shows no Template Manager";
    }

    // In the templates window: opens the template of that name with a double click.
    static void openTemplate(frmTemplates& manager, const QString& name)
    {
        manager.show();
        QCoreApplication::processEvents();
        int row = -1;
        for (int i = 1; i <= manager.lvwTemplates->ListItems().Count(); ++i)
            if (manager.lvwTemplates->ListItems().Item(i)->Text() == name) row = i - 1;
        ASSERT_GE(row, 0) << name.toStdString();
        QAbstractItemView* pane = manager.lvwTemplates->ActivePane();
        const QPoint at = pane->visualRect(pane->model()->index(row, 0)).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    }

    // Opens the window as the user does; while it is shown, types `typed` in
    // it and then runs `whileShown`.
    void openAndType(endwindows::Window window, const QString& typed, const std::function<void(ui::Form&)>& whileShown)
    {
        using namespace endwindows;
        hook.modalScripts[QString::fromLatin1(formOf(window))] = [&, window](ui::Form& form) {
            if (window == Window::Template) {
                auto& manager = static_cast<frmTemplates&>(form);
                openTemplate(manager, QStringLiteral("Letter"));
                typeAtEnd(manager.rtfEdit, typed);
            } else {
                activateDialog(form);
                typeAtEnd(fieldOf(window, form), typed);
            }
            whileShown(form);
        };
        switch (window) {
        case Window::Note: openNewNote(); break;
        case Window::Template: openTemplates(); break;
        case Window::Contact: openFirstItem(kContactsPanel, main->lvwContacts); break;
        case Window::SafeEntry: openFirstItem(kSafePanel, main->lvwSafe); break;
        case Window::Goal: openFirstItem(kGoalsPanel, main->lvUse); break;
        }
        ASSERT_FALSE(hook.modalForms.empty());
        EXPECT_EQ(hook.modalForms.back(), QString::fromLatin1(formOf(window)));
    }

    static QWidget* fieldOf(endwindows::Window window, ui::Form& form)
    {
        using endwindows::Window;
        switch (window) {
        case Window::Note: return static_cast<frmNotes&>(form).rtfNotes;
        case Window::Contact: return static_cast<frmContact&>(form).txtContact[2];
        case Window::SafeEntry: return static_cast<frmNewSafe&>(form).txtData;
        case Window::Goal: return static_cast<frmNewGoal&>(form).txtGoalName;
        case Window::Template: return static_cast<frmTemplates&>(form).rtfEdit;
        }
        return nullptr;
    }

    // The window's field as stored (the safe's details opened, which needs
    // a log-in).
    QString stored(endwindows::Window window)
    {
        using endwindows::Window;
        switch (window) {
        case Window::Note: return plain(QStringLiteral("SELECT NoteEntry FROM NOTES"));
        case Window::Template:
            return plain(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE TemplateCaption = 'Letter'"));
        case Window::Contact: return scalar(QStringLiteral("SELECT PhoneHome FROM CONTACTS"));
        case Window::SafeEntry:
            return SafeKey::Read(static_cast<qint32>(user_), database().scalar(QStringLiteral("SELECT Info FROM HBox")))
                .text;
        case Window::Goal: return scalar(QStringLiteral("SELECT GoalName FROM GOAL_MANAGER"));
        }
        return {};
    }

    // An OK dialog's change, not confirmed: only the changed field, in one
    // recovery file only the user may read; `files` gets that file.
    void expectOnlyTheChangeAside(const endwindows::WindowCase& c, QStringList& files)
    {
        files = recoveryFiles();
        ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(modeOf(files.front()), 0600);
        const QString aside = recovered();
        EXPECT_TRUE(aside.contains(c.label)) << aside.toStdString();
        for (const QString& absent : c.notKept) {
            EXPECT_FALSE(aside.contains(absent)) << absent.toStdString();
        }
        if (c.window != endwindows::Window::SafeEntry) {
            EXPECT_TRUE(aside.contains(c.result)) << aside.toStdString();
        }
    }

    // The window's modal loop, as the program runs it, in which the desktop
    // ends the program: it lasts until the end ends the window's modal show,
    // as cancelled (the window is unloaded once control is back in the
    // program's loop).
    void endWhileShown(ui::Form& form)
    {
        const QPointer<ui::Form> shown(&form);
        QEventLoop loop;
        QObject::connect(&form, &ui::Form::modalEnded, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, main, [window = QPointer<frmContainer>(main)] {
            if (window) window->EndForDesktop();
        });
        // Only a guard against a hang: the end quits it long before.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(!shown || !shown->IsModalShown()) << "the end ended the modal show of " << form.Name().toStdString();
    }

    // Control back in the program's loop: the end goes on from there and
    // lets everything go. The database is opened again for the test to read.
    void finishTheEnd()
    {
        QElapsedTimer waited;
        waited.start();
        while (ui::loadedInstance<frmContainer>() && waited.elapsed() < 120000) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the end did not finish";
        main = nullptr;
        EXPECT_TRUE(ui::LoadedForms().empty());
        reconnect();
    }

    void reconnect()
    {
        if (gDBC) return;
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
    }

    // The notice says that the save of the text `subject` names failed, and
    // why, as the box that told the failure (`box`) said it; and not that the
    // text was never confirmed.
    static void expectTheFailedSaveTold(const QString& notice, const QString& subject, const QString& box)
    {
        const QString reason = endwindows::failedSaveReason(notice, subject);
        EXPECT_FALSE(reason.isEmpty()) << notice.toStdString();
        EXPECT_TRUE(box.contains(reason)) << "the notice: " << notice.toStdString() << "\nthe box: " << box.toStdString();
        EXPECT_FALSE(notice.contains(endwindows::kNotConfirmed)) << notice.toStdString();
    }

    QStringList recoveryFiles() const { return recoveryFiles::in(folder_); }
    // Every recovery file as plain text.
    QString recovered() const { return recoveryFiles::textIn(folder_); }
    // A file's permission bits (0600: the user's alone).
    static int modeOf(const QString& file)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0) return -1;
        return static_cast<int>(info.st_mode & 0777);
    }
    QString noticeFile(long user) const { return NoticeForNextLogin(user, folder_).Path(); }

    QString scalar(const QString& sql) { return database().scalar(sql).asText(); }
    QString plain(const QString& sql) { return rtf::plainText(scalar(sql).toUtf8()).trimmed(); }

    // The account whose rows were seeded.
    long user_ = 0;
};

// The same, with the account's rows seeded.
class EndWindowsSeeded : public EndWindows {
protected:
    void SetUp() override
    {
        EndWindows::SetUp();
        if (HasFatalFailure()) return;
        user_ = account();
        seedRows(user_, true);
    }
};

// The same, with the idle lock on (ten minutes) and an unlock that asks no
// password: the lock's own prompt is not what is tried there.
class EndWindowsAtALock : public EndWindowsSeeded {
protected:
    void SetUp() override
    {
        EndWindowsSeeded::SetUp();
        if (HasFatalFailure()) return;
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(10);
        gSecurityOptions->LatchPassbackRequired(false);
    }

    void TearDown() override
    {
        os::Clock::reset();
        EndWindows::TearDown();
    }

    // The account's password `password`, as the options set it, and an
    // unlock that asks it, answered with the keys: the lock wipes the
    // safe's key, and the password opens it again.
    void askThePasswordAtTheUnlock(const QString& password)
    {
        ASSERT_TRUE(SafeKey::ChangeSecret(database(), static_cast<qint32>(user_), SafeKey::Secret::Password, password));
        gSecurityOptions->PasswordsRequired(true);
        gSecurityOptions->LatchPassbackRequired(true);
        hook.modalScripts[QStringLiteral("frmPassword")] = [password](ui::Form& form) {
            auto& prompt = static_cast<frmPassword&>(form);
            activateDialog(prompt);
            prompt.txtPassword[0]->setFocus();
            QTest::keyClicks(prompt.txtPassword[0], password);
            QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        };
    }
};
