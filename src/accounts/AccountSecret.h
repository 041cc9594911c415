#pragma once

#include <QString>

// Account passwords and failsafe answers are kept only as salted Argon2id
// hashes. Every reader and writer of USERS.Password and
// USERS.FailSafeAnswer goes through here.
namespace AccountSecret {

// The stored form of a secret: "" for an empty secret (no password), else
// its hash.
QString Hash(const QString& secret);

// True when `typed` is the secret whose stored form is `stored`. An empty
// stored form (or none) accepts only an empty entry.
bool Verify(const QString& stored, const QString& typed);

// True when the stored form holds a secret.
bool IsSet(const QString& stored);

} // namespace AccountSecret
