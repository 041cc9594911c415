#pragma once

#include <QByteArray>
#include <QString>

namespace db {

// The engine derives each connection's key from its password with tens of
// thousands of rounds of hashing, once per connection. The key is derived
// here instead, the way the engine does, once per file and password, and
// kept for the process's later connections to that file, which then open
// at once (the search's readers open several at a time).
namespace DerivedKeys {

// The bytes of a file's start that the key is derived from.
inline constexpr int kSaltBytes = 16;

// The raw key form ("x'…'") of `password`'s key for the encrypted file that
// begins with `fileStart` (its first kSaltBytes bytes), for sqlite3_key;
// empty when there is none to give: no salt in the file yet (empty, short or
// not encrypted), a password that is a raw key already, or a key that did
// not open the file before. The caller reads the bytes through the
// connection it keys: a descriptor of the file opened and closed beside the
// engine's would drop every lock the process holds on the file.
QByteArray rawKeyFor(const QByteArray& fileStart, const QByteArray& password);

// The raw key given for this file and password did not open it: the
// password itself is used for it from now on.
void refuse(const QByteArray& fileStart, const QByteArray& password);

} // namespace DerivedKeys

} // namespace db
