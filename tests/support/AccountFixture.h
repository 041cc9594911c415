#pragma once

#include "support/TestProgramFolder.h"

#include <QString>

// A laid-out program folder, connected, with the global services the
// account code reads, and a way to add accounts straight into the tables.
class AccountFixture : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Account {
        // Members an account's initialiser may leave out start empty.
        QString userName{};
        QString alias{};               // empty: no value
        QString password{};            // stored hashed; empty: none
        QString question{};
        QString answer{};
        bool failSafeUse = false;
        bool closed = false;
    };
    // Adds the account's USERS, LOGINS and OPTIONS rows; returns its UserID.
    long addAccount(const Account& account);
    // One value of the database.
    QString valueOf(const QString& sql, long userID);
};
