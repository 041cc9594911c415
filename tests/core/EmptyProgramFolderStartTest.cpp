// The first start of the program on a program folder the user made and left
// empty (QUILLORY_HOME naming it), as the user meets it: the log-in list with
// nothing to report, a new account made in the New Account Wizard, a day
// typed; and the next start of the program finds them.
#include "accounts/frmLogin.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "core/ProgramFlags.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "support/FreshAccountFixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kAccount = QStringLiteral("Wren");
const QString kPassword = QStringLiteral("quill-42");
const QString kTyped = QStringLiteral("The first day in a folder of my own.");

// The program's own start on the test's program folder, which is there with
// nothing in it; the second start (a child process of this test program)
// works on the first one's folder.
class EmptyFolderStart : public FreshAccount {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (ChildCopy::IsChild()) {
            folder_ = ChildCopy::Folder();
            qputenv("QUILLORY_HOME", folder_.toUtf8());
        } else {
            ASSERT_TRUE(QDir().mkpath(folder_));
        }
        ui::setHook(&hook);
        gFlags = ProgramFlags();
        gTemplateCaptions.reset();
        os::Clock::set(QDateTime(kFreshAccountToday, QTime(9, 30)));
    }

    // The program's start; its main window, shown, when an account logged in.
    void start(int expected)
    {
        ASSERT_EQ(modGen::Main(QString()), expected) << lastMessages().toStdString();
        main = ui::loadedInstance<frmContainer>();
        if (!main) return;
        main->resize(1000, 700);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // The user double-clicks the item of the log-in list with this text.
    static void doubleClick(frmLogin& login, const QString& text)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        ui::ListItem* item = login.lvwLogin->FindItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QAbstractItemView* pane = login.lvwLogin->ActivePane();
        const QPoint at = pane->visualRect(pane->model()->index(item->Index() - 1, 0)).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    }

    static void typeInto(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, text);
    }

    // Welcome, name, password twice, no failsafe question, the summary, Finish.
    static void makeTheAccount(frmNewAccount& wizard)
    {
        QPushButton* next = wizard.cmdAction[1];
        QTest::mouseClick(next, Qt::LeftButton);
        typeInto(wizard.txtUserName, kAccount);
        QTest::mouseClick(next, Qt::LeftButton);
        typeInto(wizard.txtPassword, kPassword);
        typeInto(wizard.txtConfirmPassword, kPassword);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(wizard.cmdAction[0], Qt::LeftButton);
    }

    // The names of the folder's entries, hidden ones too.
    QStringList entries() const
    {
        return QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }
};

TEST_F(EmptyFolderStart, TheFirstStartMakesAnAccountThatTheNextStartOpens)
{
    if (ChildCopy::IsChild()) GTEST_SKIP() << "the first start runs in the test itself";
    std::vector<ui::RecordingHook::Message> toldBeforeTheList;
    QStringList listed;
    hook.modalScripts[QStringLiteral("frmLogin")] = [&](ui::Form& form) {
        auto& login = static_cast<frmLogin&>(form);
        toldBeforeTheList = hook.messages;
        for (int i = 1; i <= login.lvwLogin->ListItems().Count(); ++i)
            listed << login.lvwLogin->ListItems().Item(i)->Text();
        hook.modalScripts[QStringLiteral("frmNewAccount")] = [](ui::Form& wizard) {
            makeTheAccount(static_cast<frmNewAccount&>(wizard));
        };
        doubleClick(login, QStringLiteral("New Account..."));
    };
    start(modGen::kKeepRunning);
    ASSERT_NE(main, nullptr) << "nobody logged in; told: " << lastMessages().toStdString();
    EXPECT_TRUE(toldBeforeTheList.empty()) << toldBeforeTheList.front().prompt.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("New Account..."))) << listed.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_EQ(hook.messages[0].title, QStringLiteral("Success!")) << hook.messages[0].prompt.toStdString();
    EXPECT_EQ(gUserOptions->UserName(), kAccount);

    openToday();
    QTest::keyClicks(main->txtDiary, kTyped);
    exitThroughTheFileMenu();
    ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << lastMessages().toStdString();
    EXPECT_FALSE(gDBC) << "the program ended";

    const ChildCopy::Run next =
        ChildCopy::Start(QStringLiteral("EmptyFolderStart.TheNextStartOpensTheAccountAndTheDay"), folder_);
    EXPECT_TRUE(next.Passed()) << next.output.toStdString();
}

// The second start of the test above, in a process of its own.
TEST_F(EmptyFolderStart, TheNextStartOpensTheAccountAndTheDay)
{
    if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the next start of the test above";
    hook.modalScripts[QStringLiteral("frmLogin")] = [&](ui::Form& form) {
        hook.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& prompt) {
            auto& password = static_cast<frmPassword&>(prompt);
            typeInto(password.txtPassword[0], kPassword);
            QTest::mouseClick(password.cmdGo[0], Qt::LeftButton);
        };
        doubleClick(static_cast<frmLogin&>(form), kAccount);
    };
    start(modGen::kKeepRunning);
    ASSERT_NE(main, nullptr) << "nobody logged in; told: " << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
    EXPECT_EQ(gUserOptions->UserName(), kAccount);
    openToday();
    EXPECT_EQ(main->txtDiary->toPlainText(), kTyped);
    EXPECT_EQ(storedToday(), kTyped);
}

// A folder with a file of the user's in it and no quilry.dat: the start says
// the database is missing, as ever, and writes nothing into the folder (the
// record of the error goes to standard error).
TEST_F(EmptyFolderStart, AFolderWithAFileButNoDatabaseIsReportedAndGetsNothing)
{
    if (ChildCopy::IsChild()) GTEST_SKIP() << "the start runs in the test itself";
    writeFile(QStringLiteral("mine.txt"), "keep");
    testing::internal::CaptureStderr();
    start(1);
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(hook.messages.empty());
    EXPECT_TRUE(hook.messages[0].prompt.contains(QStringLiteral("Could not find file '") + path(QStringLiteral("quilry.dat"))))
        << hook.messages[0].prompt.toStdString();
    EXPECT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("mine.txt")});
    EXPECT_TRUE(told.contains(QStringLiteral("Could not find file '") + path(QStringLiteral("quilry.dat"))))
        << told.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("mine.txt")), QStringLiteral("keep"));
}

} // namespace
