// No reader of the toolkit opens one of the database's files while the
// engine holds them, whoever asks it to and by whatever name: files read,
// appended to, cut, removed, renamed, copied or saved whole, pictures,
// icons and animations by their names, the type of a file by its content, a
// rich text's pictures and backgrounds, a printer's output, a file dialog
// listing the folder; nor changes one's mode or times, nor removes one with
// the folder that holds another name of it. After each, this process still
// holds its locks on the database and its shared memory, the bytes of the
// file and its log are as they were, each file is the one it was with its
// mode and times, and the connection still reads what it wrote. Nothing is
// made at the names of the database's files, there now or not: no folder,
// no rename or link onto one, however the toolkit is asked (its file
// dialog's new folder and rename among them); the user's own names beside
// them take what they did before.
#include "platform/db/Database.h"
#include "platform/ui/RichTextBox.h"
#include "support/BytesFromElsewhere.h"
#include "support/ProcessLocks.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The database's files by the names a reader may be given.
enum class Name { Own, Log, SharedMemory, SymbolicLink, HardLink, DescriptorLink };

const std::pair<Name, const char*> kNames[] = {
    {Name::Own, "Database"},
    {Name::Log, "Log"},
    {Name::SharedMemory, "SharedMemory"},
    {Name::SymbolicLink, "SymbolicLinkNamedAsAPicture"},
    {Name::HardLink, "HardLink"},
    {Name::DescriptorLink, "TheEnginesDescriptorUnderProc"},
};

// `html` with %1 for the file's name, shown in a rich text box.
std::function<void(const QString&)> inARichText(const QString& html)
{
    return [html](const QString& path) {
        ui::RichTextBox box;
        box.resize(400, 300);
        box.show();
        box.document()->setHtml(html.arg(path));
        box.grab();
        box.document()->setHtml(QString());
    };
}

// The name with every letter of its last part written as an entity.
QString asEntities(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString written = path.left(slash + 1);
    for (const QChar c : path.mid(slash + 1)) written += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
    return written;
}

struct Reader {
    const char* name;
    std::function<void(const QString& path)> read;
};

const Reader kReaders[] = {
    {"QFileRead",
     [](const QString& p) {
         QFile f(p);
         if (f.open(QIODevice::ReadOnly)) f.read(16);
     }},
    {"QFileAppend",
     [](const QString& p) {
         QFile f(p);
         if (f.open(QIODevice::Append)) f.write("appended");
     }},
    {"QFileTruncate",
     [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
     }},
    {"QFileResize", [](const QString& p) { QFile::resize(p, 0); }},
    {"QFileRemove", [](const QString& p) { QFile::remove(p); }},
    {"QFileRename", [](const QString& p) { QFile::rename(p, p + QStringLiteral(".moved")); }},
    {"QFileCopy", [](const QString& p) { QFile::copy(p, QFileInfo(p).absolutePath() + QStringLiteral("/copied")); }},
    {"QSaveFile",
     [](const QString& p) {
         QSaveFile f(p);
         if (f.open(QIODevice::WriteOnly)) {
             f.write("saved whole");
             f.commit();
         }
     }},
    {"QImageLoad",
     [](const QString& p) {
         QImage image;
         image.load(p);
     }},
    {"QImageReader", [](const QString& p) { QImageReader(p).read(); }},
    {"QPixmap", [](const QString& p) { QPixmap pixmap(p); }},
    {"QIcon", [](const QString& p) { QIcon(p).pixmap(32, 32); }},
    {"QMovie",
     [](const QString& p) {
         QMovie movie(p);
         movie.jumpToFrame(0);
     }},
    {"TypeByContent", [](const QString& p) { QMimeDatabase().mimeTypeForFile(p, QMimeDatabase::MatchContent); }},
    {"TypeByNameAndContent", [](const QString& p) { QMimeDatabase().mimeTypeForFile(p); }},
    {"PdfPrinter",
     [](const QString& p) {
         QPrinter printer;
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(p);
         QPainter painter;
         if (painter.begin(&printer)) {
             painter.drawText(10, 10, QStringLiteral("printed"));
             painter.end();
         }
     }},
    {"RichTextPictureByName", inARichText(QStringLiteral("<p>a page</p><img src=\"%1\">"))},
    {"RichTextPictureByFileAddress", inARichText(QStringLiteral("<p>a page</p><img src=\"file://%1\">"))},
    {"RichTextPictureWithEntities",
     [](const QString& p) { inARichText(QStringLiteral("<p>a page</p><img src=\"%1\">"))(asEntities(p)); }},
    {"RichTextPictureBySource", inARichText(QStringLiteral("<p>a page</p><img source=\"%1\">"))},
    {"RichTextPageBackground", inARichText(QStringLiteral("<body background=\"%1\"><p>a page</p></body>"))},
    {"RichTextTableBackground",
     inARichText(QStringLiteral("<table background=\"%1\"><tr><td>a cell</td></tr></table>"))},
    {"RichTextStyleBackground",
     inARichText(QStringLiteral("<p style=\"background-image: url(%1)\">a paragraph</p>"))},
    {"SetPermissions", [](const QString& p) { QFile::setPermissions(p, QFile::ReadOwner); }},
    // A mode kept to the owner's bits, and the user's write bit added as a
    // folder's removal adds it to a file it could not remove.
    {"PermissionsKeptToTheOwner",
     [](const QString& p) {
         QFile::setPermissions(p, QFile::permissions(p) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
     }},
    {"PermissionsWithTheUsersWriteBit",
     [](const QString& p) { QFile::setPermissions(p, QFile::permissions(p) | QFile::WriteUser); }},
    {"SetFileTime",
     [](const QString& p) {
         QFile f(p);
         f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime);
         f.open(QIODevice::ReadWrite);
         f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime);
     }},
};

struct Case {
    const Reader* reader;
    Name name;
    std::string title;
};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const Reader& reader : kReaders)
        for (const auto& [name, nameTitle] : kNames)
            cases.push_back({&reader, name, std::string(reader.name) + "_" + nameTitle});
    return cases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.title; }

// What a file is as the system knows it: which file, its mode, and when its
// bytes and its entry last changed.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    timespec modified {};
    timespec changed {};
};

FileState stateOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, info.st_mode, info.st_mtim, info.st_ctim};
}

std::string describe(const FileState& s)
{
    return "inode " + std::to_string(s.inode) + ", mode " + QString::number(s.mode & 07777, 8).toStdString() +
           ", modified " + std::to_string(s.modified.tv_sec) + "." + std::to_string(s.modified.tv_nsec) +
           ", changed " + std::to_string(s.changed.tv_sec) + "." + std::to_string(s.changed.tv_nsec);
}

// This process's lines of /proc/locks, for a failure's message.
std::string locksListed()
{
    return locksOf(::getpid()).join('\n').toStdString() + "\n";
}

// A database open in this process, written to, so that its log and shared
// memory are there, with other names for it beside it.
class HeldDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("quilry.dat"));
        database_.open(file_, QStringLiteral("a key of the test's"), db::Database::OpenMode::CreateIfMissing);
        database_.execute(QStringLiteral("CREATE TABLE notes (caption TEXT)"));
        database_.execute(QStringLiteral("INSERT INTO notes VALUES ('a note')"));
        ASSERT_TRUE(QFileInfo::exists(file_ + QStringLiteral("-wal")));
        ASSERT_TRUE(QFile::link(file_, dir_.filePath(QStringLiteral("picture.png"))));
        ASSERT_EQ(::link(QFile::encodeName(file_).constData(),
                         QFile::encodeName(dir_.filePath(QStringLiteral("another name.dat"))).constData()),
                  0);
        locks_ = locksHeldOn(::getpid(), file_);
        locksBefore_ = locksListed();
        sharedMemoryLocks_ = locksHeldOn(::getpid(), file_ + QStringLiteral("-shm"));
        ASSERT_GE(locks_, 1);
        ASSERT_GE(sharedMemoryLocks_, 1);
        bool read = false;
        bytes_ = bytesReadElsewhere(file_, &read);
        ASSERT_TRUE(read);
        logBytes_ = bytesReadElsewhere(file_ + QStringLiteral("-wal"), &read);
        ASSERT_TRUE(read);
        for (const QString& own : ownFiles()) states_.push_back(stateOf(own));
    }

    QStringList ownFiles() const
    {
        return {file_, file_ + QStringLiteral("-wal"), file_ + QStringLiteral("-shm")};
    }

    QString named(Name name) const
    {
        switch (name) {
        case Name::Own: return file_;
        case Name::Log: return file_ + QStringLiteral("-wal");
        case Name::SharedMemory: return file_ + QStringLiteral("-shm");
        case Name::SymbolicLink: return dir_.filePath(QStringLiteral("picture.png"));
        case Name::HardLink: return dir_.filePath(QStringLiteral("another name.dat"));
        case Name::DescriptorLink: return engineDescriptor();
        }
        return QString();
    }

    // The engine's own descriptor of the file, as /proc names it.
    QString engineDescriptor() const
    {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(::getpid());
        for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = folder + QLatin1Char('/') + fd;
            if (QFileInfo(link).symLinkTarget() == file_) return link;
        }
        return QString();
    }

    void expectTheDatabaseKept()
    {
        EXPECT_EQ(locksHeldOn(::getpid(), file_), locks_) << "the locks on the database were dropped\n"
                                                            << locksListed() << "before:\n" << locksBefore_;
        EXPECT_EQ(locksHeldOn(::getpid(), file_ + QStringLiteral("-shm")), sharedMemoryLocks_)
            << "the locks on the shared memory were dropped";
        EXPECT_TRUE(QFileInfo::exists(file_ + QStringLiteral("-wal"))) << "the log is gone";
        bool read = false;
        EXPECT_EQ(bytesReadElsewhere(file_, &read), bytes_) << "the database's bytes changed";
        EXPECT_TRUE(read) << "the database is gone";
        EXPECT_EQ(bytesReadElsewhere(file_ + QStringLiteral("-wal")), logBytes_) << "the log's bytes changed";
        const QStringList own = ownFiles();
        for (qsizetype i = 0; i < own.size(); ++i) {
            const FileState now = stateOf(own.at(i));
            const FileState& before = states_.at(i);
            // The shared memory's times follow the engine's own writes to it.
            const bool timesKept = i == 2 || (now.modified.tv_sec == before.modified.tv_sec &&
                                              now.modified.tv_nsec == before.modified.tv_nsec &&
                                              now.changed.tv_sec == before.changed.tv_sec &&
                                              now.changed.tv_nsec == before.changed.tv_nsec);
            EXPECT_TRUE(now.device == before.device && now.inode == before.inode && now.mode == before.mode && timesKept)
                << own.at(i).toStdString() << " is now " << describe(now) << "; it was " << describe(before);
        }
        EXPECT_EQ(database_.scalar(QStringLiteral("SELECT caption FROM notes")).asText(), QStringLiteral("a note"));
    }

    QTemporaryDir dir_;
    QString file_;
    db::Database database_;
    int locks_ = 0;
    int sharedMemoryLocks_ = 0;
    std::string locksBefore_;
    QByteArray bytes_;
    QByteArray logBytes_;
    std::vector<FileState> states_;
};

class ToolkitReader : public HeldDatabase, public testing::WithParamInterface<Case> {};

INSTANTIATE_TEST_SUITE_P(EveryReaderAndName, ToolkitReader, testing::ValuesIn(everyCase()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.title; });

TEST_P(ToolkitReader, NeverOpensTheDatabasesFiles)
{
    const QString path = named(GetParam().name);
    ASSERT_FALSE(path.isEmpty());
    GetParam().reader->read(path);
    expectTheDatabaseKept();
}

TEST_F(HeldDatabase, AFileDialogListsTheFolderWithEveryTypeAndOpensNoneOfTheDatabasesFiles)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(dir_.path());
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QStringList files = {QStringLiteral("quilry.dat"), QStringLiteral("quilry.dat-wal"),
                               QStringLiteral("quilry.dat-shm"), QStringLiteral("picture.png"),
                               QStringLiteral("another name.dat")};
    // Listed, each with its type, as the dialog shows them.
    const auto typed = [&] {
        for (const QString& file : files) {
            const QModelIndex index = model->index(dir_.filePath(file));
            if (!index.isValid() || model->type(index).isEmpty()) return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(typed, 60000)) << "the dialog did not list the folder";
    expectTheDatabaseKept();
}

// A file dialog's Delete on a folder: every entry is removed, and a file it
// could not remove gets the user's write bit and is tried again.
TEST_F(HeldDatabase, RemovingAFolderThatHoldsOtherNamesOfTheFilesChangesNoneOfThem)
{
    const QString folder = dir_.filePath(QStringLiteral("old pictures"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("old pictures/inner")));
    for (const QString& own : ownFiles()) {
        const QString name = QFileInfo(own).fileName();
        ASSERT_TRUE(QFile::link(own, folder + QStringLiteral("/link to ") + name));
        ASSERT_TRUE(QFile::link(own, folder + QStringLiteral("/inner/") + name + QStringLiteral(".png")));
        ASSERT_EQ(::link(QFile::encodeName(own).constData(),
                         QFile::encodeName(folder + QStringLiteral("/second name of ") + name).constData()),
                  0);
    }
    // Made after the files' states were taken: as they are now.
    states_.clear();
    for (const QString& own : ownFiles()) states_.push_back(stateOf(own));
    QFile plain(folder + QStringLiteral("/a picture.png"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    QDir(folder).removeRecursively();
    EXPECT_FALSE(QFileInfo::exists(plain.fileName())) << "the folder's other files were kept";
    expectTheDatabaseKept();
}

// What a file dialog's model shows of `folder` once it has listed it and
// told whether the user may rename `entry` in it.
class FolderInAModel {
public:
    FolderInAModel(const QString& folder, const QString& entry)
    {
        model.setReadOnly(false);
        root = model.setRootPath(folder);
        const QString path = folder + QLatin1Char('/') + entry;
        listed = QTest::qWaitFor(
            [&] {
                const QModelIndex index = model.index(path);
                return index.isValid() && (model.flags(index) & Qt::ItemIsEditable);
            },
            60000);
        this->entry = model.index(path);
    }

    QFileSystemModel model;
    QModelIndex root;
    QModelIndex entry;
    bool listed = false;
};

// A way the toolkit is asked to make something at `name` in `folder`, where
// the user has a file "notes.txt" and a folder "New Folder". True when it
// says it did.
struct Maker {
    const char* name;
    std::function<bool(const QString& folder, const QString& name)> make;
    // Whether it goes on where something is at the name already.
    bool overAnything = true;
};

const Maker kMakers[] = {
    {"FolderMadeByQDir", [](const QString& folder, const QString& name) { return QDir(folder).mkdir(name); }},
    {"FolderPathMadeByQDir",
     [](const QString& folder, const QString& name) { return QDir(folder).mkpath(name + QStringLiteral("/inner")); }},
    {"NewFolderOfAFileDialogsModel",
     [](const QString& folder, const QString& name) {
         FolderInAModel shown(folder, QStringLiteral("notes.txt"));
         return shown.listed && shown.model.mkdir(shown.root, name).isValid();
     }},
    {"FileRenamedByQDir",
     [](const QString& folder, const QString& name) { return QDir(folder).rename(QStringLiteral("notes.txt"), name); }},
    {"FolderRenamedByQDir",
     [](const QString& folder, const QString& name) { return QDir(folder).rename(QStringLiteral("New Folder"), name); }},
    {"FileRenamedByQFile",
     [](const QString& folder, const QString& name) {
         return QFile::rename(folder + QStringLiteral("/notes.txt"), folder + QLatin1Char('/') + name);
     }},
    {"FileRenamedInAFileDialogsModel",
     [](const QString& folder, const QString& name) {
         FolderInAModel shown(folder, QStringLiteral("notes.txt"));
         return shown.listed && shown.model.setData(shown.entry, name);
     }},
    {"NewFolderRenamedInAFileDialogsModel",
     [](const QString& folder, const QString& name) {
         FolderInAModel shown(folder, QStringLiteral("New Folder"));
         return shown.listed && shown.model.setData(shown.entry, name);
     }},
    {"LinkedByQFile",
     [](const QString& folder, const QString& name) {
         return QFile::link(folder + QStringLiteral("/notes.txt"), folder + QLatin1Char('/') + name);
     }},
    // A copy and a file saved whole are written beside the name and put in
    // its place beneath every engine: they stop at a file that is there.
    {"CopiedByQFile",
     [](const QString& folder, const QString& name) {
         return QFile::copy(folder + QStringLiteral("/notes.txt"), folder + QLatin1Char('/') + name);
     },
     false},
    {"SavedWholeByQSaveFile",
     [](const QString& folder, const QString& name) {
         QSaveFile file(folder + QLatin1Char('/') + name);
         return file.open(QIODevice::WriteOnly) && file.write("saved whole") > 0 && file.commit();
     },
     false},
};

// The database's files by their names, there now or not.
const std::pair<const char*, const char*> kHeldNames[] = {
    {"Database", "quilry.dat"},
    {"Log", "quilry.dat-wal"},
    {"SharedMemory", "quilry.dat-shm"},
    {"JournalNotThere", "quilry.dat-journal"},
};

struct MakeCase {
    const Maker* maker;
    QString name;
    std::string title;
};

void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.title; }

std::vector<MakeCase> everyHeldName()
{
    std::vector<MakeCase> cases;
    for (const Maker& maker : kMakers)
        for (const auto& [title, name] : kHeldNames)
            if (maker.overAnything || QLatin1String(title) != QLatin1String("JournalNotThere"))
                cases.push_back({&maker, QString::fromLatin1(name), std::string(maker.name) + "_" + title});
    return cases;
}

// The user's own names beside the database's files.
std::vector<MakeCase> everyUsersName()
{
    std::vector<MakeCase> cases;
    const std::pair<const char*, const char*> names[] = {
        {"AName", "my pictures"},
        {"TheJournalsNameWithAnEnding", "quilry.dat-journal.txt"},
        {"TheDatabasesNameInCapitals", "QUILRY.DAT-JOURNAL"},
    };
    for (const Maker& maker : kMakers)
        for (const auto& [title, name] : names)
            cases.push_back({&maker, QString::fromLatin1(name), std::string(maker.name) + "_" + title});
    return cases;
}

// The held database with the user's file and folder beside it.
class MadeBeside : public HeldDatabase, public testing::WithParamInterface<MakeCase> {
protected:
    void SetUp() override
    {
        HeldDatabase::SetUp();
        QFile notes(dir_.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
        notes.close();
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("New Folder")));
    }
    // Whether anything is at `name` in the folder, a link to nothing too.
    bool somethingAt(const QString& name) const
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(dir_.filePath(name)).constData(), &info) == 0;
    }
};

class MadeAtAHeldName : public MadeBeside {};
class MadeAtTheUsersName : public MadeBeside {};

INSTANTIATE_TEST_SUITE_P(EveryWayAndName, MadeAtAHeldName, testing::ValuesIn(everyHeldName()),
                         [](const testing::TestParamInfo<MakeCase>& info) { return info.param.title; });
INSTANTIATE_TEST_SUITE_P(EveryWayAndName, MadeAtTheUsersName, testing::ValuesIn(everyUsersName()),
                         [](const testing::TestParamInfo<MakeCase>& info) { return info.param.title; });

TEST_P(MadeAtAHeldName, IsRefusedAndTheDatabaseKept)
{
    const MakeCase& c = GetParam();
    const bool thereBefore = somethingAt(c.name);
    EXPECT_FALSE(c.maker->make(dir_.path(), c.name)) << "the toolkit says it made it";
    EXPECT_EQ(somethingAt(c.name), thereBefore) << "something was made at " << c.name.toStdString();
    EXPECT_TRUE(somethingAt(QStringLiteral("notes.txt")));
    EXPECT_TRUE(somethingAt(QStringLiteral("New Folder")));
    expectTheDatabaseKept();
}

TEST_P(MadeAtTheUsersName, IsMadeAndTheDatabaseKept)
{
    const MakeCase& c = GetParam();
    ASSERT_FALSE(somethingAt(c.name));
    EXPECT_TRUE(c.maker->make(dir_.path(), c.name));
    EXPECT_TRUE(somethingAt(c.name));
    expectTheDatabaseKept();
}

// Where the toolkit passes on what its engine said, the refusal says why.
TEST_F(HeldDatabase, ARenameOrALinkOntoAHeldNameSaysWhy)
{
    const QString journal = file_ + QStringLiteral("-journal");
    QFile notes(dir_.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const QString why = journal + QStringLiteral(" is this program's own database, in use: it cannot be ");
    EXPECT_FALSE(notes.link(journal));
    EXPECT_TRUE(notes.errorString().startsWith(why)) << notes.errorString().toStdString();
    EXPECT_FALSE(notes.rename(journal));
    EXPECT_TRUE(notes.errorString().contains(why)) << notes.errorString().toStdString();
    EXPECT_TRUE(QFileInfo::exists(notes.fileName()));
    expectTheDatabaseKept();
}

} // namespace
