#include "accounts/SafeKey.h"

#include "accounts/AccountSecret.h"
#include "accounts/KeyDrawing.h"
#include "accounts/SafeKeyCrypto.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <sodium.h>
#include <future>
#include <mutex>
#include <stdexcept>

namespace SafeKey {

namespace {

using SafeKeyCrypto::GuardedBytes;
const QLatin1String kVersion("v1:");

// The open key, or the drawing that is opening it, and whose it is. Guarded
// by its mutex; the key is reached only through withKey.
struct State {
    std::mutex mutex;
    qint32 userID = 0;
    std::unique_ptr<GuardedBytes> key;
    std::shared_ptr<KeyDrawing> opening;
    std::function<void()> gate;
};

State& state()
{
    static State open;
    return open;
}

// Holds `key` (null: none) as the account's, dropping any key or opening
// there was. The caller holds the state's mutex.
void replaceLocked(State& s, qint32 userID, std::unique_ptr<GuardedBytes> key,
                   std::shared_ptr<KeyDrawing> opening = nullptr)
{
    if (s.opening) s.opening->cancel();
    s.opening = std::move(opening);
    s.key = std::move(key);
    s.userID = s.key || s.opening ? userID : 0;
}

void keep(qint32 userID, std::unique_ptr<GuardedBytes> key)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    replaceLocked(s, userID, std::move(key));
}

// The one way to the open key: waits for an opening of the account's key
// under way and takes what it drew, then runs `use` with the key (null when
// that account's key is not open) while holding the state, so no Wipe can
// take it away meanwhile. `use` must not call back into SafeKey.
template <typename Use>
auto withKey(qint32 userID, Use&& use)
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    while (s.opening && s.userID == userID) {
        const std::shared_ptr<KeyDrawing> opening = s.opening;
        lock.unlock();
        opening->wait();
        lock.lock();
        // Wiped or replaced meanwhile: what it drew is not this state's.
        if (s.opening != opening) continue;
        s.opening.reset();
        s.key = opening->take();
        if (!s.key) s.userID = 0;
    }
    const GuardedBytes* key = s.key && s.userID == userID ? s.key.get() : nullptr;
    return use(key);
}

QByteArray infoAd(qint32 userID) { return QByteArrayLiteral("HBox.Info:") + QByteArray::number(userID); }

QByteArray wrapAd(qint32 userID, Secret kind)
{
    return QByteArrayLiteral("SAFE_KEYS:") + QByteArray::number(userID) + ':' +
           QByteArray::number(static_cast<int>(kind));
}

// The wrap of `key` under `secret` for that account and kind, as stored.
struct NewWrap {
    Secret kind;
    Limits limits;
    QByteArray salt;
    QByteArray wrapped;
};

// Draws the wrap (any thread: it touches no database).
NewWrap drawWrap(qint32 userID, Secret kind, const QString& secret, const GuardedBytes& key)
{
    NewWrap wrap{kind, DefaultLimits(), QByteArray(static_cast<qsizetype>(crypto_pwhash_SALTBYTES), Qt::Uninitialized),
                 QByteArray()};
    randombytes_buf(wrap.salt.data(), static_cast<size_t>(wrap.salt.size()));
    const std::unique_ptr<GuardedBytes> wrapping =
        SafeKeyCrypto::draw(*SafeKeyCrypto::guardedUtf8(secret), wrap.salt, wrap.limits);
    if (!wrapping) throw std::runtime_error("Out of memory while protecting the safe's key.");
    wrap.wrapped = SafeKeyCrypto::seal(wrapping->data(), key.data(), key.size(), wrapAd(userID, kind));
    return wrap;
}

void writeWrap(db::Database& database, qint32 userID, const NewWrap& wrap)
{
    database.execute(QStringLiteral("INSERT OR REPLACE INTO SAFE_KEYS (UserID, Kind, Salt, OpsLimit, MemLimit, "
                                    "Wrapped) VALUES (?, ?, ?, ?, ?, ?)"),
                     {static_cast<qint64>(userID), static_cast<int>(wrap.kind), QString::fromLatin1(wrap.salt.toBase64()),
                      static_cast<qint64>(wrap.limits.ops), static_cast<qint64>(wrap.limits.mem),
                      QString::fromLatin1(wrap.wrapped.toBase64())});
}

// Writes the wrap of `key` under `secret` for that account and kind.
void storeWrap(db::Database& database, qint32 userID, Secret kind, const QString& secret, const GuardedBytes& key)
{
    writeWrap(database, userID, drawWrap(userID, kind, secret, key));
}

// The account's wrap of that kind as stored; none when there is no such row
// or it is damaged past opening.
std::optional<KeyDrawing::Wrap> storedWrap(db::Database& database, qint32 userID, Secret kind)
{
    auto rows = database.openRecordset(QStringLiteral("SELECT Salt, OpsLimit, MemLimit, Wrapped FROM SAFE_KEYS "
                                                      "WHERE UserID = ? AND Kind = ?"),
                                       db::RecordsetKind::Snapshot,
                                       {static_cast<qint64>(userID), static_cast<int>(kind)});
    if (!rows || rows->IsEOF()) return std::nullopt;
    const qint64 ops = rows->Fields(QStringLiteral("OpsLimit")).toLong();
    const qint64 mem = rows->Fields(QStringLiteral("MemLimit")).toLong();
    // Limits out of the library's range are a damaged row.
    if (ops < static_cast<qint64>(crypto_pwhash_OPSLIMIT_MIN) ||
        mem < static_cast<qint64>(crypto_pwhash_MEMLIMIT_MIN) ||
        static_cast<quint64>(ops) > crypto_pwhash_OPSLIMIT_MAX ||
        static_cast<quint64>(mem) > crypto_pwhash_MEMLIMIT_MAX)
        return std::nullopt;
    KeyDrawing::Wrap wrap;
    wrap.salt = QByteArray::fromBase64(rows->Fields(QStringLiteral("Salt")).asText().toLatin1());
    wrap.limits = {static_cast<unsigned long long>(ops), static_cast<size_t>(mem)};
    wrap.box = QByteArray::fromBase64(rows->Fields(QStringLiteral("Wrapped")).asText().toLatin1());
    wrap.ad = wrapAd(userID, kind);
    if (static_cast<size_t>(wrap.box.size()) != SafeKeyCrypto::keyBytes() + SafeKeyCrypto::boxOverhead())
        return std::nullopt;
    return wrap;
}

bool holdsSafeDetails(db::Database& database, qint32 userID)
{
    return !database.scalar(QStringLiteral("SELECT 1 FROM HBox WHERE UserID = ? AND Info IS NOT NULL LIMIT 1"),
                            {static_cast<qint64>(userID)})
                .isNull();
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
    SafeKeyCrypto::ready();
    EnsureTable(database);
    std::unique_ptr<GuardedBytes> key = SafeKeyCrypto::randomKey();
    // The two wraps are drawn side by side, each on a core of its own.
    std::future<NewWrap> answerWrap;
    if (!answer.isEmpty())
        answerWrap = std::async(std::launch::async, [userID, &answer, &key] {
            return drawWrap(userID, Secret::Answer, answer, *key);
        });
    const NewWrap passwordWrap = drawWrap(userID, Secret::Password, password, *key);
    database.execute(QStringLiteral("DELETE FROM SAFE_KEYS WHERE UserID = ?"), {static_cast<qint64>(userID)});
    writeWrap(database, userID, passwordWrap);
    if (answerWrap.valid()) writeWrap(database, userID, answerWrap.get());
    keep(userID, std::move(key));
}

bool BeginOpen(db::Database& database, qint32 userID, Secret kind, const QString& secret)
{
    Wipe();
    SafeKeyCrypto::ready();
    EnsureTable(database);
    if (std::optional<KeyDrawing::Wrap> wrap = storedWrap(database, userID, kind)) {
        State& s = state();
        std::lock_guard lock(s.mutex);
        auto opening = std::make_shared<KeyDrawing>(std::move(*wrap), SafeKeyCrypto::guardedUtf8(secret), s.gate);
        replaceLocked(s, userID, nullptr, opening);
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
    std::unique_ptr<GuardedBytes> key = SafeKeyCrypto::randomKey();
    storeWrap(database, userID, kind, secret, *key);
    transaction.commit();
    keep(userID, std::move(key));
    return true;
}

bool Open(db::Database& database, qint32 userID, Secret kind, const QString& secret)
{
    return BeginOpen(database, userID, kind, secret) && IsOpen(userID);
}

bool IsOpen(qint32 userID)
{
    return withKey(userID, [](const GuardedBytes* key) { return key != nullptr; });
}

void Wipe()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    replaceLocked(s, 0, nullptr);
}

void StartDrawing()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.opening) s.opening->start();
}

void SetDrawingGate(std::function<void()> gate)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.gate = std::move(gate);
}

Opened Read(qint32 userID, const db::Value& stored)
{
    if (stored.isNull()) return {Reading::Null, QString()};
    return withKey(userID, [&](const GuardedBytes* key) -> Opened {
        if (!key) return {Reading::Locked, QString()};
        const QString text = stored.asText();
        if (!text.startsWith(kVersion)) return {Reading::Damaged, QString()};
        const QByteArray box = QByteArray::fromBase64(text.mid(kVersion.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (static_cast<size_t>(box.size()) < SafeKeyCrypto::boxOverhead()) return {Reading::Damaged, QString()};
        const size_t room = static_cast<size_t>(box.size()) - SafeKeyCrypto::boxOverhead();
        QByteArray plain(static_cast<qsizetype>(room), Qt::Uninitialized);
        size_t size = 0;
        if (!SafeKeyCrypto::open(key->data(), box, infoAd(userID), reinterpret_cast<unsigned char*>(plain.data()),
                                 &size))
            return {Reading::Damaged, QString()};
        Opened result{Reading::Clear, QString::fromUtf8(plain.constData(), static_cast<qsizetype>(size))};
        sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        return result;
    });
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
    return withKey(userID, [&](const GuardedBytes* key) {
        if (!key) throw std::runtime_error("The safe is locked.");
        QByteArray plain = text.toUtf8();
        const QByteArray box = SafeKeyCrypto::seal(key->data(), reinterpret_cast<const unsigned char*>(plain.constData()),
                                                   static_cast<size_t>(plain.size()), infoAd(userID));
        sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        return db::Value(kVersion + QString::fromLatin1(box.toBase64()));
    });
}

bool ChangeSecret(db::Database& database, qint32 userID, Secret kind, const QString& newSecret)
{
    try {
        return withKey(userID, [&](const GuardedBytes* key) {
            if (!key) return false;
            EnsureTable(database);
            db::Transaction transaction(database);
            const QString column =
                kind == Secret::Password ? QStringLiteral("Password") : QStringLiteral("FailSafeAnswer");
            const QString stored = AccountSecret::Hash(newSecret);
            database.execute(QStringLiteral("UPDATE USERS SET %1 = ? WHERE UserID = ?").arg(column),
                             {stored, static_cast<qint64>(userID)});
            if (database.changes() != 1) return false;
            if (kind == Secret::Answer && newSecret.isEmpty())
                database.execute(QStringLiteral("DELETE FROM SAFE_KEYS WHERE UserID = ? AND Kind = ?"),
                                 {static_cast<qint64>(userID), static_cast<int>(kind)});
            else
                storeWrap(database, userID, kind, newSecret, *key);
            transaction.commit();
            // The logged-in account's options hold the stored form too, and
            // the log-out writes them back: they must hold the new one.
            if (gSecurityOptions && gUserOptions && gUserOptions->UserID() == userID) {
                if (kind == Secret::Password)
                    gSecurityOptions->Password(stored);
                else
                    gSecurityOptions->FailSafeAnswer(stored);
            }
            return true;
        });
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace SafeKey
