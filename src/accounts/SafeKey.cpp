#include "accounts/SafeKey.h"

#include "accounts/AccountSecret.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <sodium.h>
#include <stdexcept>

namespace SafeKey {

namespace {

constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
const QLatin1String kVersion("v1:");

void ready()
{
    static const bool initialised = sodium_init() >= 0;
    if (!initialised) throw std::runtime_error("The cryptography library could not start.");
}

// A key in guarded memory, cleared when it goes.
class GuardedKey {
public:
    GuardedKey()
    {
        ready();
        bytes_ = static_cast<unsigned char*>(sodium_malloc(kKeyBytes));
        if (!bytes_) throw std::runtime_error("Out of memory for the safe's key.");
    }
    ~GuardedKey() { sodium_free(bytes_); }
    GuardedKey(const GuardedKey&) = delete;
    GuardedKey& operator=(const GuardedKey&) = delete;
    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }

private:
    unsigned char* bytes_ = nullptr;
};

struct OpenKey {
    qint32 userID = 0;
    std::unique_ptr<GuardedKey> key;
};

OpenKey& current()
{
    static OpenKey open;
    return open;
}

// Encrypts the `size` bytes at `plain` under `key` with `ad`: nonce
// followed by the ciphertext. The clear bytes are read where they are, so a
// key sealed under another never leaves its guarded memory.
QByteArray seal(const unsigned char* key, const unsigned char* plain, size_t size, const QByteArray& ad)
{
    QByteArray out(static_cast<qsizetype>(kNonceBytes + size + kTagBytes), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, plain,
                                               static_cast<unsigned long long>(size),
                                               reinterpret_cast<const unsigned char*>(ad.constData()),
                                               static_cast<unsigned long long>(ad.size()), nullptr, nonce, key);
    return out;
}

// Opens `box` (nonce and ciphertext) into `plain`, which must have room for
// the clear bytes; false when it is not what was sealed with that key and ad.
bool open(const unsigned char* key, const QByteArray& box, const QByteArray& ad, unsigned char* plain,
          size_t* plainSize)
{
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

QByteArray infoAd(qint32 userID) { return QByteArrayLiteral("HBox.Info:") + QByteArray::number(userID); }

QByteArray wrapAd(qint32 userID, Secret kind)
{
    return QByteArrayLiteral("SAFE_KEYS:") + QByteArray::number(userID) + ':' +
           QByteArray::number(static_cast<int>(kind));
}

// The key drawn from a secret with the given salt and limits.
std::unique_ptr<GuardedKey> derive(const QString& secret, const QByteArray& salt, Limits limits)
{
    if (static_cast<size_t>(salt.size()) != crypto_pwhash_SALTBYTES) return nullptr;
    auto key = std::make_unique<GuardedKey>();
    QByteArray bytes = secret.toUtf8();
    const int rc = crypto_pwhash(key->data(), kKeyBytes, bytes.constData(),
                                 static_cast<unsigned long long>(bytes.size()),
                                 reinterpret_cast<const unsigned char*>(salt.constData()), limits.ops, limits.mem,
                                 crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    if (rc != 0) return nullptr;
    return key;
}

// Writes the wrap of `key` under `secret` for that account and kind.
void storeWrap(db::Database& database, qint32 userID, Secret kind, const QString& secret, const GuardedKey& key)
{
    const Limits limits = DefaultLimits();
    QByteArray salt(static_cast<qsizetype>(crypto_pwhash_SALTBYTES), Qt::Uninitialized);
    randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    const std::unique_ptr<GuardedKey> wrapping = derive(secret, salt, limits);
    if (!wrapping) throw std::runtime_error("Out of memory while protecting the safe's key.");
    const QByteArray wrapped = seal(wrapping->data(), key.data(), kKeyBytes, wrapAd(userID, kind));
    database.execute(QStringLiteral("INSERT OR REPLACE INTO SAFE_KEYS (UserID, Kind, Salt, OpsLimit, MemLimit, "
                                    "Wrapped) VALUES (?, ?, ?, ?, ?, ?)"),
                     {static_cast<qint64>(userID), static_cast<int>(kind), QString::fromLatin1(salt.toBase64()),
                      static_cast<qint64>(limits.ops), static_cast<qint64>(limits.mem),
                      QString::fromLatin1(wrapped.toBase64())});
}

// The account's key unwrapped from its row of that kind; null when there is
// no such row or the secret does not open it.
std::unique_ptr<GuardedKey> unwrap(db::Database& database, qint32 userID, Secret kind, const QString& secret)
{
    auto rows = database.openRecordset(QStringLiteral("SELECT Salt, OpsLimit, MemLimit, Wrapped FROM SAFE_KEYS "
                                                      "WHERE UserID = ? AND Kind = ?"),
                                       db::RecordsetKind::Snapshot,
                                       {static_cast<qint64>(userID), static_cast<int>(kind)});
    if (!rows || rows->IsEOF()) return nullptr;
    const QByteArray salt = QByteArray::fromBase64(rows->Fields(QStringLiteral("Salt")).asText().toLatin1());
    const qint64 ops = rows->Fields(QStringLiteral("OpsLimit")).toLong();
    const qint64 mem = rows->Fields(QStringLiteral("MemLimit")).toLong();
    const QByteArray box = QByteArray::fromBase64(rows->Fields(QStringLiteral("Wrapped")).asText().toLatin1());
    // Limits out of the library's range are a damaged row.
    if (ops < static_cast<qint64>(crypto_pwhash_OPSLIMIT_MIN) ||
        mem < static_cast<qint64>(crypto_pwhash_MEMLIMIT_MIN) ||
        static_cast<quint64>(ops) > crypto_pwhash_OPSLIMIT_MAX ||
        static_cast<quint64>(mem) > crypto_pwhash_MEMLIMIT_MAX)
        return nullptr;
    const std::unique_ptr<GuardedKey> wrapping =
        derive(secret, salt, {static_cast<unsigned long long>(ops), static_cast<size_t>(mem)});
    if (!wrapping) return nullptr;
    if (static_cast<size_t>(box.size()) != kNonceBytes + kKeyBytes + kTagBytes) return nullptr;
    auto key = std::make_unique<GuardedKey>();
    size_t size = 0;
    if (!open(wrapping->data(), box, wrapAd(userID, kind), key->data(), &size) || size != kKeyBytes) return nullptr;
    return key;
}

bool holdsSafeDetails(db::Database& database, qint32 userID)
{
    return !database.scalar(QStringLiteral("SELECT 1 FROM HBox WHERE UserID = ? AND Info IS NOT NULL LIMIT 1"),
                            {static_cast<qint64>(userID)})
                .isNull();
}

void keep(qint32 userID, std::unique_ptr<GuardedKey> key)
{
    current().key = std::move(key);
    current().userID = userID;
}

} // namespace

Limits DefaultLimits() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

void EnsureTable(db::Database& database)
{
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS SAFE_KEYS (UserID INTEGER NOT NULL, Kind INTEGER NOT "
                                    "NULL, Salt TEXT NOT NULL, OpsLimit INTEGER NOT NULL, MemLimit INTEGER NOT NULL, "
                                    "Wrapped TEXT NOT NULL, PRIMARY KEY (UserID, Kind))"));
}

void Create(db::Database& database, qint32 userID, const QString& password, const QString& answer)
{
    ready();
    EnsureTable(database);
    auto key = std::make_unique<GuardedKey>();
    crypto_aead_xchacha20poly1305_ietf_keygen(key->data());
    database.execute(QStringLiteral("DELETE FROM SAFE_KEYS WHERE UserID = ?"), {static_cast<qint64>(userID)});
    storeWrap(database, userID, Secret::Password, password, *key);
    if (!answer.isEmpty()) storeWrap(database, userID, Secret::Answer, answer, *key);
    keep(userID, std::move(key));
}

bool Open(db::Database& database, qint32 userID, Secret kind, const QString& secret)
{
    Wipe();
    ready();
    EnsureTable(database);
    if (std::unique_ptr<GuardedKey> key = unwrap(database, userID, kind, secret)) {
        keep(userID, std::move(key));
        return true;
    }
    // A key that does not open is never replaced, nor is the copy of the
    // other secret: the key is made only for an account that has no copy of
    // it at all and no stored detail that would be lost to a new one. A
    // missing copy is made from the open key when its secret is next set.
    const bool anyCopy = !database
                              .scalar(QStringLiteral("SELECT 1 FROM SAFE_KEYS WHERE UserID = ? LIMIT 1"),
                                      {static_cast<qint64>(userID)})
                              .isNull();
    if (anyCopy || holdsSafeDetails(database, userID)) return false;
    db::Transaction transaction(database);
    auto key = std::make_unique<GuardedKey>();
    crypto_aead_xchacha20poly1305_ietf_keygen(key->data());
    storeWrap(database, userID, kind, secret, *key);
    transaction.commit();
    keep(userID, std::move(key));
    return true;
}

bool IsOpen(qint32 userID) { return current().key && current().userID == userID; }

void Wipe()
{
    current().key.reset();
    current().userID = 0;
}

Opened Read(qint32 userID, const db::Value& stored)
{
    if (stored.isNull()) return {Reading::Null, QString()};
    if (!IsOpen(userID)) return {Reading::Locked, QString()};
    const QString text = stored.asText();
    if (!text.startsWith(kVersion)) return {Reading::Damaged, QString()};
    const QByteArray box = QByteArray::fromBase64(text.mid(kVersion.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (static_cast<size_t>(box.size()) < kNonceBytes + kTagBytes) return {Reading::Damaged, QString()};
    const size_t room = static_cast<size_t>(box.size()) - kNonceBytes - kTagBytes;
    QByteArray plain(static_cast<qsizetype>(room), Qt::Uninitialized);
    size_t size = 0;
    if (!open(current().key->data(), box, infoAd(userID), reinterpret_cast<unsigned char*>(plain.data()), &size))
        return {Reading::Damaged, QString()};
    Opened result{Reading::Clear, QString::fromUtf8(plain.constData(), static_cast<qsizetype>(size))};
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return result;
}

void WipeText(QString& text)
{
    // Only a copy of its own may be cleared: a shared buffer is another
    // holder's too.
    if (!text.isDetached()) {
        text = QString();
        return;
    }
    sodium_memzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

db::Value Seal(qint32 userID, const QString& text)
{
    if (!IsOpen(userID)) throw std::runtime_error("The safe is locked.");
    QByteArray plain = text.toUtf8();
    const QByteArray box = seal(current().key->data(), reinterpret_cast<const unsigned char*>(plain.constData()),
                                static_cast<size_t>(plain.size()), infoAd(userID));
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return db::Value(kVersion + QString::fromLatin1(box.toBase64()));
}

bool ChangeSecret(db::Database& database, qint32 userID, Secret kind, const QString& newSecret)
{
    if (!IsOpen(userID)) return false;
    try {
        EnsureTable(database);
        db::Transaction transaction(database);
        const QString column = kind == Secret::Password ? QStringLiteral("Password") : QStringLiteral("FailSafeAnswer");
        const QString stored = AccountSecret::Hash(newSecret);
        database.execute(QStringLiteral("UPDATE USERS SET %1 = ? WHERE UserID = ?").arg(column),
                         {stored, static_cast<qint64>(userID)});
        if (database.changes() != 1) return false;
        if (kind == Secret::Answer && newSecret.isEmpty())
            database.execute(QStringLiteral("DELETE FROM SAFE_KEYS WHERE UserID = ? AND Kind = ?"),
                             {static_cast<qint64>(userID), static_cast<int>(kind)});
        else
            storeWrap(database, userID, kind, newSecret, *current().key);
        transaction.commit();
        // The logged-in account's options hold the stored form too, and the
        // log-out writes them back: they must hold the new one.
        if (gSecurityOptions && gUserOptions && gUserOptions->UserID() == userID) {
            if (kind == Secret::Password)
                gSecurityOptions->Password(stored);
            else
                gSecurityOptions->FailSafeAnswer(stored);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace SafeKey
