#include "accounts/SafeKey.h"
#include "accounts/clsLoginClass.h"
#include "accounts/clsLogout.h"
#include "accounts/frmHidden.h"
#include "accounts/frmLogin.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "support/AccountFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using SafeKey::Reading;
using SafeKey::Secret;
using namespace std::chrono_literals;

// Holds every drawing of a key that reaches it until it is let go.
class Latch {
public:
    void pass()
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        // A drawing held far longer than any test waits means the opener
        // itself waited for it: it goes on, and the test sees it was not held.
        changed_.wait_for(lock, 10s, [this] { return open_; });
        ++passed_;
    }
    // True while no drawing has gone past.
    bool heldAll()
    {
        std::lock_guard lock(mutex_);
        return passed_ == 0;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until `count` drawings have reached it.
    bool reached(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return arrived_ >= count; });
    }
    bool released()
    {
        std::lock_guard lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int passed_ = 0;
    bool open_ = false;
};

// Lets the latch go from another thread a little later, while this one
// goes on.
class LaterRelease {
public:
    explicit LaterRelease(std::shared_ptr<Latch> latch)
        : thread_([latch] {
              std::this_thread::sleep_for(150ms);
              latch->release();
          })
    {
    }
    ~LaterRelease() { thread_.join(); }

private:
    std::thread thread_;
};

class SafeKeyOpeningTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        SafeKey::Wipe();
        ann = addAccount({QStringLiteral("ann"), QString(), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                          QStringLiteral("Rex"), true});
        bob = addAccount({QStringLiteral("bob"), QString(), QStringLiteral("bobs pw")});
        SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
        annEntry = SafeKey::Seal(ann, QStringLiteral("PIN 4711"));
        SafeKey::Create(database(), bob, QStringLiteral("bobs pw"), QString());
        bobEntry = SafeKey::Seal(bob, QStringLiteral("bike 321"));
        SafeKey::Wipe();
        SafeKey::SetDrawingGate([held = latch] { held->pass(); });
    }
    void TearDown() override
    {
        latch->release();
        SafeKey::SetDrawingGate(nullptr);
        SafeKey::Wipe();
        AccountFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }

    bool login(const QString& user, const QString& password)
    {
        clsLoginClass store(&list);
        return store.Login(user, password);
    }
    bool loginByAnswer(const QString& user, const QString& answer)
    {
        clsLoginClass store(&list);
        EXPECT_FALSE(store.Login(user, QStringLiteral("not it")));
        return store.CheckFailsafeAnswer(answer);
    }
    // Logs in as a user does: the account double-clicked in the log-in
    // list, the secret typed into the prompt and its OK clicked.
    void loginThroughTheWindows(Secret kind)
    {
        int prompts = 0;
        if (kind == Secret::Answer) hook_.answers = {ui::vbYes};
        hook_.modalScripts[QStringLiteral("frmPassword")] = [&prompts, kind](ui::Form& f) {
            auto& prompt = static_cast<frmPassword&>(f);
            const bool answering = prompts++ > 0;
            const bool right = kind == Secret::Password || answering;
            QTest::keyClicks(prompt.txtPassword[answering ? 1 : 0],
                             !right ? QStringLiteral("wrong") : answering ? QStringLiteral("Rex")
                                                                         : QStringLiteral("Secret1"));
            QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        };
        hook_.modalScripts[QStringLiteral("frmSplash")] = [this](ui::Form& f) {
            // The main window is built and shown behind the splash.
            frmContainer* main = ui::loadedInstance<frmContainer>();
            shownWhileHeld = main && main->isVisible() && latch->heldAll();
            static_cast<frmSplash&>(f).tmrSplash_Timer();
        };
        frmLogin& login = ui::defaultInstance<frmLogin>();
        for (int i = 1; i <= login.lvwLogin->ListItems().Count(); ++i) {
            ui::ListItem* item = login.lvwLogin->ListItems().Item(i);
            if (item->Tag() != QLatin1String("ann")) continue;
            login.lvwLogin->SetSelectedItem(item);
            login.ClickedItemIndex = item->Index();
            emit login.lvwLogin->DblClick();
            return;
        }
        ADD_FAILURE() << "ann is not in the log-in list";
    }

    std::shared_ptr<Latch> latch = std::make_shared<Latch>();
    ui::ListView list;
    long ann = 0, bob = 0;
    db::Value annEntry, bobEntry;
    bool shownWhileHeld = false;
};

// The main window does not wait for the safe's key; the first read of the
// safe does, and reads the right text, after a log-in by either secret.
class SafeKeyLogInTest : public SafeKeyOpeningTest, public ::testing::WithParamInterface<Secret> {};

TEST_P(SafeKeyLogInTest, TheMainWindowShowsBeforeTheKeyIsDrawnAndTheFirstReadWaitsForIt)
{
    loginThroughTheWindows(GetParam());
    frmContainer* main = ui::loadedInstance<frmContainer>();
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(gUserOptions->UserID(), ann);
    EXPECT_TRUE(shownWhileHeld);
    ASSERT_TRUE(latch->reached(1));

    SafeKey::Opened read;
    {
        const LaterRelease later(latch);
        read = SafeKey::Read(ann, annEntry);
        EXPECT_TRUE(latch->released()) << "the read waited for the key";
    }
    EXPECT_EQ(read.state, Reading::Clear);
    EXPECT_EQ(read.text, QStringLiteral("PIN 4711"));
    EXPECT_EQ(SafeKey::Read(bob, bobEntry).state, Reading::Locked);

    // Closing the window ends the session and closes the key.
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::loadedInstance<frmContainer>());
    EXPECT_FALSE(SafeKey::IsOpen(ann));
}

INSTANTIATE_TEST_SUITE_P(BothSecrets, SafeKeyLogInTest, ::testing::Values(Secret::Password, Secret::Answer),
                         [](const ::testing::TestParamInfo<Secret>& info) {
                             return info.param == Secret::Password ? "Password" : "Answer";
                         });

// Whatever reaches for the key first waits for it, after a log-in by either
// secret.
TEST_F(SafeKeyOpeningTest, EveryUseOfTheKeyWaitsForItsDrawing)
{
    const struct {
        const char* what;
        std::function<bool()> use;
    } uses[] = {
        {"is open", [this] { return SafeKey::IsOpen(ann); }},
        {"read", [this] { return SafeKey::Read(ann, annEntry).text == "PIN 4711"; }},
        {"seal",
         [this] {
             const db::Value sealed = SafeKey::Seal(ann, QStringLiteral("code 9"));
             SafeKey::Wipe();
             return SafeKey::Open(database(), ann, Secret::Password, QStringLiteral("Secret1")) &&
                    SafeKey::Read(ann, sealed).text == "code 9";
         }},
        {"change of secret",
         [this] {
             return SafeKey::ChangeSecret(database(), ann, Secret::Password, QStringLiteral("Secret1"));
         }},
    };
    for (const auto& use : uses) {
        for (const Secret kind : {Secret::Password, Secret::Answer}) {
            const std::string what = std::string(use.what) + (kind == Secret::Password ? " (password)" : " (answer)");
            latch = std::make_shared<Latch>();
            SafeKey::SetDrawingGate([held = latch] { held->pass(); });
            ASSERT_TRUE(kind == Secret::Password ? login(QStringLiteral("ann"), QStringLiteral("Secret1"))
                                                 : loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")))
                << what;
            SafeKey::SetDrawingGate(nullptr);
            // Nothing started the drawing: the use itself does.
            bool used = false;
            {
                const LaterRelease later(latch);
                used = use.use();
                EXPECT_TRUE(latch->released()) << what << ": it waited for the key";
            }
            EXPECT_TRUE(latch->reached(1)) << what;
            EXPECT_TRUE(used) << what;
            SafeKey::Wipe();
        }
    }
}

// A log-out, the lock or another account's log-in while a key is being
// drawn drops it: nothing of the account before is ever open afterwards,
// and the next opening is not disturbed by the one dropped.
TEST_F(SafeKeyOpeningTest, ALogOutLockOrOtherAccountWhileTheKeyIsDrawnLeavesNoKeyBehind)
{
    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.show();
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        bool bobOpens;
    } cases[] = {
        {"log-out", [] { clsLogout().DoLogout(); }, false},
        {"lock that asks the password",
         [&main] {
             gSecurityOptions->PasswordsRequired(true);
             gSecurityOptions->LatchPassbackRequired(true);
             main.LockNow();
         },
         false},
        {"bob's log-in, drawn at once",
         [this] {
             SafeKey::SetDrawingGate(nullptr);
             ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
             EXPECT_TRUE(SafeKey::IsOpen(bob));
         },
         true},
        {"bob's log-in, held with ann's",
         [this] { ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw"))); },
         true},
    };
    for (const auto& c : cases) {
        latch = std::make_shared<Latch>();
        SafeKey::SetDrawingGate([held = latch] { held->pass(); });
        ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1"))) << c.what;
        gUserOptions->UserID(ann);
        SafeKey::StartDrawing();
        ASSERT_TRUE(latch->reached(1)) << c.what;
        c.meanwhile();
        EXPECT_FALSE(SafeKey::IsOpen(ann)) << c.what;
        // Ann's drawing goes on to its end after being dropped.
        latch->release();
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(SafeKey::IsOpen(ann)) << c.what;
        EXPECT_EQ(SafeKey::Read(ann, annEntry).state, Reading::Locked) << c.what;
        EXPECT_EQ(SafeKey::IsOpen(bob), c.bobOpens) << c.what;
        if (c.bobOpens) {
            EXPECT_EQ(SafeKey::Read(bob, bobEntry).text, QStringLiteral("bike 321")) << c.what;
        }
        SafeKey::SetDrawingGate(nullptr);
        if (frmHidden* locked = ui::loadedInstance<frmHidden>()) {
            // The unlock asks the password and opens the key again.
            hook_.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& f) {
                auto& prompt = static_cast<frmPassword&>(f);
                QTest::keyClicks(prompt.txtPassword[0], QStringLiteral("Secret1"));
                QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
            };
            gSecurityOptions->Password(valueOf(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"), ann));
            locked->mnuPopupItem_Click(0);
            EXPECT_FALSE(ui::loadedInstance<frmHidden>()) << c.what;
            EXPECT_EQ(SafeKey::Read(ann, annEntry).text, QStringLiteral("PIN 4711")) << c.what;
        }
        SafeKey::Wipe();
    }
}

} // namespace
