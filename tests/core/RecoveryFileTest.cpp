#include "core/RecoveryFile.h"

#include "core/EndRecovery.h"
#include "platform/os/AnsiText.h"
#include "platform/os/WholeFiles.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"
#include "support/ChildRun.h"
#include "support/EveryScriptTexts.h"
#include "support/FileSizeLimit.h"
#include "support/KillAtFileSize.h"
#include "support/SmallDisk.h"
#include "support/TestProgramFolder.h"
#include "support/Unchangeable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <sys/stat.h>

namespace {

// A program folder that exists.
class RecoveryFileTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder_);
    }
};

const QDateTime kWhen(QDate(2026, 12, 13), QTime(8, 5, 9));

QString rtfOf(const QString& text) { return QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text); }

constexpr UnsavedText::Kind kPlain = UnsavedText::Kind::Plain;
constexpr UnsavedText::Kind kRich = UnsavedText::Kind::Rich;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a file as the program's own reader reads it, its paragraphs
// one a line.
QString readBack(const QString& path)
{
    QTextDocument document;
    rtf::read(contentOf(path), document);
    QString text = document.toPlainText();
    // The last paragraph is ended like every other.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

// Rich text as an editor holds it: the RTF its writer gives, each byte a
// character in the Windows code page.
QString editorRtf(const QString& text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(text, bold);
    return os::fromAnsi(rtf::Writer(document).write());
}

} // namespace

// One file per panel, named with the date and the panel, private to the
// user; a panel's several texts go into its one file under their headings,
// and a lone text is kept exactly as its editor held it.
TEST_F(RecoveryFileTest, OneFilePerPanelNamedWithTheDateAndThePanel)
{
    RecoveryFile recovery({{QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"), rtfOf("Rain"), kRich},
                           {QStringLiteral("Biography"), QString(), rtfOf("Born"), kRich},
                           {QStringLiteral("Daily Diary"), QStringLiteral("Journal: Tuesday"), rtfOf("Sun"), kRich}},
                          kWhen, folder_);
    const QStringList paths = recovery.Paths();
    ASSERT_EQ(paths, (QStringList{path(QStringLiteral("recovered-2026-12-13-080509-daily-diary.rtf")),
                                  path(QStringLiteral("recovered-2026-12-13-080509-biography.rtf"))}));
    for (const QString& p : paths) EXPECT_FALSE(QFile::exists(p)) << "nothing is written before Write";

    QString failure;
    ASSERT_TRUE(recovery.Write(&failure)) << failure.toStdString();
    for (const QString& p : paths) {
        struct stat mode {};
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 07777, 0600u) << p.toStdString();
    }
    const QString days = rtf::plainText(contentOf(paths[0]));
    EXPECT_LT(days.indexOf(QStringLiteral("Journal: Monday")), days.indexOf(QStringLiteral("Rain")));
    EXPECT_LT(days.indexOf(QStringLiteral("Rain")), days.indexOf(QStringLiteral("Journal: Tuesday")));
    EXPECT_LT(days.indexOf(QStringLiteral("Journal: Tuesday")), days.indexOf(QStringLiteral("Sun")));
    EXPECT_EQ(contentOf(paths[1]), rtfOf("Born").toLatin1());
}

// An earlier recovery of the same moment is never written over, and a
// panel's name cannot lead the file out of the program folder.
TEST_F(RecoveryFileTest, NeverWritesOverAFileAndStaysInTheFolder)
{
    RecoveryFile first({{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich}}, kWhen, folder_);
    ASSERT_TRUE(first.Write(nullptr));
    RecoveryFile second({{QStringLiteral("Lists"), QString(), rtfOf("Ham"), kRich},
                         {QStringLiteral("../../etc/x"), QString(), rtfOf("Odd"), kRich}},
                        kWhen, folder_);
    ASSERT_EQ(second.Paths().size(), 2);
    EXPECT_EQ(second.Paths()[0], path(QStringLiteral("recovered-2026-12-13-080509-lists-2.rtf")));
    EXPECT_EQ(QFileInfo(second.Paths()[1]).absolutePath(), QDir(folder_).absolutePath());
    ASSERT_TRUE(second.Write(nullptr));
    EXPECT_TRUE(rtf::plainText(contentOf(first.Paths()[0])).contains(QStringLiteral("Eggs")));
    EXPECT_TRUE(rtf::plainText(contentOf(second.Paths()[0])).contains(QStringLiteral("Ham")));

    // A folder that cannot take the file says so.
    RecoveryFile nowhere({{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich}}, kWhen,
                         path(QStringLiteral("gone")));
    QString failure;
    EXPECT_FALSE(nowhere.Write(&failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("recovered-2026-12-13-080509-lists.rtf"))) << failure.toStdString();
}

// A disk that fills up while a file is written leaves nothing under its
// name that would pass for a recovered text, and no temporary file; the
// files that fit are written all the same. What the user is told names the
// files written, and each text not written with its panel, its heading and
// why.
TEST_F(RecoveryFileTest, AFileThatCouldNotBeWrittenIsNamedBesideTheFilesThatWere)
{
    struct Case {
        const char* label;
        rlim_t room;            // bytes any one file may take
        QList<int> written;     // the panels whose files fit
        QString told;           // how what the user is told begins
    };
    const Case cases[] = {
        {"nothing fits", 0, {},
         QStringLiteral("What you had typed could not be written to a recovery file, and is lost:\n")},
        {"the short texts fit", 1000, {0, 2}, QStringLiteral("What you had typed was written in part to:\n")},
    };
    int second = 0;
    for (const Case& c : cases) {
        const QString big(4000, QChar(0x0436));
        RecoveryFile recovery({{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich},
                               {QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"), big, kPlain},
                               {QStringLiteral("Daily Diary"), QStringLiteral("Journal: Tuesday"), big, kPlain},
                               {QStringLiteral("Biography"), QString(), QStringLiteral("Born"), kPlain}},
                              kWhen.addSecs(++second), folder_);
        QString failure;
        bool written = true;
        {
            const FileSizeLimit limit(c.room);
            written = recovery.Write(&failure);
        }
        EXPECT_FALSE(written) << c.label;
        const QStringList paths = recovery.Paths();
        ASSERT_EQ(paths.size(), 3) << c.label;
        QStringList expected;
        for (int n : c.written) expected << paths[n];
        EXPECT_EQ(recovery.Written(), expected) << c.label;
        for (int n = 0; n < paths.size(); ++n)
            EXPECT_EQ(QFile::exists(paths[n]), c.written.contains(n)) << c.label << " " << n;
        // Nothing else of this moment's files, under any name.
        QStringList names;
        for (const QString& file : expected) names << QFileInfo(file).fileName();
        names.sort();
        const QString stamp = kWhen.addSecs(second).toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        EXPECT_EQ(QDir(folder_).entryList({QLatin1Char('*') + stamp + QLatin1Char('*')}, QDir::Files | QDir::Hidden,
                                          QDir::Name),
                  names)
            << c.label;
        if (c.written.contains(0)) {
            EXPECT_EQ(contentOf(paths[0]), rtfOf("Eggs").toLatin1()) << c.label;
        }

        // The diary's two days, named by their headings, and why: the file
        // they were to go to and the system's reason.
        const QStringList lost = recovery.NotWritten();
        ASSERT_EQ(lost.size(), 3 - c.written.size()) << c.label;
        const QString days = lost.filter(QStringLiteral("Daily Diary")).value(0);
        EXPECT_TRUE(days.startsWith(QStringLiteral("Daily Diary (Journal: Monday; Journal: Tuesday): ")))
            << days.toStdString();
        EXPECT_TRUE(days.contains(QDir::toNativeSeparators(paths[1]) + QStringLiteral(": File too large")))
            << days.toStdString();
        EXPECT_EQ(failure, lost.join(QLatin1Char('\n')));

        const QString told = recovery.Told(QStringLiteral("What you had typed"), QStringLiteral(", and is lost"));
        EXPECT_TRUE(told.startsWith(c.told)) << told.toStdString();
        for (const QString& file : recovery.Written())
            EXPECT_TRUE(told.contains(file + QLatin1Char('\n')) || told.contains(file + QStringLiteral("\n\n")))
                << told.toStdString();
        for (const QString& text : lost) EXPECT_TRUE(told.contains(text)) << told.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(told.contains(QStringLiteral("\n\nThe rest could not be written to a recovery file, and is "
                                                     "lost:\nDaily Diary (Journal: Monday; Journal: Tuesday): ")))
                << told.toStdString();
        }
    }
}

// The end's keeping aside tells the same: the files written, and the texts
// lost with why.
TEST_F(RecoveryFileTest, TheEndsNoticeNamesTheFilesWrittenAndTheTextsLost)
{
    QString told;
    bool kept = true;
    {
        const FileSizeLimit limit(1000);
        kept = EndRecovery::KeepAside(QStringLiteral("The day could not be saved."),
                                      {{QStringLiteral("Lists"), QString(), QStringLiteral("Шопинг"), kPlain},
                                       {QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"),
                                        QString(4000, QLatin1Char('x')), kPlain}},
                                      &told);
    }
    EXPECT_FALSE(kept);
    const QStringList files = QDir(folder_).entryList({QStringLiteral("recovered-*-lists.rtf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(told.startsWith(QStringLiteral("What you had typed was written in part to:\n") +
                                QDir::toNativeSeparators(path(files.front())) +
                                QStringLiteral("\n\nThe rest could not be written to a recovery file, and is lost:\n"
                                               "Daily Diary (Journal: Monday): ")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("-daily-diary.rtf: File too large"))) << told.toStdString();
    EXPECT_TRUE(QDir(folder_).entryList({QStringLiteral("*daily-diary*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// A write that fails (a full disk, a folder that cannot be written, a file
// larger than the system lets it be) leaves every file that was there before
// as it was: another copy's file under the name the write was told, and a
// recovery file an earlier write of this copy made. Nothing of its own is
// left, whole, in part or under a temporary name.
TEST_F(RecoveryFileTest, AFailedWriteLeavesAnEarlierFileAlone)
{
    enum class Fault { FileTooLarge, FolderUnchangeable, DiskFull };
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"a file larger than allowed", Fault::FileTooLarge},
        {"a folder that cannot be changed", Fault::FolderUnchangeable},
        {"a full disk", Fault::DiskFull},
    };
    const QString theirs = QStringLiteral("recovered-2026-12-13-080509-lists.rtf");
    QStringList notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-')));
        std::optional<SmallDisk> disk;
        if (c.fault == Fault::DiskFull) {
            disk.emplace(folder, 256 * 1024);
            if (!disk->mounted()) {
                notRun << QString::fromLatin1(c.what);
                continue;
            }
        }
        QDir().mkpath(folder);
        const auto in = [&folder](const QString& name) { return folder + QLatin1Char('/') + name; };

        RecoveryFile earlier({{QStringLiteral("Biography"), QString(), rtfOf("Born"), kRich}}, kWhen, folder);
        ASSERT_TRUE(earlier.Write(nullptr));
        ASSERT_EQ(earlier.Written().size(), 1);
        const QByteArray earlierContent = contentOf(earlier.Written().first());
        RecoveryFile recovery({{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich}}, kWhen, folder);
        ASSERT_EQ(recovery.Paths(), QStringList{in(theirs)});
        // Another copy of the program takes the name after it was told.
        {
            QFile file(in(theirs));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        QString failure;
        bool written = true;
        {
            std::optional<FileSizeLimit> limit;
            std::optional<Unchangeable> mark;
            if (c.fault == Fault::FileTooLarge) limit.emplace(0);
            if (c.fault == Fault::FolderUnchangeable) {
                mark.emplace(folder);
                if (!mark->marked()) {
                    notRun << QString::fromLatin1(c.what);
                    continue;
                }
            }
            if (c.fault == Fault::DiskFull) {
                // Whatever room is left is taken.
                QFile filler(in(QStringLiteral("filler")));
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            }
            written = recovery.Write(&failure);
        }

        EXPECT_FALSE(written) << "the write did not fail";
        EXPECT_TRUE(recovery.Written().isEmpty());
        EXPECT_TRUE(failure.contains(QStringLiteral("recovered-2026-12-13-080509-lists"))) << failure.toStdString();
        EXPECT_EQ(contentOf(in(theirs)), QByteArray("theirs"));
        EXPECT_EQ(contentOf(earlier.Written().first()), earlierContent);
        QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        after.removeAll(QStringLiteral("filler"));
        EXPECT_EQ(after, before) << after.join(QLatin1Char(' ')).toStdString();
    }
    // Marking a folder and mounting a disk need root's rights.
    if (!notRun.isEmpty()) GTEST_SKIP() << "not tried here: " << notRun.join(QStringLiteral(", ")).toStdString();
}

// A text is written once: the same text again names the file that holds
// it; a changed text, or one whose file is gone, is written anew.
TEST_F(RecoveryFileTest, ATextAlreadyKeptIsNotWrittenAgain)
{
    const UnsavedText eggs{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich};
    RecoveryFile first({eggs}, kWhen, folder_);
    ASSERT_TRUE(first.Write(nullptr));

    RecoveryFile again({eggs, {QStringLiteral("Biography"), QString(), rtfOf("Born"), kRich}}, kWhen, folder_);
    EXPECT_EQ(again.KeptBefore(), first.Paths());
    ASSERT_EQ(again.Paths().size(), 1);
    EXPECT_TRUE(again.Paths()[0].endsWith(QStringLiteral("-biography.rtf"))) << again.Paths()[0].toStdString();
    ASSERT_TRUE(again.Write(nullptr));
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("recovered-*")}, QDir::Files).size(), 2);

    RecoveryFile changed({{QStringLiteral("Lists"), QString(), rtfOf("Eggs and ham"), kRich}}, kWhen, folder_);
    EXPECT_TRUE(changed.KeptBefore().isEmpty());
    EXPECT_EQ(changed.Paths().size(), 1);

    ASSERT_TRUE(QFile::remove(first.Paths()[0]));
    RecoveryFile removed({eggs}, kWhen, folder_);
    EXPECT_TRUE(removed.KeptBefore().isEmpty()) << "the file that held it is gone";
    EXPECT_EQ(removed.Paths().size(), 1);
}

// The texts of a panel are written together. When files hold only some of
// them (the lock kept a safe's entry, the unlock gave it back, and the end
// keeps it again with its details sealed anew), all of them go to the new
// file, and only that file is named, whether the others were kept before
// the names were told or while they waited. When files hold all of them,
// nothing is written again.
TEST_F(RecoveryFileTest, APanelsTextsThatFilesHoldOnlyInPartAreWrittenTogetherAgain)
{
    const auto text = [](const char* heading, const QString& typed) {
        return UnsavedText{QStringLiteral("Hoardbox"), QString::fromLatin1(heading), typed, kPlain};
    };
    // Details are sealed anew at each keep: no two are the same.
    const struct {
        const char* what;
        QString caption;
        QString sealedAtTheLock;
        QString sealedAtTheEnd;
        bool keptWhileTheNamesWaited;
    } cases[] = {{"kept before the names were told", QStringLiteral("Почта 🔐"), QStringLiteral("v1:aGVsbG8="),
                  QStringLiteral("v1:d29ybGQ="), false},
                 {"kept while the names waited", QStringLiteral("銀行 🏦"), QStringLiteral("v1:Zmlyc3Q="),
                  QStringLiteral("v1:c2Vjb25k"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UnsavedText caption = text("Entry", c.caption);
        QStringList earlierFile;
        const auto keepEarlier = [&] {
            RecoveryFile earlier({caption, text("Details", c.sealedAtTheLock)}, kWhen, folder_);
            ASSERT_TRUE(earlier.Write(nullptr));
            earlierFile = earlier.Written();
        };
        if (!c.keptWhileTheNamesWaited) keepEarlier();
        RecoveryFile end({caption, text("Details", c.sealedAtTheEnd)}, kWhen, folder_);
        EXPECT_TRUE(end.KeptBefore().isEmpty());
        ASSERT_EQ(end.Paths().size(), 1);
        if (c.keptWhileTheNamesWaited) keepEarlier();
        ASSERT_EQ(earlierFile.size(), 1);

        ASSERT_TRUE(end.Write(nullptr));
        ASSERT_EQ(end.Written().size(), 1);
        EXPECT_NE(end.Written(), earlierFile);
        EXPECT_EQ(end.Holding(), end.Written());
        EXPECT_EQ(readBack(end.Written()[0]),
                  QStringLiteral("Entry\n") + c.caption + QStringLiteral("\nDetails\n") + c.sealedAtTheEnd);
        EXPECT_EQ(end.Told(QStringLiteral("What you had typed"), QString()),
                  QStringLiteral("What you had typed was written to:\n") + end.Written()[0]);

        // Files hold every text: nothing is written again.
        RecoveryFile again({caption, text("Details", c.sealedAtTheLock)}, kWhen, folder_);
        EXPECT_TRUE(again.Paths().isEmpty());
        EXPECT_EQ(again.KeptBefore(), earlierFile);
    }
}

// A name is chosen as the file is written. One that was free when the
// names were told and is taken by the write (another copy's file, in the
// same second) moves on to the next free one, and the write names the file
// it wrote. A text that a write in between kept (a lock while the exit's
// box waits) is not written again: the file that holds it is named instead.
TEST_F(RecoveryFileTest, ANameTakenBeforeTheWriteMovesOnAndATextKeptMeanwhileIsNotWrittenAgain)
{
    const UnsavedText day{QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"), QStringLiteral("Дождь"),
                          kPlain};
    const UnsavedText list{QStringLiteral("Lists"), QString(), rtfOf("Eggs"), kRich};
    RecoveryFile exit({day, list}, kWhen, folder_);
    const QString dayName = path(QStringLiteral("recovered-2026-12-13-080509-daily-diary.rtf"));
    const QString listName = path(QStringLiteral("recovered-2026-12-13-080509-lists.rtf"));
    ASSERT_EQ(exit.Paths(), (QStringList{dayName, listName}));

    // While the box that told those names waits: another copy takes the
    // list's name, and the lock keeps the day aside under the day's.
    writeFile(QFileInfo(listName).fileName(), "the other copy's");
    RecoveryFile lock({day}, kWhen, folder_);
    ASSERT_TRUE(lock.Write(nullptr));
    ASSERT_EQ(lock.Written(), QStringList{dayName});

    QString failure;
    ASSERT_TRUE(exit.Write(&failure)) << failure.toStdString();
    const QString movedOn = path(QStringLiteral("recovered-2026-12-13-080509-lists-2.rtf"));
    EXPECT_EQ(exit.Written(), QStringList{movedOn});
    EXPECT_EQ(exit.Holding(), (QStringList{dayName, movedOn}));
    EXPECT_EQ(contentOf(listName), QByteArray("the other copy's"));
    EXPECT_TRUE(rtf::plainText(contentOf(movedOn)).contains(QStringLiteral("Eggs")));
    EXPECT_EQ(readBack(dayName), day.heading + QLatin1Char('\n') + day.text);
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("recovered-*")}, QDir::Files).size(), 3);
    const QString told = exit.Told(QStringLiteral("What you had typed"), QString());
    EXPECT_EQ(told, QStringLiteral("What you had typed was written to:\n") + dayName + QLatin1Char('\n') + movedOn);
}

namespace {

// The texts of one panel, and the panel's file as the program's own RTF
// reader reads it back.
struct RoundTrip {
    QString panel;
    std::vector<UnsavedText> texts; // their panel is set from `panel`
    QString readBack;
};

const QString kEditorText = QStringLiteral("Привет, мир — 日本語 😀");

const std::vector<RoundTrip> kFixedRoundTrips = {
    {"Cyrillic field", {{{}, QStringLiteral("Full Name"), QStringLiteral("zqlk Ольга termmark"), kPlain}},
     QStringLiteral("Full Name\nzqlk Ольга termmark")},
    {"Cyrillic alone", {{{}, {}, QStringLiteral("Привет"), kPlain}}, QStringLiteral("Привет")},
    {"Greek", {{{}, {}, QStringLiteral("Καλημέρα κόσμε · ΑΩ"), kPlain}}, QStringLiteral("Καλημέρα κόσμε · ΑΩ")},
    {"CJK",
     {{{}, QStringLiteral("Goal Name"), QStringLiteral("日本語のテキスト、中文，한국어"), kPlain}},
     QStringLiteral("Goal Name\n日本語のテキスト、中文，한국어")},
    {"Emoji", {{{}, {}, QStringLiteral("Tea 🍵, party 🎉, thumbs 👍🏽, flag 🇺🇦"), kPlain}},
     QStringLiteral("Tea 🍵, party 🎉, thumbs 👍🏽, flag 🇺🇦")},
    {"Begins as RTF", {{{}, {}, QStringLiteral("{\\rtf1 hello} world"), kPlain}}, QStringLiteral("{\\rtf1 hello} world")},
    {"RTF under a heading",
     {{{}, QStringLiteral("Nickname"), QStringLiteral("{\\rtf1\\ansi \\b bold\\b0\\par}"), kPlain}},
     QStringLiteral("Nickname\n{\\rtf1\\ansi \\b bold\\b0\\par}")},
    {"Line breaks", {{{}, {}, QStringLiteral("one\r\ntwo\rthree\nfour\tfive"), kPlain}},
     QStringLiteral("one\ntwo\nthree\nfour\tfive")},
    {"Editor text", {{{}, {}, editorRtf(kEditorText), kRich}}, kEditorText},
    {"Rich with characters of its own", {{{}, {}, QStringLiteral("{\\rtf1\\ansi Ольга 😀 \\'e9\\par}"), kRich}},
     QStringLiteral("Ольга 😀 é")},
    {"Rich box without RTF", {{{}, {}, QStringLiteral("Ольга {\\rtf"), kRich}}, QStringLiteral("Ольга {\\rtf")},
    {"Several texts",
     {{{}, QStringLiteral("Дневник: понедельник"), editorRtf(QStringLiteral("Дождь")), kRich},
      {{}, QStringLiteral("Дневник: понедельник (notes)"), editorRtf(QStringLiteral("雨")), kRich},
      {{}, QStringLiteral("Keywords"), QStringLiteral("ключ, 鍵\n{\\rtf1 x}"), kPlain}},
     // A rich text's last paragraph mark ends its paragraph: an empty line
     // follows it.
     QStringLiteral("Дневник: понедельник\nДождь\n\nДневник: понедельник (notes)\n雨\n\nKeywords\nключ, 鍵\n{\\rtf1 x}")},
};

// The rows above, and each text of every script as a plain field's text
// and as a rich field's value that is no RTF (a row stored before the
// editor first wrote it): the kind alone says how it is kept, and each
// reads back with every letter.
std::vector<RoundTrip> roundTrips()
{
    std::vector<RoundTrip> all = kFixedRoundTrips;
    int n = 0;
    for (const QString& text : everyScriptTexts()) {
        ++n;
        all.push_back({QStringLiteral("Plain %1").arg(n), {{{}, {}, text, kPlain}}, text});
        // A rich value that begins as RTF is RTF: the rows above read those.
        if (text.startsWith(QLatin1String("{\\rtf"))) continue;
        all.push_back({QStringLiteral("Rich without RTF %1").arg(n), {{{}, {}, text, kRich}}, text});
        all.push_back({QStringLiteral("Headed %1").arg(n),
                       {{{}, text, text, kRich}, {{}, QStringLiteral("Plain"), text, kPlain}},
                       // The rich text's last paragraph mark ends its paragraph.
                       text + QLatin1Char('\n') + text + QStringLiteral("\n\nPlain\n") + text});
    }
    return all;
}

} // namespace

// Every text reads back exactly from its file, whatever its script and
// however it begins: a plain field's text as typed, a rich-text box's text as
// its RTF reads. The panels go to their files in one write.
TEST_F(RecoveryFileTest, EveryTextReadsBackAsTyped)
{
    const std::vector<RoundTrip> cases = roundTrips();
    std::vector<UnsavedText> texts;
    for (const RoundTrip& c : cases)
        for (UnsavedText text : c.texts) {
            text.panel = c.panel;
            texts.push_back(text);
        }
    RecoveryFile recovery(texts, kWhen, folder_);
    const QStringList paths = recovery.Paths();
    ASSERT_EQ(paths.size(), qsizetype(cases.size()));
    QString failure;
    ASSERT_TRUE(recovery.Write(&failure)) << failure.toStdString();
    EXPECT_EQ(recovery.Written(), paths);
    for (size_t n = 0; n < cases.size(); ++n) {
        const RoundTrip& c = cases[n];
        EXPECT_EQ(readBack(paths[qsizetype(n)]), c.readBack) << c.panel.toStdString();
    }
    // An editor's lone text is kept byte for byte as the editor wrote it.
    const auto editor =
        std::find_if(cases.begin(), cases.end(), [](const RoundTrip& c) { return c.panel == "Editor text"; });
    ASSERT_NE(editor, cases.end());
    EXPECT_EQ(contentOf(paths[editor - cases.begin()]), os::toAnsi(editor->texts.front().text));
}

namespace {

// The folder the write below is ended in.
const char* const kCutFolder = "QUILLORY_CUT_RECOVERY_FOLDER";

const UnsavedText kLongDay{QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"),
                           QString(200000, QChar(0x0436)), kPlain};

} // namespace

// Runs only as the child of the test below: a recovery file's write, ended
// where it stands once it has written so many bytes.
TEST(CutRecoveryChild, WritesARecoveryFile)
{
    if (!qEnvironmentVariableIsSet(kCutFolder)) GTEST_SKIP() << "runs only as the child of a test";
    killAtFileSize(16 * 1024);
    RecoveryFile recovery({kLongDay}, kWhen, qEnvironmentVariable(kCutFolder));
    recovery.Write(nullptr);
    ADD_FAILURE() << "the write was not ended while it wrote the file";
}

// An end while a recovery file is written leaves no part of it under its
// name: the file is either whole there or not there. What the ended write
// left under its temporary name goes at the next write; a temporary file
// that a running write holds, and files of other names, stay.
TEST_F(RecoveryFileTest, AnEndDuringTheWriteLeavesNoPartUnderTheName)
{
    std::string output;
    ASSERT_TRUE(endedInChild(QStringLiteral("CutRecoveryChild.WritesARecoveryFile"), kCutFolder, folder_, &output))
        << "the write was not ended where it stood: " << output;

    const QString name = QStringLiteral("recovered-2026-12-13-080509-daily-diary.rtf");
    EXPECT_FALSE(QFileInfo::exists(path(name)));
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    const QStringList cut = QDir(folder_).entryList(files);
    ASSERT_EQ(cut.size(), 1) << cut.join(QLatin1Char(' ')).toStdString() << output;
    EXPECT_TRUE(cut.front().startsWith(QLatin1Char('.') + name + QLatin1Char('-'))) << cut.front().toStdString();

    const QString running = QStringLiteral(".recovered-2026-12-13-080510-lists.rtf-0123abcd.unfinished");
    const os::UnfinishedFile stillWritten(path(running));
    ASSERT_TRUE(stillWritten.made());
    const QString others = QStringLiteral(".notes.txt-0123abcd.unfinished");
    writeFile(others, "not a recovery file's");

    RecoveryFile again({kLongDay}, kWhen, folder_);
    ASSERT_EQ(again.Paths(), QStringList{path(name)});
    QString failure;
    ASSERT_TRUE(again.Write(&failure)) << failure.toStdString();
    EXPECT_EQ(QDir(folder_).entryList(files, QDir::Name), (QStringList{others, running, name}));
    EXPECT_EQ(readBack(path(name)), kLongDay.heading + QLatin1Char('\n') + kLongDay.text);
}
