/*
 * Wraps libsodium for the safe: guarded buffers hold secrets and keys, a password hash turns a
 * secret into a wrapping key, and an authenticated cipher seals and opens boxes. SafeKey wraps its
 * random key by passing a secret through guardedUtf8, draw and seal in turn; its stored texts use
 * the same seal and open.
 */
#include "accounts/SafeKeyCrypto.h"

#include <sodium.h>
#include <algorithm>
#include <stdexcept>

namespace SafeKeyCrypto {

namespace {

constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

} // namespace

void ready()
{
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure. The static runs it once, even when threads arrive together.
    static const bool initialised = sodium_init() >= 0;
    if (!initialised) throw std::runtime_error("The cryptography library could not start.");
}

GuardedBytes::GuardedBytes(size_t size) : size_(size)
{
    ready();
    // An empty secret still gets one byte, while size() goes on reporting 0.
    bytes_ = static_cast<unsigned char*>(sodium_malloc(std::max<size_t>(size, 1)));
    if (!bytes_) throw std::runtime_error("Out of memory for the safe's key.");
}

GuardedBytes::~GuardedBytes() { sodium_free(bytes_); }

size_t keyBytes() { return kKeyBytes; }

std::unique_ptr<GuardedBytes> newKey() { return std::make_unique<GuardedBytes>(kKeyBytes); }

std::unique_ptr<GuardedBytes> randomKey()
{
    auto key = newKey();
    crypto_aead_xchacha20poly1305_ietf_keygen(key->data());
    return key;
}

std::unique_ptr<GuardedBytes> guardedUtf8(const QString& secret)
{
    QByteArray bytes = secret.toUtf8();
    auto guarded = std::make_unique<GuardedBytes>(static_cast<size_t>(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), reinterpret_cast<char*>(guarded->data()));
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return guarded;
}

std::unique_ptr<GuardedBytes> draw(const GuardedBytes& secret, const QByteArray& salt, SafeKey::Limits limits)
{
    // crypto_pwhash is given no salt length and reads exactly crypto_pwhash_SALTBYTES bytes, so a
    // shorter salt would be read past its end.
    if (static_cast<size_t>(salt.size()) != crypto_pwhash_SALTBYTES) return nullptr;
    auto key = newKey();
    // The algorithm is not stored in SAFE_KEYS beside the limits: under another one, existing
    // wraps would no longer open.
    const int rc = crypto_pwhash(key->data(), kKeyBytes, reinterpret_cast<const char*>(secret.data()),
                                 static_cast<unsigned long long>(secret.size()),
                                 reinterpret_cast<const unsigned char*>(salt.constData()), limits.ops, limits.mem,
                                 crypto_pwhash_ALG_ARGON2ID13);
    if (rc != 0) return nullptr;
    return key;
}

QByteArray seal(const unsigned char* key, const unsigned char* plain, size_t size, const QByteArray& ad)
{
    // 24 bytes of nonce, the ciphertext, then a 16-byte tag: a 32-byte key gives a 72-byte box,
    // the size storedWrap insists on.
    QByteArray out(static_cast<qsizetype>(kNonceBytes + size + kTagBytes), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // Each box needs a fresh nonce; repeating one under the same key would break the encryption.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, plain,
                                               static_cast<unsigned long long>(size),
                                               reinterpret_cast<const unsigned char*>(ad.constData()),
                                               static_cast<unsigned long long>(ad.size()), nullptr, nonce, key);
    return out;
}

bool open(const unsigned char* key, const QByteArray& box, const QByteArray& ad, unsigned char* plain,
          size_t* plainSize)
{
    // Keeps the length passed below from wrapping around. A box of exactly 40 bytes passes: it
    // holds an empty text.
    if (static_cast<size_t>(box.size()) < kNonceBytes + kTagBytes) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    unsigned long long written = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        plain, &written, nullptr, nonce + kNonceBytes, static_cast<unsigned long long>(box.size()) - kNonceBytes,
        reinterpret_cast<const unsigned char*>(ad.constData()), static_cast<unsigned long long>(ad.size()), nonce,
        key);
    if (plainSize) *plainSize = static_cast<size_t>(written);
    return rc == 0;
}

size_t boxOverhead() { return kNonceBytes + kTagBytes; }

} // namespace SafeKeyCrypto
