#include "platform/db/DerivedKeys.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace db::DerivedKeys {

namespace {

// The engine's defaults for a file's key: PBKDF2-HMAC-SHA1 over the file's
// first 16 bytes (its salt), 64,000 rounds, a 256-bit key.
constexpr int kRounds = 64000;
constexpr int kKeyBytes = 32;

// A key kept in memory that is cleared when it goes.
struct Kept {
    QByteArray rawForm;  // empty: the derived key did not open the file
    ~Kept() { OPENSSL_cleanse(rawForm.data(), static_cast<size_t>(rawForm.size())); }
};

struct Store {
    std::mutex mutex;
    // By the file's salt and a digest of the password: no copy of the
    // password is kept, and the salt names the file wherever it is.
    QHash<QByteArray, std::shared_ptr<Kept>> keys;
};

Store& store()
{
    static Store* keys = new Store;  // lives as long as the process's connections
    return *keys;
}

QByteArray saltOf(const QByteArray& fileStart)
{
    // A plain (unencrypted) file starts with its format's name, not a salt.
    if (fileStart.size() != kSaltBytes || fileStart.startsWith("SQLite format 3")) return {};
    return fileStart;
}

QByteArray entryName(const QByteArray& salt, const QByteArray& password)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(password.constData(), static_cast<size_t>(password.size()), digest, &size, EVP_sha256(), nullptr))
        return {};
    return salt + QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size));
}

// The forms the engine takes as a raw key rather than a password.
bool isRawForm(const QByteArray& password)
{
    return password.size() >= 3 && (password.startsWith("x'") || password.startsWith("X'")) &&
           password.endsWith('\'');
}

} // namespace

QByteArray rawKeyFor(const QByteArray& fileStart, const QByteArray& password)
{
    if (password.isEmpty() || isRawForm(password)) return {};
    const QByteArray salt = saltOf(fileStart);
    if (salt.isEmpty()) return {};
    const QByteArray name = entryName(salt, password);
    if (name.isEmpty()) return {};
    Store& keys = store();
    // Held while deriving: connections opening together derive it once.
    std::lock_guard<std::mutex> lock(keys.mutex);
    if (const auto found = keys.keys.constFind(name); found != keys.keys.cend()) return (*found)->rawForm;
    unsigned char key[kKeyBytes];
    if (!PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()), kSaltBytes, kRounds, EVP_sha1(),
                           kKeyBytes, key))
        return {};
    auto kept = std::make_shared<Kept>();
    kept->rawForm.reserve(kKeyBytes * 2 + 3);
    kept->rawForm.append("x'");
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char byte : key) {
        kept->rawForm.append(hex[byte >> 4]);
        kept->rawForm.append(hex[byte & 0x0f]);
    }
    kept->rawForm.append('\'');
    OPENSSL_cleanse(key, sizeof key);
    keys.keys.insert(name, kept);
    return kept->rawForm;
}

void refuse(const QByteArray& fileStart, const QByteArray& password)
{
    const QByteArray salt = saltOf(fileStart);
    if (salt.isEmpty()) return;
    const QByteArray name = entryName(salt, password);
    if (name.isEmpty()) return;
    Store& keys = store();
    std::lock_guard<std::mutex> lock(keys.mutex);
    keys.keys.insert(name, std::make_shared<Kept>());
}

} // namespace db::DerivedKeys
