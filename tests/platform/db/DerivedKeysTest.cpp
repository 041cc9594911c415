#include "platform/db/DerivedKeys.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

const QString kKey = QStringLiteral("d3rived k\u00e9y");

// Opens `path` with the engine alone, keyed with `key` as given; true when
// it reads the file's schema.
bool engineOpens(const QString& path, const QByteArray& key, const char* setting = nullptr)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    if (setting) sqlite3_exec(handle, setting, nullptr, nullptr, nullptr);
    const bool read = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return read;
}

// The bytes of `path`'s start a key is derived from (none for a file not
// there).
QByteArray startOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(db::DerivedKeys::kSaltBytes);
}

// A keyed file made by the engine alone, with `setting` before its first write.
QString engineFile(const QTemporaryDir& temp, const char* name, const QByteArray& key, const char* setting)
{
    const QString path = temp.filePath(QString::fromLatin1(name));
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    if (setting) sqlite3_exec(handle, setting, nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "CREATE TABLE T (x); INSERT INTO T VALUES (7)", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return path;
}

TEST(DerivedKeysTest, TheKeyDerivedIsTheOneTheEngineDerivesAndOpensTheFile)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("keyed.dat"));
    // A new file has no salt yet: the engine derives its key.
    EXPECT_TRUE(db::DerivedKeys::rawKeyFor(startOf(path), kKey.toUtf8()).isEmpty());
    {
        db::Database database;
        database.open(path, kKey, db::Database::OpenMode::CreateIfMissing);
        database.execute(QStringLiteral("CREATE TABLE T (x)"));
    }
    const QByteArray start = startOf(path);
    const QByteArray raw = db::DerivedKeys::rawKeyFor(start, kKey.toUtf8());
    ASSERT_EQ(raw.size(), 67);
    EXPECT_TRUE(raw.startsWith("x'") && raw.endsWith('\''));
    EXPECT_TRUE(engineOpens(path, raw)) << "the engine opens the file with the raw key";
    EXPECT_TRUE(engineOpens(path, kKey.toUtf8()));
    EXPECT_FALSE(engineOpens(path, db::DerivedKeys::rawKeyFor(start, QByteArray("other"))));
    // Every later connection opens with it and reads and writes.
    db::Database later;
    later.open(path, kKey);
    later.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(later.scalar(QStringLiteral("SELECT count(*) FROM T")).toLong(), 1);
    // A password that is a raw key already is the engine's to read.
    EXPECT_TRUE(db::DerivedKeys::rawKeyFor(start, raw).isEmpty());
    db::Database byRawKey;
    byRawKey.open(path, QString::fromLatin1(raw));
    EXPECT_EQ(byRawKey.scalar(QStringLiteral("SELECT count(*) FROM T")).toLong(), 1);
}

// Sets the engine's default number of key rounds for the connections
// opened from now on, for as long as it lives.
class EngineRounds {
public:
    explicit EngineRounds(int rounds) { set(rounds); }
    ~EngineRounds() { set(64000); }

private:
    static void set(int rounds)
    {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle, QStringLiteral("PRAGMA cipher_default_kdf_iter = %1").arg(rounds).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
};

TEST(DerivedKeysTest, AFileKeyedOtherwiseOpensWithThePasswordAndAWrongOneStillFails)
{
    QTemporaryDir temp;
    {
        // An engine set to fewer rounds than the key derived here: the key
        // derived does not open the file, the password does.
        EngineRounds fewer(4000);
        const QString path = engineFile(temp, "fewer.dat", kKey.toUtf8(), nullptr);
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time);
            db::Database database;
            try {
                database.open(path, kKey);
            } catch (const db::Error& e) {
                FAIL() << e.description().toStdString();
            }
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT x FROM T")).toLong(), 7);
        }
        EXPECT_TRUE(db::DerivedKeys::rawKeyFor(startOf(path), kKey.toUtf8()).isEmpty()) << "the derived key is not offered again";
    }

    const QString normal = engineFile(temp, "normal.dat", kKey.toUtf8(), nullptr);
    db::Database wrong;
    try {
        wrong.open(normal, QStringLiteral("wrong"));
        ADD_FAILURE() << "a wrong password opened the file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::NotADatabase);
    }
    EXPECT_FALSE(wrong.isOpen());
    wrong.open(normal, kKey);
    EXPECT_EQ(wrong.scalar(QStringLiteral("SELECT x FROM T")).toLong(), 7);
}

} // namespace
