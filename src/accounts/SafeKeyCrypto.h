#pragma once

#include "accounts/SafeKey.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The cryptography under the safe's key: guarded memory, the key drawn from
// a secret, and the sealed boxes. Nothing here knows where keys are kept.
namespace SafeKeyCrypto {

// Starts the cryptography library; throws when it cannot start.
void ready();

// Bytes in guarded memory (locked, fenced, cleared when they go).
class GuardedBytes {
public:
    explicit GuardedBytes(size_t size);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }
    size_t size() const { return size_; }

private:
    size_t size_ = 0;
    unsigned char* bytes_ = nullptr;
};

// The size of a key.
size_t keyBytes();
// A key's room in guarded memory (not yet filled).
std::unique_ptr<GuardedBytes> newKey();
// A fresh random key.
std::unique_ptr<GuardedBytes> randomKey();
// The UTF-8 bytes of a secret in guarded memory; the passing copy is cleared.
std::unique_ptr<GuardedBytes> guardedUtf8(const QString& secret);

// The key drawn from a secret with the given salt and limits; null when the
// salt is not a salt or the memory is not there.
std::unique_ptr<GuardedBytes> draw(const GuardedBytes& secret, const QByteArray& salt, SafeKey::Limits limits);

// Encrypts the `size` bytes at `plain` under `key` with `ad`: nonce
// followed by the ciphertext. The clear bytes are read where they are, so a
// key sealed under another never leaves its guarded memory.
QByteArray seal(const unsigned char* key, const unsigned char* plain, size_t size, const QByteArray& ad);

// Opens `box` (nonce and ciphertext) into `plain`, which must have room for
// the clear bytes; false when it is not what was sealed with that key and ad.
bool open(const unsigned char* key, const QByteArray& box, const QByteArray& ad, unsigned char* plain,
          size_t* plainSize);

// The room a box needs beyond its clear bytes.
size_t boxOverhead();

} // namespace SafeKeyCrypto
