// The desktop ends a running copy of the program (SIGTERM at a shutdown or
// log-out) while windows with typed text are open over its main window, each
// in its own modal loop: a sticky note, the templates window and a contact's
// properties. Nobody answers anything: the note and the template are saved,
// the contact's unconfirmed change goes to a recovery file (the contact's row
// is left as it was), the copy ends with status 0, and the account's next
// log-in says where the recovery file is. The running copy is this test
// program run again as a child process on the test's folder, with the
// program's own event loop.
#include "support/ChildCopy.h"
#include "support/EndWindowsFixture.h"

#include <QProcess>
#include <csignal>
#include <iostream>

namespace {

using namespace endwindows;

const char* const kReady = "[ windows open and typed in, waiting for the end ]";
const QString kNoteTyped = QStringLiteral("Buy milk");
const QString kTemplateTyped = QStringLiteral(" friend");
const QString kPhoneTyped = QStringLiteral("9");

// The child's part: the program on the parent's folder, logged in.
class EndKeepsWindowsTextCopy : public EndWindows {
protected:
    void SetUp() override
    {
        logInAsRunningCopy();
    }

    // The innermost window's modal loop, as the program runs it: the ready
    // line tells the parent to end the program, and the end's unload of the
    // window ends the loop.
    static void waitInside(ui::Form& form)
    {
        QEventLoop loop;
        QObject::connect(&form, &ui::Form::modalEnded, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        std::cout << kReady << std::endl;
        loop.exec();
    }
};

// Each window is opened from inside the one before, as its modal show runs
// its script: the note from the notes panel's New, the templates window from
// the side bar, the contact by a double click in the contacts panel.
TEST_F(EndKeepsWindowsTextCopy, TypesInThreeWindowsAndWaitsForTheEnd)
{
    hook.modalScripts[QStringLiteral("frmNotes")] = [this](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmNotes&>(form).rtfNotes, kNoteTyped);
        openTemplates();
    };
    hook.modalScripts[QStringLiteral("frmTemplates")] = [this](ui::Form& form) {
        auto& manager = static_cast<frmTemplates&>(form);
        openTemplate(manager, QStringLiteral("Letter"));
        typeAtEnd(manager.rtfEdit, kTemplateTyped);
        openFirstItem(kContactsPanel, main->lvwContacts);
    };
    hook.modalScripts[QStringLiteral("frmContact")] = [](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmContact&>(form).txtContact[2], kPhoneTyped);
        waitInside(form);
    };
    show(kNotesPanel);
    hook.modalForms.clear();
    // The windows open once the program's own loop runs, as the user opens them.
    QTimer::singleShot(0, main, [this] { EXPECT_TRUE(clickBarTool(main->abNotes, QStringLiteral("mnuNew"))); });
    EXPECT_EQ(QApplication::exec(), 0);
    const QStringList opened{QStringLiteral("frmNotes"), QStringLiteral("frmTemplates"), QStringLiteral("frmContact")};
    EXPECT_EQ(QStringList(hook.modalForms.begin(), hook.modalForms.end()), opened);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_TRUE(ui::LoadedForms().empty());
    EXPECT_FALSE(gDBC) << "the globals were released";
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();
}

// The parent: the account with its contact and template, nobody logged in;
// the child logs in to it.
class EndKeepsWindowsText : public EndWindows {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        user_ = static_cast<long>(
            database().scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'newcomer'")).toLong());
        seedRows(user_, false);
    }

    void start(QProcess& child)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildCopy::kFolder), folder_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=EndKeepsWindowsTextCopy.TypesInThreeWindowsAndWaitsForTheEnd")});
    }

    // Waits until the child has typed; false when it ended first.
    static bool waitUntilTyped(QProcess& child, QString& output)
    {
        while (!output.contains(QLatin1String(kReady))) {
            if (!child.waitForReadyRead(120000)) return false;
            output += QString::fromLocal8Bit(child.readAll());
        }
        return true;
    }
};

TEST_F(EndKeepsWindowsText, SigtermWithThreeWindowsOpenKeepsEachText)
{
    QProcess child;
    start(child);
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ChildCopy::Run ended;
    ended.finished = child.waitForFinished(120000);
    ended.crashed = child.exitStatus() == QProcess::CrashExit;
    ended.exitCode = child.exitCode();
    ended.output = output + QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();

    // The windows that save on closing saved.
    EXPECT_EQ(plain(QStringLiteral("SELECT NoteEntry FROM NOTES")), kNoteTyped);
    EXPECT_EQ(plain(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE TemplateCaption = 'Letter'")),
              kTemplateText + kTemplateTyped);
    // The contact's change was never confirmed: only in the recovery file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PhoneHome FROM CONTACTS")), kContactPhone);
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString aside = recovered();
    EXPECT_TRUE(aside.contains(QStringLiteral("Home Phone"))) << aside.toStdString();
    EXPECT_TRUE(aside.contains(kContactPhone + kPhoneTyped)) << aside.toStdString();
    EXPECT_FALSE(aside.contains(QStringLiteral("ann@example.org"))) << aside.toStdString();

    // The next log-in of the account says where.
    gDBC.reset();
    logIn();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.front().prompt.contains(QDir::toNativeSeparators(files.front())))
        << hook.messages.front().prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
}

} // namespace
