#pragma once

#include <QString>
#include <memory>

namespace os {
class FileHold;
class FrontRequests;
} // namespace os

// One account is open in one running copy of the program at a time. The
// copy that logs in holds the account (an operating-system lock on the
// account's file in the program folder's Locks folder) from before anything
// of the account is read until the session ends; the system gives the hold
// back when the process ends, so a copy that crashed never keeps an account
// closed. While it holds the account, a copy answers another copy's request
// to come to the front. Where the file system keeps no locks, the account
// is held by nobody: the log-in goes on, and the error log says why.
class AccountHold {
public:
    ~AccountHold();
    AccountHold(const AccountHold&) = delete;
    AccountHold& operator=(const AccountHold&) = delete;

    // What one wants to do with an account that is open in another copy.
    enum class Purpose { LogIn, Change };

    // Takes the hold on the account for this copy. When another copy has
    // it open, that copy is asked to come to the front, the user is told,
    // and false is returned with `hold` empty. `hold` is also empty where
    // there is nothing to hold (the file system keeps no locks).
    static bool TakeOrTell(long userID, Purpose purpose, std::shared_ptr<AccountHold>& hold);

    // The session keeps its hold until it ends (log-out and exit).
    static void KeepForSession(std::shared_ptr<AccountHold> hold);
    static void EndSession();

    // The file whose lock holds the account.
    static QString LockFile(long userID);

    // What the user is told when the account is open in another copy;
    // `answered` is whether that copy came to the front.
    static QString OpenElsewhereText(Purpose purpose, bool answered);

private:
    explicit AccountHold(std::unique_ptr<os::FileHold> file);

    std::unique_ptr<os::FileHold> file_;
    std::unique_ptr<os::FrontRequests> requests_;
};
