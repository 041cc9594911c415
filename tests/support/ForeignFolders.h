#pragma once

#include "core/ProgramFolder.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

// Folders a user may name as the program folder that are not the program's,
// or not all of it, and what a start must leave of them as it was.
namespace ForeignFolders {

enum class Kind {
    ScriptsAndDocuments,  // a script, a shared (setgid) folder of documents, a large error.log of the user's
    PlainFile,            // a file where the folder should be
    ReadOnlyFolder,       // a folder 0555 with content
    LinkToAFolder,        // nothing but links to a folder and a file elsewhere
    Installation,         // a whole installation, the user's own files and a link beside it
    DatabaseMovedAway,    // what an installation had but its database, a pending tool-bar update among it
    DatabaseIsAFolder,    // the user's folder named quilry.dat, beside the user's Templates
    DatabaseLinksToAFolder,  // quilry.dat a link to the user's folder elsewhere, beside the user's Templates
};

struct Case {
    const char* name;
    Kind kind;
    const char* diaryTold;   // what the diary program's message says
    const char* importTold;  // what the import tool's message says; empty: nothing is told
};

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

inline const Case kCases[] = {
    {"ScriptsAndDocuments", Kind::ScriptsAndDocuments, "Could not find file", "File not found: quilry.dat"},
    {"APlainFile", Kind::PlainFile, "is not a folder", "is not a folder"},
    {"AReadOnlyFolder", Kind::ReadOnlyFolder, "Could not find file", "File not found: quilry.dat"},
    {"LinksToAFolderElsewhere", Kind::LinkToAFolder, "Could not find file", "File not found: quilry.dat"},
    {"AnInstallationWithTheUsersFiles", Kind::Installation, "", ""},
    {"AnInstallationsFolderWithoutItsDatabase", Kind::DatabaseMovedAway, "Could not find file",
     "File not found: quilry.dat"},
    {"AFolderNamedAsTheDatabase", Kind::DatabaseIsAFolder, "Could not find file", "File not found: quilry.dat"},
    {"ALinkToAFolderNamedAsTheDatabase", Kind::DatabaseLinksToAFolder, "Could not find file",
     "File not found: quilry.dat"},
};

// One entry as it is: its kind, all twelve mode bits, and a file's size and
// content (by its hash) or where a link points. Links are not followed.
inline QString describe(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("missing");
    if (S_ISLNK(info.st_mode)) return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    const QString mode = QStringLiteral("%1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (S_ISDIR(info.st_mode)) return QStringLiteral("folder ") + mode;
    QFile file(path);
    const QByteArray hash = file.open(QIODevice::ReadOnly)
                                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(12)
                                : QByteArray("unreadable");
    return QStringLiteral("file %1 %2 bytes %3").arg(mode).arg(qint64(info.st_size)).arg(QString::fromLatin1(hash));
}

// `root` (as ".") and everything in it, hidden entries and what is in its
// folders too; links are described, never entered.
inline std::map<QString, QString> listing(const QString& root)
{
    std::map<QString, QString> found;
    found[QStringLiteral(".")] = describe(root);
    struct stat info {};
    if (::lstat(QFile::encodeName(root).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        found[entry.mid(root.size() + 1)] = describe(entry);
    }
    return found;
}

inline void makeFolder(const QString& path, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    ASSERT_EQ(info.st_mode & 07777, mode) << path.toStdString();
}

inline void makeFile(const QString& path, const QByteArray& content, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

inline void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The user's own entries in the installation of Kind::Installation.
inline const QStringList kUsersEntries = {QStringLiteral("notes.txt"), QStringLiteral("tool.sh"),
                                          QStringLiteral("Photos"), QStringLiteral("Photos/cat.txt"),
                                          QStringLiteral("Spell")};

// A folder beside the program folder that links may point to: the user's,
// with a shared sub-folder.
inline void buildElsewhere(const QString& elsewhere)
{
    makeFolder(elsewhere, 0775);
    makeFile(elsewhere + QStringLiteral("/photo.txt"), "a photo", 0664);
    makeFolder(elsewhere + QStringLiteral("/inner"), 02755);
    makeFile(elsewhere + QStringLiteral("/inner/a.txt"), "inner", 0640);
}

// Builds the case's folder at `folder`; `elsewhere` is a folder beside it.
inline void build(Kind kind, const QString& folder, const QString& elsewhere)
{
    buildElsewhere(elsewhere);
    switch (kind) {
    case Kind::ScriptsAndDocuments:
        makeFolder(folder, 0755);
        makeFolder(folder + QStringLiteral("/bin"), 0755);
        makeFile(folder + QStringLiteral("/bin/run.sh"), "#!/bin/sh\necho run\n", 0755);
        makeFolder(folder + QStringLiteral("/docs"), 02775);
        makeFile(folder + QStringLiteral("/docs/shared.txt"), "for the group", 0664);
        makeFile(folder + QStringLiteral("/docs/notes.txt"), "for everybody to read", 0644);
        // A log of another program, large enough to be rotated were it the program's.
        makeFile(folder + QStringLiteral("/error.log"), QByteArray(40000, 'x'), 0644);
        break;
    case Kind::PlainFile: makeFile(folder, "not a folder\n", 0644); break;
    case Kind::ReadOnlyFolder:
        makeFolder(folder, 0755);
        makeFile(folder + QStringLiteral("/mine.txt"), "keep", 0644);
        makeFolder(folder + QStringLiteral("/kept"), 0750);
        makeFile(folder + QStringLiteral("/kept/old.txt"), "older", 0640);
        setMode(folder, 0555);
        break;
    case Kind::LinkToAFolder:
        makeFolder(folder, 0755);
        ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/shared")));
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/photo.txt"), folder + QStringLiteral("/photo.txt")));
        break;
    case Kind::Installation: {
        QString failure;
        ASSERT_TRUE(layOutProgramFolder(folder, &failure)) << failure.toStdString();
        // The program's own entries, opened up by hand or by an older version.
        setMode(folder, 0755);
        setMode(folder + QStringLiteral("/quilry.dat"), 0644);
        setMode(folder + QStringLiteral("/Bin"), 0775);
        setMode(folder + QStringLiteral("/Bin/Default/diary.tb"), 0664);
        makeFile(folder + QStringLiteral("/quilry.ini"), "[Database]\n", 0664);
        makeFile(folder + QStringLiteral("/error.log"), "old record\r\n", 0644);
        // The user's own, beside them.
        makeFile(folder + QStringLiteral("/notes.txt"), "mine", 0644);
        makeFile(folder + QStringLiteral("/tool.sh"), "#!/bin/sh\n", 0755);
        makeFolder(folder + QStringLiteral("/Photos"), 02775);
        makeFile(folder + QStringLiteral("/Photos/cat.txt"), "a cat", 0664);
        // A name the program writes, here a link to the user's folder: not followed.
        ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/Spell")));
        break;
    }
    case Kind::DatabaseMovedAway:
        // The user moved quilry.dat away; an update had left a tool-bar
        // layout for every account to take.
        makeFolder(folder, 0755);
        makeFolder(folder + QStringLiteral("/Bin/Default"), 0755);
        makeFile(folder + QStringLiteral("/Bin/Default/chgtb.dat"), "diary.tb", 0644);
        makeFile(folder + QStringLiteral("/Bin/Default/diary.tb"), "{}", 0644);
        makeFolder(folder + QStringLiteral("/Bin/1"), 0755);
        makeFile(folder + QStringLiteral("/Bin/1/diary.tb"), "{\"mine\": 1}", 0644);
        break;
    case Kind::DatabaseIsAFolder:
    case Kind::DatabaseLinksToAFolder:
        // Names the program would take for its own, none of them its.
        makeFolder(folder, 0755);
        makeFolder(folder + QStringLiteral("/Templates"), 0775);
        makeFile(folder + QStringLiteral("/Templates/letter.txt"), "Dear", 0644);
        if (kind == Kind::DatabaseIsAFolder) {
            makeFolder(folder + QStringLiteral("/quilry.dat"), 0755);
            makeFile(folder + QStringLiteral("/quilry.dat/inside.txt"), "not a database", 0644);
        } else {
            ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/quilry.dat")));
        }
        break;
    }
}

// After a start on the case's folder: what is not the program's is as it
// was (`before` and `elsewhereBefore` taken before the start), nothing was
// added to a folder that is not an installation, and in an installation
// the program's own entries are its user's alone.
inline void expectLeftAsItWas(Kind kind, const QString& folder, const std::map<QString, QString>& before,
                              const QString& elsewhere, const std::map<QString, QString>& elsewhereBefore)
{
    EXPECT_EQ(listing(elsewhere), elsewhereBefore) << "the folder the links point to was changed";
    const std::map<QString, QString> after = listing(folder);
    if (kind != Kind::Installation) {
        EXPECT_EQ(after, before);
        return;
    }
    QStringList notPrivate;
    for (const auto& [name, now] : after) {
        if (kUsersEntries.contains(name)) continue;
        const QString wanted = now.startsWith(QLatin1String("folder")) ? QStringLiteral("folder 0700")
                                                                       : QStringLiteral("file 0600");
        if (!now.startsWith(wanted)) notPrivate << name + QStringLiteral(": ") + now;
    }
    EXPECT_EQ(notPrivate, QStringList()) << "the program's own entries are open to others";
    for (const QString& name : kUsersEntries) {
        ASSERT_TRUE(before.count(name)) << name.toStdString();
        EXPECT_EQ(after.count(name) ? after.at(name) : QStringLiteral("missing"), before.at(name)) << name.toStdString();
    }
}

// Builds the case's folder at `folder`, with a folder beside it in `temp`
// that its links may point to, runs the program's start `start` on it, and
// checks what the start left of both.
inline void startOn(Kind kind, const QString& folder, const QString& temp, const std::function<void()>& start)
{
    const QString elsewhere = temp + QStringLiteral("/elsewhere");
    build(kind, folder, elsewhere);
    if (::testing::Test::HasFatalFailure()) return;
    const auto before = listing(folder);
    const auto elsewhereBefore = listing(elsewhere);
    start();
    expectLeftAsItWas(kind, folder, before, elsewhere, elsewhereBefore);
}

} // namespace ForeignFolders
