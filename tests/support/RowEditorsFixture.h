#pragma once

#include "accounts/SafeKey.h"
#include "platform/os/Clock.h"
#include "support/MainWindowFixture.h"

#include <QDateTime>
#include <QString>

// The main window of an account whose row editors (notes, contacts, the
// safe, goals, templates) are tried: its Normal style, an open safe under
// kRowEditorsPassword, and a fixed clock.
inline const QString kRowEditorsPassword = QStringLiteral("ann's pw");

class RowEditorsFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        os::Clock::set(QDateTime(QDate(2026, 6, 10), QTime(14, 0)));
        useTheNormalStyle();
        SafeKey::Create(database(), static_cast<qint32>(user), kRowEditorsPassword, QString());
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        unloadOtherForms();
        SafeKey::Wipe();
        os::Clock::reset();
        MainWindowFixture::TearDown();
        gTextStyles.reset();
    }

    db::Database& database() { return *gDBC->Database(); }
    static QString richText(const QString& text) { return QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text); }
};
