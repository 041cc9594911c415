#pragma once

#include <QString>

// What the program has to tell an account's user when nobody is at the
// screen to read it (the desktop ended the program, or the idle lock closed
// a window): kept in a file of the account's own folder that only the user
// may read, and shown in one box, after the account's next log-in has
// reached the main window or when the lock is lifted; then forgotten.
// Notices kept before that are shown together, in the order kept.
class NoticeForNextLogin {
public:
    // The notice of the account `userID`, in the program folder `folder`.
    NoticeForNextLogin(long userID, const QString& folder);

    // Adds `text` to what the next log-in shows. The file is written whole
    // under a temporary name and then put in the place of the one before:
    // whatever ends the program, it holds the notices as they were or as
    // they are now. False, with the reason, when it could not be written.
    bool Keep(const QString& text, QString* failure = nullptr) const;
    // Whether something was kept.
    bool Pending() const;
    // Shows what was kept and forgets it once the box is answered; nothing
    // when nothing was kept. Nothing is shown while the program is locked,
    // and a box the lock or the program's end closed unread leaves the
    // notice in its file for the next unlock or log-in.
    void TakeAndShow() const;
    QString Path() const { return path_; }

    // The logged-in account's notice, in the program folder: `text` is kept
    // for its next log-in. Shown while this process runs (at the unlock), it
    // reads `inThisSession` instead where that is given: the words that hold
    // while the program runs on ("it is still in the editor"). A notice that
    // could not be kept is logged (with its text), and false returned;
    // nothing is kept without an account.
    static bool KeepForLoggedInAccount(const QString& text, const QString& inThisSession = {});
    // Whether the logged-in account has a kept notice.
    static bool PendingForLoggedInAccount();
    // Shows the logged-in account's kept notice, if any, and forgets it.
    static void ShowForLoggedInAccount();

private:
    // `kept`, as this session tells it.
    static QString InThisSession(const QString& kept);
    // Forgets `shown`, the start of the file, keeping what came after it.
    void Forget(const QByteArray& shown) const;

    QString path_;
};
