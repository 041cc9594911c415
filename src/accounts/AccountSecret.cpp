#include "accounts/AccountSecret.h"

#include <sodium.h>
#include <stdexcept>

namespace AccountSecret {

namespace {

void ready()
{
    static const bool initialised = sodium_init() >= 0;
    if (!initialised) throw std::runtime_error("The cryptography library could not start.");
}

} // namespace

QString Hash(const QString& secret)
{
    if (secret.isEmpty()) return QString(QLatin1String(""));
    ready();
    const QByteArray bytes = secret.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Out of memory while protecting a password.");
    return QString::fromLatin1(out);
}

bool Verify(const QString& stored, const QString& typed)
{
    if (stored.isEmpty()) return typed.isEmpty();
    ready();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) ==
           0;
}

bool IsSet(const QString& stored) { return !stored.isEmpty(); }

} // namespace AccountSecret
