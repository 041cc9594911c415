#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using mdb::JetColumn;
using mdb::JetVersion;

namespace {

enum Outcome { ReadAll = 0, CleanError = 2, OtherException = 3, NoTablesLeft = 4, Crashed = 100 };

// Opens and reads every table in a child process, so a crash inside libmdb
// shows as an outcome instead of ending the tests.
Outcome readInChild(const QString& path)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = ReadAll;
        try {
            auto db = mdb::MdbDatabase::open(path);
            if (db->tables().isEmpty()) code = NoTablesLeft;
            for (const QString& name : db->tables()) {
                auto t = db->table(name);
                while (t->next()) {}
            }
        } catch (const mdb::ReadError&) {
            code = CleanError;
        } catch (...) {
            code = OtherException;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return Crashed;
    return Outcome(WEXITSTATUS(status));
}

void writeSample(const QString& path, JetVersion version)
{
    mdb::JetOptions o;
    o.version = version;
    mdb::JetWriter w(path, o);
    w.addTable(QStringLiteral("Days"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::text(QStringLiteral("Title"), 40),
                                        JetColumn::memo(QStringLiteral("Entry"))});
    for (int i = 0; i < 400; ++i) w.addRow({i, QStringLiteral("Title %1").arg(i), QString(20 * (i % 50), QLatin1Char('m'))});
    w.finish();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Damage {
    const char* label;
    std::function<QByteArray(const QByteArray& good, int pageSize)> apply;
    Outcome expected;
};

QByteArray noise(int length, quint32 seed, int)
{
    QRandomGenerator g(seed);
    QByteArray b(length, '\0');
    for (char& c : b) c = char(g.bounded(256));
    return b;
}

const Damage kDamages[] = {
    {"NotAJetFile", [](const QByteArray&, int) { return QByteArray("Just some text, not a database.\n").repeated(500); }, CleanError},
    {"LaterAccessFormat", [](const QByteArray& g, int) {
         QByteArray b = g;
         b[0x14] = 0x02;
         return b;
     }, CleanError},
    {"Empty", [](const QByteArray&, int) { return QByteArray(); }, CleanError},
    {"CutInsideTheHeaderPages", [](const QByteArray& g, int ps) { return g.left(ps + ps / 3); }, CleanError},
    {"CutMidPage", [](const QByteArray& g, int ps) { return g.left(g.size() / 2 / ps * ps + 100); }, CleanError},
    {"CatalogDefinitionOverwritten", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         b.replace(2 * ps, ps, noise(ps, 7, ps));
         b[2 * ps] = 0x11;
         return b;
     }, CleanError},
    // The catalog's rows are written last: cut off or overwritten, the file
    // shows no tables at all.
    {"CutAtAPageBoundary", [](const QByteArray& g, int ps) { return g.left(g.size() / 2 / ps * ps); }, NoTablesLeft},
    {"BodyOverwrittenWithNoise", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         b.replace(4 * ps, b.size() - 4 * ps, noise(int(b.size()) - 4 * ps, 11, ps));
         return b;
     }, NoTablesLeft},
    {"BodyOverwrittenWithOnes", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         b.replace(4 * ps, b.size() - 4 * ps, QByteArray(int(b.size()) - 4 * ps, '\xff'));
         return b;
     }, NoTablesLeft},
    // The user table's pages (definition at page 4, the catalog's rows on
    // the last page) overwritten while the catalog stays whole.
    {"TableDefinitionOverwritten", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         b.replace(4 * ps + 8, ps - 8, noise(ps - 8, 5, ps));
         return b;
     }, CleanError},
    // The definition's pointer to the table's page map (Jet 3 at 35, Jet 4
    // at 55) sent to a row that is not there.
    {"PageMapPointerDamaged", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         b[4 * ps + (ps == 4096 ? 55 : 35)] = char(0xff);
         return b;
     }, CleanError},
    {"DataPagesOverwrittenWithNoise", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         const int pages = int(b.size()) / ps;
         for (int p = 5; p < pages - 1; ++p) {
             QByteArray page = noise(ps, quint32(p), ps);
             // still claims to be one of the table's data pages
             page.replace(0, 8, QByteArray::fromHex("0101000004000000"));
             b.replace(p * ps, ps, page);
         }
         return b;
     }, CleanError},
    {"RowOffsetsOverwritten", [](const QByteArray& g, int ps) {
         QByteArray b = g;
         const int pages = int(b.size()) / ps;
         const int header = ps == 4096 ? 14 : 10;
         for (int p = 5; p < pages - 1; ++p) b.replace(p * ps + header, 40, noise(40, quint32(p), ps));
         return b;
     }, CleanError},
};

class DamagedFile : public ::testing::TestWithParam<std::tuple<JetVersion, Damage>> {};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Combine(::testing::Values(JetVersion::Jet3, JetVersion::Jet4), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == JetVersion::Jet3 ? "Jet3_" : "Jet4_")
                                 + std::get<1>(info.param).label;
                         });

} // namespace

// Damaged and foreign files give a ReadError (or, with the catalog gone, no
// tables); none brings the reading process down.
TEST_P(DamagedFile, FailsWithoutCrashing)
{
    const auto& [version, damage] = GetParam();
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.mdb"));
    const QString bad = dir.filePath(QStringLiteral("bad.mdb"));
    writeSample(good, version);
    ASSERT_EQ(readInChild(good), ReadAll);
    const int pageSize = version == JetVersion::Jet3 ? 2048 : 4096;
    writeFile(bad, damage.apply(readFile(good), pageSize));
    const Outcome outcome = readInChild(bad);
    EXPECT_NE(outcome, Crashed) << "reading crashed";
    EXPECT_EQ(outcome, damage.expected);
}

// A memo chained over pages whose link is broken: pointing back at itself,
// past the end of the file, or at a page that holds no long values.
TEST(DamagedLongValue, BrokenChainIsAReadError)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("chain.mdb"));
    {
        mdb::JetWriter w(good);
        w.addTable(QStringLiteral("Days"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::memo(QStringLiteral("Entry"))});
        w.addRow({1, QString(10000, QLatin1Char('x'))});
        w.finish();
    }
    ASSERT_EQ(readInChild(good), ReadAll);
    const QByteArray bytes = readFile(good);
    constexpr int ps = 4096;
    // The first full link: a long-value page whose only row fills it.
    int linkPage = -1;
    for (int p = 3; p * ps < bytes.size() && linkPage < 0; ++p) {
        const QByteArray page = bytes.mid(p * ps, ps);
        if (page[0] == 0x01 && page.mid(4, 4) == "LVAL" && page[12] == 1 && uchar(page[14]) == 16 && page[15] == 0)
            linkPage = p;
    }
    ASSERT_GT(linkPage, 0);
    auto withLink = [&](quint32 pointer) {
        QByteArray b = bytes;
        for (int i = 0; i < 4; ++i) b[linkPage * ps + 16 + i] = char((pointer >> (8 * i)) & 0xff);
        return b;
    };
    const QList<std::pair<const char*, quint32>> links{
        {"itself", quint32(linkPage) << 8},
        {"past the end", quint32(bytes.size() / ps + 10) << 8},
        {"the table definition", 2u << 8},
    };
    for (const auto& [label, pointer] : links) {
        const QString bad = dir.filePath(QStringLiteral("bad.mdb"));
        writeFile(bad, withLink(pointer));
        EXPECT_EQ(readInChild(bad), CleanError) << label;
    }
}
