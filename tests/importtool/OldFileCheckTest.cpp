#include "ImportFixture.h"

#include "core/frmProgress.h"
#include "importtool/OldFileCheck.h"
#include "importtool/clsLedg97.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QScreen>
#include <functional>
#include <memory>

using oldfiles::Ledg97;

namespace {

QByteArray readAll(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// The definition pages of the user tables, in the order they were added
// (the writer puts the two system tables' definitions first).
QList<qsizetype> userTableDefinitions(const QByteArray& file, int pageSize)
{
    QList<qsizetype> pages;
    for (qsizetype at = pageSize; at + pageSize <= file.size(); at += pageSize)
        if (file.at(at) == 0x02 && file.at(at + 1) == 0x01) pages << at;
    return pages.mid(2);
}

// A two-user edition-97 file whose first table counts more rows than it
// holds and whose users' table has one damaged byte in its definition.
QByteArray damagedFile(const QString& path, mdb::JetVersion version, bool diariesFirst)
{
    Ledg97 file;
    file.options.version = version;
    file.diariesFirst = diariesFirst;
    file.addUser(1, QStringLiteral("Olga"));
    file.addUser(2, QStringLiteral("Petr"));
    file.write(path);
    QByteArray bytes = readAll(path);
    const bool jet3 = version == mdb::JetVersion::Jet3;
    const int pageSize = jet3 ? 2048 : 4096;
    const QList<qsizetype> definitions = userTableDefinitions(bytes, pageSize);
    // Diaries first: Olga, Petr, then DiaryManager.
    const qsizetype first = definitions.at(0);
    const qsizetype manager = definitions.at(diariesFirst ? 2 : 0);
    const qsizetype rowCount = first + (jet3 ? 12 : 16);
    bytes[rowCount] = static_cast<char>(bytes.at(rowCount) + 5);
    bytes[manager + 55] = static_cast<char>(0xff);
    return bytes;
}

// Runs `look` on every pass a waiting loop makes through the event queue
// until the guard goes.
class EachPass {
public:
    explicit EachPass(std::function<void()> look) : active_(std::make_shared<bool>(true))
    {
        post(std::make_shared<std::function<void()>>(std::move(look)), active_);
    }
    ~EachPass() { *active_ = false; }

private:
    static void post(std::shared_ptr<std::function<void()>> look, std::shared_ptr<bool> active)
    {
        QMetaObject::invokeMethod(
            qApp,
            [look, active] {
                if (!*active) return;
                (*look)();
                post(look, active);
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<bool> active_;
};

} // namespace

class OldFileCheckTest : public ImportFixture {};

// A file that brings the reading library down is refused with nothing
// written, whichever table the damage is in and whatever the catalogue's
// order; the tool itself goes on.
TEST_F(OldFileCheckTest, DamagedFileIsRefusedWhateverTheTableOrder)
{
    struct Case {
        const char* name;
        mdb::JetVersion version;
        bool diariesFirst;
    };
    const Case cases[] = {
        {"Jet 4, diaries first", mdb::JetVersion::Jet4, true},
        {"Jet 3, diaries first", mdb::JetVersion::Jet3, true},
        {"Jet 4, users first", mdb::JetVersion::Jet4, false},
        {"Jet 3, users first", mdb::JetVersion::Jet3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        const QString path = oldFile(QStringLiteral("Ledg.97"));
        writeAll(path, damagedFile(path, c.version, c.diariesFirst));
        clsLedg97 reader;
        EXPECT_EQ(run(reader, path), ImportOutcome::Refused);
        EXPECT_EQ(accounts(), 0);
        EXPECT_EQ(accountFolders(), 0);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("damaged")))
            << hook_.messages.front().prompt.toStdString();
        EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("Nothing has been imported.")));
    }
}

// What the check process reports: each table read to its end, a table
// with a read error, a file that is no database, a process that dies and
// one that cannot be started.
TEST_F(OldFileCheckTest, ReportsWhatTheCheckProcessFound)
{
    Ledg97 good;
    good.addUser(1, QStringLiteral("Olga"));
    const QString goodPath = oldFile(QStringLiteral("good.97"));
    good.write(goodPath);

    // The users' table counts more rows than it holds.
    const QString shortPath = oldFile(QStringLiteral("short.97"));
    QByteArray bytes = readAll(goodPath);
    bytes[userTableDefinitions(bytes, 4096).at(0) + 16] = 9;
    writeAll(shortPath, bytes);

    const QString textPath = oldFile(QStringLiteral("letter.97"));
    writeAll(textPath, QByteArray("Not a database.\n").repeated(300));

    const QString dying = oldFile(QStringLiteral("dying.sh"));
    writeAll(dying, "#!/bin/sh\necho 'tables 1'\necho 'table DiaryManager'\nkill -SEGV $$\n");
    QFile::setPermissions(dying, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    using State = OldFileCheck::State;
    struct Case {
        const char* name;
        QString program;
        QString path;
        State state;
        QSet<QString> damaged;
        QString stoppedIn;
    };
    const QString plume = QStringLiteral(QUILLORY_PLUMEIMPORT);
    const Case cases[] = {
        {"clean", plume, goodPath, State::Clean, {}, {}},
        {"a table with a read error", plume, shortPath, State::Clean, {QStringLiteral("DiaryManager")}, {}},
        {"not a database", plume, textPath, State::Unreadable, {}, {}},
        {"the process dies", dying, goodPath, State::Crashed, {}, QStringLiteral("DiaryManager")},
        {"no such program", oldFile(QStringLiteral("nowhere/plumeimport")), goodPath, State::NotRun, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldFileCheck::instance().setProgram(c.program);
        const OldFileCheck::Report report = OldFileCheck::instance().run(c.path);
        EXPECT_EQ(report.state, c.state);
        EXPECT_EQ(report.damaged, c.damaged);
        EXPECT_EQ(report.stoppedIn, c.stoppedIn);
        EXPECT_FALSE(OldFileCheck::instance().isRunning());
        if (c.state == State::Clean) {
            EXPECT_EQ(report.tables, (QStringList{QStringLiteral("DiaryManager"), QStringLiteral("GoalManager"),
                                                  QStringLiteral("PersonalInfo"), QStringLiteral("PublicDiary"),
                                                  QStringLiteral("UserDefined"), QStringLiteral("Hoardbox"),
                                                  QStringLiteral("Olga")}));
        }
        if (c.state == State::NotRun) {
            EXPECT_FALSE(report.reason.isEmpty());
        }
    }

    // An import goes ahead only after a check that ran: without one the
    // file is refused.
    hook_.messages.clear();
    OldFileCheck::instance().setProgram(oldFile(QStringLiteral("nowhere/plumeimport")));
    clsLedg97 reader;
    EXPECT_EQ(run(reader, goodPath), ImportOutcome::Refused);
    EXPECT_EQ(accounts(), 0);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("could not be checked")));
}

// The check's progress window names the file it checks. On a small screen
// at the desktop's usual font, a long file name is shortened in the middle
// and the window stays whole on the screen, at its own width.
TEST_F(OldFileCheckTest, ProgressWindowWithALongFileNameStaysOnTheScreen)
{
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(screen.width(), 800) << "the test screen is a small one";

    Ledg97 file;
    file.addUser(1, QStringLiteral("Olga"));
    file.addUser(2, QStringLiteral("Petr"));
    const QString name = QStringLiteral("Diary32 of the whole family, kept from our first winter in the old "
                                        "house on the hill until the year we all moved away.mdb");
    ASSERT_GT(name.size(), 118);
    const QString path = oldFile(name);
    file.write(path);

    struct Seen {
        QRect frame;
        QString text;
        QString shown;
    };
    std::vector<Seen> seen;
    OldFileCheck::Report report;
    {
        EachPass look([&] {
            frmProgress* progress = ui::loadedInstance<frmProgress>();
            if (progress && progress->isVisible())
                seen.push_back({progress->frameGeometry(), progress->lblMessage->text(),
                                progress->lblMessage->shownText()});
        });
        report = OldFileCheck::instance().run(path);
    }
    QApplication::setFont(before);

    EXPECT_EQ(report.state, OldFileCheck::State::Clean);
    ASSERT_FALSE(seen.empty()) << "the progress window was shown";
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.shown.toStdString());
        EXPECT_TRUE(screen.contains(s.frame)) << s.frame.x() << "," << s.frame.y() << " " << s.frame.width() << "x"
                                              << s.frame.height();
        EXPECT_LE(s.frame.width(), ui::twips(4800) + 40) << "the window keeps its width";
        EXPECT_EQ(s.text, QStringLiteral("Checking \"%1\"...").arg(name));
        EXPECT_TRUE(s.shown.startsWith(QStringLiteral("Checking \"Diary32")));
        EXPECT_TRUE(s.shown.endsWith(QStringLiteral("away.mdb\"...")));
        EXPECT_TRUE(s.shown.contains(QChar(0x2026)));
    }
}
