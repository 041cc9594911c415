#include "EditBotFixture.h"

#include "core/frmAddRTF.h"
#include "editor/clsAutoCorrect.h"
#include "platform/ui/Form.h"
#include "platform/ui/VbInput.h"
#include "platform/ui/ScreenPointer.h"
#include "support/RecoveryFiles.h"
#include "support/Unchangeable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <functional>
#include <iostream>
#include <limits>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using WordTable = clsAutoCorrect::WordTable;

// What a failed save of changes tells, before the failure's reason.
const QString kLead = QStringLiteral("Your changes to the AutoCorrect list could not be saved: ");
// The notice for the account's next log-in, in its folder.
const QString kNotice = QStringLiteral("notice-for-next-login.txt");

QByteArray bytes(const char* text, qsizetype size = -1)
{
    return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

// The account's folder and auto.dat in it, the error reporter and the
// account's options with auto-correct on.
class AutoCorrectTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
        gUserOptions->UserID(7);
        gUserOptions->AutoCorrectText(true);
        QDir().mkpath(path(QStringLiteral("Bin/7")));
    }
    void TearDown() override
    {
        gAutoCorrect.reset();
        ServicesFixture::TearDown();
    }

    void writeList(const QByteArray& content) { writeFile(QStringLiteral("Bin/7/auto.dat"), content); }
    QByteArray listBytes() const
    {
        QFile file(path(QStringLiteral("Bin/7/auto.dat")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
    // The lines of the recovery files in the program folder.
    QStringList recoveredLines() const
    {
        return recoveryFiles::textIn(path(QString()))
            .split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}]+")), Qt::SkipEmptyParts);
    }
};

WordTable table(const QStringList& typed, const QStringList& replacements) { return WordTable{typed, replacements}; }

// The super-user's right to read and search any file, taken from this
// thread's effective set while it lives (permissions then bind as for any
// user) and given back after.
class WithoutReadingAnyFile {
public:
    WithoutReadingAnyFile()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadingAnyFile()
    {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutReadingAnyFile(const WithoutReadingAnyFile&) = delete;
    WithoutReadingAnyFile& operator=(const WithoutReadingAnyFile&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace

// What each kind of line of auto.dat reads as.
TEST_F(AutoCorrectTest, ReadingTheFileLineByLine)
{
    const QString longTyped(70000, QLatin1Char('x'));
    const QByteArray longestKept = QByteArray(clsAutoCorrect::kLongestLine - 2, 'k') + ";k";
    const struct {
        const char* name;
        QByteArray input;
        QStringList typed;
        QStringList replacements;
        int problems;
    } cases[] = {
        {"comments are skipped", "// top\r\nteh;the\r\n//teh;tea\r\nadn;and\r\n", {"teh", "adn"}, {"the", "and"}, 0},
        {"a replacement keeps its \";\"", "smile;:-;)\r\n", {"smile"}, {":-;)"}, 0},
        {"split at the first \";\"", "a;b;c\r\n", {"a"}, {"b;c"}, 0},
        {"a line without \";\" is blank", "hello\r\nteh;the\r\n", {"", "teh"}, {"hello", "the"}, 1},
        {"blank lines are blank entries", "\r\n\r\nteh;the\r\n", {"", "", "teh"}, {"", "", "the"}, 2},
        {"an empty typed word", ";oops\r\n", {""}, {"oops"}, 0},
        {"empty file", "", {""}, {""}, 0},
        {"comments only", "// a\r\n// b\r\n", {""}, {""}, 0},
        {"kept exactly as read", " Teh ; The \r\n", {" Teh "}, {" The "}, 0},
        {"duplicates kept in order", "teh;the\r\nteh;tea\r\n", {"teh", "teh"}, {"the", "tea"}, 0},
        {"no final line break", "teh;the\r\nadn;and", {"teh", "adn"}, {"the", "and"}, 0},
        {"lone CR and LF end lines", "a;1\rb;2\nc;3\r\n", {"a", "b", "c"}, {"1", "2", "3"}, 0},
        {"Windows-1252", "caf\xE9;na\xEFve\r\n\x80;euro\r\n", {"caf\u00E9", "\u20AC"}, {"na\u00EFve", "euro"}, 0},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF" "caf\xC3\xA9;\xE2\x98\x83\r\n// c\r\n",
         {"caf\u00E9"}, {"\u2603"}, 0},
        {"UTF-8 without the mark reads as 1252", "caf\xC3\xA9;x\r\n", {"caf\u00C3\u00A9"}, {"x"}, 0},
        {"bytes 1252 leaves unassigned", "\x81;\x8D\x8F\x90\x9D\r\n", {"\u0081"}, {"\u008D\u008F\u0090\u009D"}, 0},
        {"invalid UTF-8", "\xEF\xBB\xBF" "bad;\xC3(\xFF\r\n", {"bad"}, {"\uFFFD(\uFFFD"}, 0},
        {"NULs are characters", bytes("a\0b;c\0\r\n", 8), {QString::fromUtf8("a\0b", 3)}, {QString::fromUtf8("c\0", 2)}, 0},
        {"a line over 64 KB is skipped", "teh;the\r\n" + longTyped.toLatin1() + ";y\r\nadn;and", {"teh", "adn"},
         {"the", "and"}, 1},
        {"a line of 64 KB is read", longestKept + "\r\n", {QString(clsAutoCorrect::kLongestLine - 2, QLatin1Char('k'))},
         {"k"}, 0},
        {"only a long line", longTyped.toLatin1(), {""}, {""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList problems;
        const WordTable read = clsAutoCorrect::ParseWordList(c.input, &problems);
        EXPECT_EQ(read[0], c.typed);
        EXPECT_EQ(read[1], c.replacements);
        EXPECT_EQ(problems.size(), c.problems) << problems.join(QLatin1Char('|')).toStdString();
    }
}

// A file of nothing but bad lines is told about in a bounded number of
// records, however many lines it has.
TEST_F(AutoCorrectTest, ManyBadLinesAreCountedNotListed)
{
    const QByteArray input = QByteArray("\r\n").repeated(100000) + "teh;the";
    QStringList problems;
    const WordTable read = clsAutoCorrect::ParseWordList(input, &problems);
    EXPECT_EQ(read[0].size(), 100001);
    EXPECT_EQ(read[0].last(), QStringLiteral("teh"));
    ASSERT_EQ(problems.size(), 21);
    EXPECT_TRUE(problems.last().startsWith(QStringLiteral("99980 more lines")));
}

// Creation reads the account's auto.dat; bad lines and a missing file go to
// the error log, never to the user, and the list is never without its
// blank entry.
TEST_F(AutoCorrectTest, CreationReadsTheAccountsFileAndLogsBadLines)
{
    writeList("// mine\r\nteh;the\r\nno pair here\r\n" + QByteArray(70000, 'x') + "\r\nadn;and\r\n");
    gAutoCorrect = std::make_unique<clsAutoCorrect>();
    EXPECT_EQ(gAutoCorrect->WordList(), table({"teh", "", "adn"}, {"the", "no pair here", "and"}));
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsAutoCorrect.LoadWordList")), 2);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Line 3 holds no")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Line 4 is longer than 65536 bytes")));
    EXPECT_TRUE(hook_.messages.empty());

    QFile::remove(path(QStringLiteral("error.log")));
    QFile::remove(path(QStringLiteral("Bin/7/auto.dat")));
    clsAutoCorrect missing;
    EXPECT_EQ(missing.WordList(), table({""}, {""}));
    EXPECT_EQ(missing.CheckThisWord(QStringLiteral("teh")), QString());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.LoadWordList")));
    EXPECT_TRUE(hook_.messages.empty());
}

// The file written reads back as the same pairs, in Windows-1252 while it
// can, in UTF-8 with a byte-order mark when an entry needs it.
TEST_F(AutoCorrectTest, SavedListReadsBackTheSame)
{
    const struct {
        const char* name;
        WordTable list;
        QByteArray file;
        WordTable readBack;
    } cases[] = {
        {"1252 with CR LF; blank entries dropped",
         table({"teh", "", "caf\u00E9", "smile"}, {"the", "gone", "na\u00EFve \u20AC", ":-;)"}),
         "teh;the\r\ncaf\xE9;na\xEFve \x80\r\nsmile;:-;)\r\n",
         table({"teh", "caf\u00E9", "smile"}, {"the", "na\u00EFve \u20AC", ":-;)"})},
        {"a character 1252 lacks", table({"teh", "Erd\u0151s"}, {"the", "\u2603"}),
         "\xEF\xBB\xBFteh;the\r\nErd\xC5\x91s;\xE2\x98\x83\r\n", table({"teh", "Erd\u0151s"}, {"the", "\u2603"})},
        {"a byte 1252 leaves unassigned", table({"\u0081"}, {"x"}), "\xEF\xBB\xBF\xC2\x81;x\r\n",
         table({"\u0081"}, {"x"})},
        {"text that looks like the mark", table({"\u00EF\u00BB\u00BFa"}, {"b"}), "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF" "a;b\r\n",
         table({"\u00EF\u00BB\u00BFa"}, {"b"})},
        {"a typed word holding \";\" splits", table({"a;b"}, {"c"}), "a;b;c\r\n", table({"a"}, {"b;c"})},
        {"nothing but blank entries", table({"", ""}, {"x", ""}), "", table({""}, {""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeList("// a comment the save drops\r\n");
        clsAutoCorrect list;
        ASSERT_EQ(list.WordList(), table({""}, {""}));
        list.ChangeWord(c.list[0].first(), c.list[1].first(), 0);
        list.AddWords(table(c.list[0].mid(1), c.list[1].mid(1)));
        list.SaveWordList();
        EXPECT_EQ(listBytes(), c.file);
        EXPECT_EQ(clsAutoCorrect().WordList(), c.readBack);
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("error.log")))) << errorLog().toStdString();
    // Nothing but auto.dat is left in the folder.
    EXPECT_EQ(QDir(path(QStringLiteral("Bin/7"))).entryList(QDir::Files | QDir::Hidden), QStringList{"auto.dat"});
}

// A write that fails part way leaves the old file whole and is logged; so
// is a folder that is not there. The pairs not written are told: here the
// disk is as full for their recovery file, and the box says so.
TEST_F(AutoCorrectTest, FailedSaveKeepsTheOldFile)
{
    const QByteArray old = "teh;the\r\nadn;and\r\n";
    writeList(old);
    clsAutoCorrect list;
    list.AddWords(table({"long"}, {QString(40000, QLatin1Char('z'))}));

    // Files may grow to 8 KB only: the new list is five times that.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    list.SaveWordList();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(listBytes(), old);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.SaveWordList")));
    EXPECT_EQ(QDir(path(QStringLiteral("Bin/7"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"auto.dat", kNotice}))
        << "no temporary file is left";
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.startsWith(kLead + QStringLiteral("Path/File access error: ")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be written to a recovery file")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(recoveryFiles::in(path(QString())).isEmpty());
    hook_.messages.clear();

    // With the limit gone the same list is written.
    list.SaveWordList();
    EXPECT_EQ(listBytes().size(), old.size() + 5 + 40000 + 2);

    // Written, the list holds nothing that a later failure would lose.
    QFile::remove(path(QStringLiteral("error.log")));
    ASSERT_TRUE(QDir(path(QStringLiteral("Bin/7"))).removeRecursively());
    list.SaveWordList();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.SaveWordList")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Bin/7"))));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(recoveryFiles::in(path(QString())).isEmpty());
}

// A word list that is there but cannot be read (here: write-only, and the
// super-user's right to read any file dropped) is logged at creation and
// never replaced by the blank list the editor then holds; once readable it
// gives the user's words again. A pair added meanwhile goes to a recovery
// file, and the user is told why it was not saved.
TEST_F(AutoCorrectTest, AnUnreadableListIsNotOverwritten)
{
    const QByteArray old = "teh;the\r\nadn;and\r\n";
    writeList(old);
    const QString file = path(QStringLiteral("Bin/7/auto.dat"));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    {
        const WithoutReadingAnyFile unprivileged;
        clsAutoCorrect list;
        EXPECT_EQ(list.WordList(), table({""}, {""}));
        EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.LoadWordList")));
        list.AddWords(table({"recieve"}, {"receive"}));
        list.SaveWordList();
        EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.SaveWordList")));
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(listBytes(), old);
    EXPECT_EQ(clsAutoCorrect().WordList(), table({"teh", "adn"}, {"the", "and"}));
    const QStringList files = recoveryFiles::in(path(QString()));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(recoveredLines(), (QStringList{"AutoCorrect", "recieve -> receive"}));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("AutoCorrect"));
    EXPECT_TRUE(hook_.messages[0].prompt.startsWith(
        kLead + QStringLiteral("The word list could not be read when it was loaded; it is left as it is: ") + file))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QDir::toNativeSeparators(files.front())));
}

// Only changes not yet written are kept aside when the write fails
// (auto.dat unchangeable): each member that changes the list counts, a
// change refused does not, and a list written since holds nothing to lose.
// What is kept is every pair of the list, every character of it.
TEST_F(AutoCorrectTest, OnlyChangesNotYetWrittenAreKeptAside)
{
    const struct {
        const char* name;
        std::function<void(clsAutoCorrect&)> change;
        QStringList kept; // the recovery file's lines; none: no file
    } cases[] = {
        {"nothing changed", [](clsAutoCorrect&) {}, {}},
        {"a change out of range", [](clsAutoCorrect& l) { l.ChangeWord("x", "y", 9); }, {}},
        {"nothing added", [](clsAutoCorrect& l) { l.AddWords(table({}, {})); }, {}},
        {"written before",
         [&](clsAutoCorrect& l) {
             l.AddWords(table({"hte"}, {"the"}));
             l.SaveWordList();
         },
         {}},
        {"a pair added", [](clsAutoCorrect& l) { l.AddWords(table({"Erd\u0151s"}, {"\u2603 x"})); },
         {"AutoCorrect", "teh -> the", "adn -> and", "Erd\u0151s -> \u2603 x"}},
        {"a pair changed", [](clsAutoCorrect& l) { l.ChangeWord("adn", "AND", 1); },
         {"AutoCorrect", "teh -> the", "adn -> AND"}},
        {"a pair deleted", [](clsAutoCorrect& l) { l.DeleteEntry(0); }, {"AutoCorrect", "adn -> and"}},
        {"every pair deleted",
         [](clsAutoCorrect& l) {
             l.DeleteEntry(0);
             l.DeleteEntry(1);
         },
         {"AutoCorrect", "(The list holds no pairs.)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeList("teh;the\r\nadn;and\r\n");
        QFile::remove(path(QStringLiteral("error.log")));
        hook_.messages.clear();
        for (const QString& f : recoveryFiles::in(path(QString()))) QFile::remove(f);
        QFile::remove(path(QStringLiteral("Bin/7/") + kNotice));

        clsAutoCorrect list;
        c.change(list);
        const QByteArray before = listBytes();
        {
            const Unchangeable fixed(path(QStringLiteral("Bin/7/auto.dat")));
            ASSERT_TRUE(fixed.marked());
            list.SaveWordList();
        }
        EXPECT_EQ(listBytes(), before);
        EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.SaveWordList")));
        const QStringList files = recoveryFiles::in(path(QString()));
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(files.isEmpty()) << recoveryFiles::textIn(path(QString())).toStdString();
            EXPECT_TRUE(hook_.messages.empty());
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("Bin/7/") + kNotice)));
            continue;
        }
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(recoveredLines(), c.kept);
        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString box = hook_.messages[0].prompt;
        EXPECT_TRUE(box.startsWith(kLead + QStringLiteral("Path/File access error: "))) << box.toStdString();
        EXPECT_TRUE(box.contains(QDir::toNativeSeparators(files.front()))) << box.toStdString();
        const QString notice = readFile(QStringLiteral("Bin/7/") + kNotice);
        EXPECT_TRUE(notice.contains(box.section(QLatin1Char('\n'), 0, 0))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(files.front()))) << notice.toStdString();
    }
}

// The members the editor uses: entries are blanked in place, changed by
// number, appended in order; the list handed out is a copy.
TEST_F(AutoCorrectTest, ListMembersBlankChangeAndAppend)
{
    writeList("teh;the\r\nadn;and\r\nwich;which\r\n");
    clsAutoCorrect list;

    list.DeleteEntry(1);
    EXPECT_EQ(list.WordList(), table({"teh", "", "wich"}, {"the", "", "which"}));
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("adn")), QString());

    list.ChangeWord(QStringLiteral("Wihc"), QStringLiteral("which"), 2);
    list.ChangeWord(QStringLiteral("nope"), QStringLiteral("never"), 3);
    list.ChangeWord(QStringLiteral("nope"), QStringLiteral("never"), -1);
    EXPECT_EQ(list.WordList(), table({"teh", "", "Wihc"}, {"the", "", "which"}));
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("wihc")), QStringLiteral("which"));
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("wich")), QString());

    list.AddWords(table({"hte", ""}, {"the", "blank"}));
    WordTable copy = list.WordList();
    EXPECT_EQ(copy, table({"teh", "", "Wihc", "hte", ""}, {"the", "", "which", "the", "blank"}));
    copy[0][0] = QStringLiteral("changed");
    EXPECT_EQ(list.WordList()[0][0], QStringLiteral("teh"));
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("hte")), QStringLiteral("the"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("error.log"))));

    list.DeleteEntry(5);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsAutoCorrect.DeleteEntry")));
    EXPECT_EQ(list.WordList()[0].size(), 5);
    EXPECT_TRUE(hook_.messages.empty());
}

// The look-up: case-blind, first entry wins, one-letter words exact, empty
// words and blank entries never, nothing with auto-correct off.
TEST_F(AutoCorrectTest, LookUpRules)
{
    writeList("teh;the\r\ni;I\r\nteh;tea\r\nAdn;and\r\nblank line\r\n;empty typed\r\n");
    clsAutoCorrect list;
    const struct {
        const char* word;
        const char* result;
    } cases[] = {
        {"teh", "the"}, {"TEH", "the"}, {"Teh", "the"},  {"adn", "and"}, {"i", "I"},
        {"I", ""},      {"teh,", ""},   {"tehs", ""},    {"", ""},       {"x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.CheckThisWord(QString::fromUtf8(c.word)), QString::fromUtf8(c.result)) << c.word;

    // An earlier "I" hides "i": the first case-blind match must match exactly.
    writeList("I;x\r\ni;I\r\n");
    EXPECT_EQ(clsAutoCorrect().CheckThisWord(QStringLiteral("i")), QString());

    gUserOptions->AutoCorrectText(false);
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("teh")), QString());
    gUserOptions.reset();
    EXPECT_EQ(list.CheckThisWord(QStringLiteral("teh")), QString());
}

namespace {

// Typing into the biography-like editor, whose space key hands the box to
// the account's auto-correct list.
class AutoCorrectTypingTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        gUserOptions->AutoCorrectText(true);
        QDir().mkpath(path(QStringLiteral("Bin/7")));
        writeFile(QStringLiteral("Bin/7/auto.dat"), "teh;the\r\ni;I\r\nadn;and\r\na blank entry\r\nlong" +
                                                        QByteArray(150, 'g') + ";long word\r\n");
        gAutoCorrect = std::make_unique<clsAutoCorrect>();
        box->setFocus();
    }
    void TearDown() override
    {
        ui::UnloadEveryForm();
        gAutoCorrect.reset();
        EditBotFixture::TearDown();
    }

    // Types text key by key; "\r" is the Return key.
    static void type(QWidget* target, const QString& text)
    {
        for (QChar c : text) {
            if (c == QLatin1Char('\r'))
                QTest::keyClick(target, Qt::Key_Return);
            else if (c == QLatin1Char('\t'))
                QTest::keyClick(target, Qt::Key_Tab);
            else
                QTest::keyClicks(target, QString(c));
        }
    }
};

} // namespace

TEST_F(AutoCorrectTypingTest, SpaceCorrectsTheWordBeforeIt)
{
    const QString longWord = QStringLiteral("long") + QString(150, QLatin1Char('g'));
    const struct {
        const char* name;
        QString before;  // already in the box
        int caretAt;     // where the caret is put first; -1 the end
        QString typed;
        QString text;
        int caret;
    } cases[] = {
        {"a typo", "", -1, "teh ", "the ", 4},
        {"case not carried over", "", -1, "Teh ", "the ", 4},
        {"one letter", "", -1, "i ", "I ", 2},
        {"punctuation belongs to the word", "", -1, "teh, ", "teh, ", 5},
        {"after another word", "", -1, "adn teh ", "and the ", 8},
        {"after a paragraph break", "", -1, "x\rteh ", "x\r\nthe ", 7},
        {"a tab belongs to the word", "", -1, "x\tteh ", "x\tteh ", 6},
        {"a word longer than the first look back", "", -1, longWord + " ", "long word ", 10},
        {"in the middle of a line", "a  b", 2, "teh ", "a the  b", 6},
        {"unknown words stay", "", -1, "the cat ", "the cat ", 8},
        {"a space at the very start", "", -1, " ", " ", 1},
        {"a space after a space", "", -1, "x  ", "x  ", 3},
        {"a space after a line break", "", -1, "x\r ", "x\r\n ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetText(c.before);
        box->SetSelStart(c.caretAt < 0 ? static_cast<int>(c.before.size()) : c.caretAt);
        type(box, c.typed);
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_EQ(box->SelStart(), c.caret);
        EXPECT_EQ(box->SelLength(), 0);
    }

    // Typing goes on after the corrected word.
    box->SetText(QString());
    type(box, QStringLiteral("teh cat"));
    EXPECT_EQ(box->Text(), QStringLiteral("the cat"));
}

// A key that comes while the word is being looked up types after the
// space, and the caret stays after it.
TEST_F(AutoCorrectTypingTest, KeysTypedMeanwhileStayAfterTheCorrection)
{
    box->SetText(QString());
    type(box, QStringLiteral("teh"));
    box->SetSelText(QStringLiteral(" "));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    gAutoCorrect->DoKeyUp(box, ui::vbKeySpace, 0);
    EXPECT_EQ(box->Text(), QStringLiteral("the x"));
    EXPECT_EQ(box->SelStart(), 5);
}

// Protected text is never corrected: the typed space stays and the caret
// goes back after it, nothing selected.
TEST_F(AutoCorrectTypingTest, ProtectedWordsStay)
{
    box->SetText(QStringLiteral("teh"));
    select(0, 3);
    box->SetSelProtected(true);
    box->SetSelStart(3);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->Text(), QStringLiteral("teh "));
    EXPECT_EQ(box->SelStart(), 4);
    EXPECT_EQ(box->SelLength(), 0);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(AutoCorrectTypingTest, NothingIsReplacedWithAutoCorrectOff)
{
    gUserOptions->AutoCorrectText(false);
    box->SetText(QString());
    type(box, QStringLiteral("teh i adn "));
    EXPECT_EQ(box->Text(), QStringLiteral("teh i adn "));
}

// Only the word is replaced: the words around it keep their look, and the
// corrected word keeps the look it was typed in.
TEST_F(AutoCorrectTypingTest, NeighboursKeepTheirFormatting)
{
    box->SetText(QStringLiteral("Bold teh"));
    select(0, 4);
    box->SetSelBold(true);
    select(5, 3);
    box->SetSelItalic(true);
    box->SetSelStart(8);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->Text(), QStringLiteral("Bold the "));
    select(0, 4);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    select(5, 3);
    EXPECT_EQ(box->SelItalic(), std::optional<bool>(true));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
}

// The add-text dialog's box corrects as it is typed in.
TEST_F(AutoCorrectTypingTest, AddTextDialogCorrects)
{
    frmAddRTF& dialog = ui::defaultInstance<frmAddRTF>();
    dialog.Mode(3);
    dialog.show();
    type(dialog.rtfEdit, QStringLiteral("teh adn "));
    EXPECT_EQ(dialog.rtfEdit->Text(), QStringLiteral("the and "));
}

// At the end of a long entry only the text around the caret is read: a
// correction costs less than reading the entry once. Both are measured in
// the same run, each as the fastest of 20, so that a busy machine slows
// them alike (a speed of its own is the benchmark's). Timed on a box of its
// own (like the day notes), and as a whole keystroke in the editor.
TEST_F(AutoCorrectTypingTest, CorrectingAtTheEndOfALongEntryReadsOnlyAroundTheCaret)
{
    QString entry;
    for (int i = 0; i < 10000; ++i)
        entry += QStringLiteral("word%1 ").arg(i % 97) + QLatin1String(i % 12 == 11 ? "\r\n" : "");
    ui::RichTextBox notes(window.get());
    notes.setGeometry(0, 130, 1000, 400);
    notes.show();
    const auto fastestOf20 = [&](ui::RichTextBox& target, const std::function<void()>& correct) {
        target.SetText(entry);
        const int end = static_cast<int>(target.Text().size());
        QElapsedTimer timer;
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 20; ++i) {
            target.SetSelStart(end);
            target.SetSelText(QStringLiteral("teh"));
            ui::DoEvents();
            timer.start();
            correct();
            fastest = std::min(fastest, timer.nsecsElapsed());
            EXPECT_EQ(target.TextMid(end, 5), QStringLiteral("the ")) << i;
            target.SetSelStart(end);
            target.SetSelLength(4);
            target.SetSelText(QString());
        }
        return fastest;
    };
    const qint64 own = fastestOf20(notes, [&] {
        notes.SetSelText(QStringLiteral(" "));
        gAutoCorrect->DoKeyUp(&notes, ui::vbKeySpace, 0);
    });
    const qint64 keystroke = fastestOf20(*box, [&] { QTest::keyClick(box, Qt::Key_Space); });
    // What a correction that read the whole entry would pay at least once.
    QElapsedTimer timer;
    qint64 wholeEntry = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 20; ++i) {
        timer.start();
        const QString text = notes.Text();
        wholeEntry = std::min(wholeEntry, timer.nsecsElapsed());
        ASSERT_GT(text.size(), entry.size() / 2);
    }
    std::cout << "At the end of 10,000 words, fastest of 20: DoKeyUp " << own / 1000 << " us, the editor's space key "
              << keystroke / 1000 << " us, reading the whole entry " << wholeEntry / 1000 << " us\n";
    EXPECT_LT(own, wholeEntry);
}
