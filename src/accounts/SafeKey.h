#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Database;
}

// The key of an account's safe: 32 random bytes made with the account and
// kept in SAFE_KEYS only wrapped, once under a key drawn from the password
// and once under one drawn from the failsafe answer when the account has
// one. A good log-in by either opens it into guarded memory, drawing the
// wrapping key on a worker thread (see BeginOpen); log-out and the lock
// close it again. Every reader and writer of HBox.Info goes through here:
// Info is held as "v1:" + base64 of nonce and ciphertext, bound to the
// owning account. No secret passes into a message or the log.
namespace SafeKey {

// What opens a wrap of the key.
enum class Secret { Password = 1, Answer = 2 };

// Makes SAFE_KEYS where an older database lacks it.
void EnsureTable(db::Database& database);

// Makes a fresh key for the account, wraps it under the password (and the
// answer when not empty), stores both wraps and leaves the key open for
// the account. Throws when anything fails; the caller's transaction then
// keeps nothing.
void Create(db::Database& database, qint32 userID, const QString& password, const QString& answer);

// Opens the account's key with a secret that has just proved right, from
// that secret's copy. A key is made only for an account without any copy
// and without safe details (so nothing stored, and no other secret's copy,
// is ever lost to a new key). False when the key stays closed; nothing
// stored is changed then.
bool Open(db::Database& database, qint32 userID, Secret kind, const QString& secret);

// As Open, but the key is drawn from the secret's copy later, on a worker
// thread started by StartDrawing or by the first use of the key, whichever
// comes first; this returns at once. Every use below waits for that drawing
// to end (none sees a key half open); a Wipe, or another account's opening,
// meanwhile drops what it draws. A key still to be made for the account is
// made before this returns. False when it is already certain that the key
// stays closed.
bool BeginOpen(db::Database& database, qint32 userID, Secret kind, const QString& secret);
// Starts drawing the key BeginOpen left to be drawn, if any: the log-in
// calls it once the main window is built, so the two do not compete.
void StartDrawing();

// True while the key of that account is open (waits for its opening).
bool IsOpen(qint32 userID);
// Closes the key and clears its memory; an opening under way is dropped.
void Wipe();

// Runs on the worker thread before each drawing of a key that BeginOpen
// leaves to be drawn from then on, so that a test can hold one back; none
// by default.
void SetDrawingGate(std::function<void()> gate);

// How a stored Info reads.
enum class Reading { Clear, Null, Locked, Damaged };
struct Opened {
    Reading state = Reading::Null;
    QString text;
};
// Reads a stored Info of the account (Null stays Null).
Opened Read(qint32 userID, const db::Value& stored);
// Clears the characters of a text read from the safe once it has been used
// (the text is left empty).
void WipeText(QString& text);
// The stored form of a secret text of the account; throws when its key is
// not open.
db::Value Seal(qint32 userID, const QString& text);

// Gives the account a new password or failsafe answer: the new hash in
// USERS and the new wrap in SAFE_KEYS in one transaction; stored entries
// are not touched. Needs the account's key open. False when nothing was
// changed (the old secret still works). When the account is the one logged
// in, its security options then hold the new stored form as well.
bool ChangeSecret(db::Database& database, qint32 userID, Secret kind, const QString& newSecret);

// The cost limits of the key drawn from a secret.
struct Limits {
    unsigned long long ops;
    size_t mem;
};
Limits DefaultLimits();

} // namespace SafeKey
