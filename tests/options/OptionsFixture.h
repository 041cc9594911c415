#pragma once

#include "accounts/SafeKey.h"
#include "accounts/clsLoginClass.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "diary/clsRatings.h"
#include "periphery/frmOptions.h"
#include "platform/db/Database.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabStrip.h"
#include "support/AccountFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <functional>

// An account logged in through the log-in store (so its safe key is open
// and its options are loaded), with the options dialog driven by real
// clicks and keys while the recording hook holds it "modal".
class OptionsFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        SafeKey::Wipe();
        gUDSArray.clear();
        user = addAccount({QStringLiteral("ann"), QString(), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                           QStringLiteral("Rex"), true});
        // The safe's key wrapped under the password and the answer, as a
        // new account gets it.
        SafeKey::Create(database(), static_cast<qint32>(user), QStringLiteral("Secret1"), QStringLiteral("Rex"));
        SafeKey::Wipe();
        ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
        ASSERT_TRUE(SafeKey::IsOpen(user));
        gRatings = std::make_unique<clsRatings>();
    }
    void TearDown() override
    {
        SafeKey::Wipe();
        gUDSArray.clear();
        AccountFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }

    bool login(const QString& name, const QString& password)
    {
        clsLoginClass store(&list);
        return store.Login(name, password);
    }
    bool loginByAnswer(const QString& name, const QString& answer)
    {
        clsLoginClass store(&list);
        EXPECT_FALSE(store.Login(name, QStringLiteral("not the password")));
        return store.CheckFailsafeAnswer(answer);
    }

    // Shows the dialog modally; `user` acts while it is up (the window is
    // active by then, so changes count). Called again if the dialog shows
    // itself again (after the password prompt), with the showing's number.
    void showOptions(const std::function<void(frmOptions&, int)>& act)
    {
        int showing = 0;
        hook_.modalScripts[QStringLiteral("frmOptions")] = [&, act](ui::Form& form) {
            auto& d = static_cast<frmOptions&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            act(d, ++showing);
        };
        ui::defaultInstance<frmOptions>().Show(ui::vbModal);
        hook_.modalScripts.erase(QStringLiteral("frmOptions"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void showOptions(const std::function<void(frmOptions&)>& act)
    {
        showOptions([act](frmOptions& d, int) { act(d); });
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks a tab of the strip as the user does.
    static void clickTab(frmOptions& d, int number)
    {
        QTabBar* bar = d.tbsOptions->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(number - 1).center());
    }
    // Selects the list's item by a click on its text and ticks or unticks
    // it with the space bar.
    static void toggleItem(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Replaces a line edit's text by typing.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    QString scalar(const QString& sql) { return database().scalar(sql, {static_cast<qint64>(user)}).asText(); }

    ui::ListView list;
    long user = 0;
};
