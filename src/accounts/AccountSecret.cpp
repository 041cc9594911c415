/*
 * Turns a secret into a libsodium password hash for storing, and checks typed text against such a
 * hash. Both ways start the library first, except that an empty secret or stored form is settled
 * without it.
 */
#include "accounts/AccountSecret.h"

#include <sodium.h>
#include <stdexcept>

namespace AccountSecret {

namespace {

void ready()
{
    // sodium_init gives 1 when the library is already started, so only a negative result is a
    // failure.
    static const bool initialised = sodium_init() >= 0;
    if (!initialised) throw std::runtime_error("The cryptography library could not start.");
}

// Clears the UTF-8 copy of a secret once it has been used.
void wipe(QByteArray& bytes) { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }

} // namespace

QString Hash(const QString& secret)
{
    if (secret.isEmpty()) return QString(QLatin1String(""));
    ready();
    QByteArray bytes = secret.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The output string carries its own salt and limits, so equal secrets give different strings:
    // compare with Verify, not with ==.
    const int rc = crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Comes before the check, so the throw cannot skip it.
    wipe(bytes);
    if (rc != 0) throw std::runtime_error("Out of memory while protecting a password.");
    return QString::fromLatin1(out);
}

bool Verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty()) return typed.isEmpty();
    ready();
    const QByteArray hash = stored.toLatin1();
    QByteArray bytes = typed.toUtf8();
    const bool right =
        crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
    wipe(bytes);
    return right;
}

bool IsSet(const QString& stored) { return !stored.isEmpty(); }

} // namespace AccountSecret
