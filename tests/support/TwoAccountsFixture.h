#pragma once

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "support/AccountFixture.h"

// Two accounts: "ann", logged in, and "bob" beside her, whose rows she must
// never reach.
class TwoAccountsFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        user = addAccount({QStringLiteral("ann")});
        other = addAccount({QStringLiteral("bob")});
        gUserOptions->UserID(user);
    }

    long user = 0;   // ann
    long other = 0;  // bob
};
