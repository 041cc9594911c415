#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "exchange/clsIO.h"
#include "support/AccountFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

// "Café", bold "mañana" and a second paragraph, as an editor hands its text over.
const QString kEntry = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Caf\\'e9 "
                                      "\\b ma\\'f1ana\\b0\\par second line}");

// A logged-in account and a folder to save into.
class SaveFileTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        user = addAccount({QStringLiteral("ann")});
        gUserOptions->UserID(user);
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
    }

    QString target(const QString& name) const { return out + QLatin1Char('/') + name; }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList filesInOut() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    long templateRows() const
    {
        return static_cast<long>(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES")).toLong());
    }

    long user = 0;
    QString out;
};

TEST_F(SaveFileTest, PlainTextIsTheEntriesTextInTheWindowsCodePageWithCrLf)
{
    const struct {
        const char* name;
        IOData data;
        QByteArray expected;
    } cases[] = {
        {"one rich text", kEntry, "Caf\xe9 ma\xf1" "ana\r\nsecond line\r\n"},
        {"a list: each item then a blank line",
         QStringList{QStringLiteral("{\\rtf1\\ansi one}"), QStringLiteral("two"),
                     QStringLiteral("{\\rtf1\\ansi three}")},
         "one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n\r\n"},
        {"an empty text", QString(), "\r\n"},
    };
    for (const auto& c : cases) {
        const QString file = target(QStringLiteral("plain.txt"));
        EXPECT_EQ(clsIO().SaveFile(clsIO::ioPlainText, file, c.data, true), 0) << c.name;
        EXPECT_EQ(bytesOf(file), c.expected) << c.name;
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Codes 3 and 9 write the entries' plain texts on one line joined by ",",
// with commas, quotes and line breaks inside an entry as they stand; a write
// that fails is shown and its number returned.
TEST_F(SaveFileTest, CommaSeparatedIsOneLineOfTheEntriesPlainTexts)
{
    const struct {
        const char* name;
        IOData data;
        QByteArray expected;
    } cases[] = {
        {"a list", QStringList{QStringLiteral("{\\rtf1\\ansi one}"), QStringLiteral("two, \"2\""),
                               QStringLiteral("three\r\nlines")},
         "one,two, \"2\",three\r\nlines\r\n"},
        {"one entry", kEntry, "Caf\xe9 ma\xf1" "ana\r\nsecond line\r\n"},
        {"one empty item", QStringList{QString()}, "\r\n"},
    };
    for (const long code : {3L, 9L}) {
        for (const auto& c : cases) {
            const QString file = target(QStringLiteral("list.csv"));
            EXPECT_EQ(clsIO().SaveFile(code, file, c.data, true), 0) << c.name << code;
            EXPECT_EQ(bytesOf(file), c.expected) << c.name << code;
        }
    }
    EXPECT_TRUE(hook_.messages.empty());

    const QString unwritable = target(QStringLiteral("missing/list.csv"));
    EXPECT_NE(clsIO().SaveFile(clsIO::ioCommaSeparated, unwritable, QStringList{QStringLiteral("x")}), 0);
    EXPECT_EQ(hook_.messages.size(), 1u) << "a failed write is shown";
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(SaveFileTest, RichTextIsWrittenAsGivenOrNormalisedWhenAsked)
{
    const QString asGiven = target(QStringLiteral("given.rtf"));
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, asGiven, kEntry, false), 0);
    EXPECT_EQ(bytesOf(asGiven), kEntry.toLatin1() + "\r\n");

    // Normalised: the box's own RTF document of the same text and formatting.
    const QString normalised = target(QStringLiteral("normalised.rtf"));
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, normalised, kEntry, true), 0);
    const QByteArray written = bytesOf(normalised);
    EXPECT_TRUE(written.startsWith("{\\rtf1")) << written.constData();
    EXPECT_TRUE(written.endsWith("}\r\n\r\n") || written.endsWith("}\n\r\n")) << written.constData();
    EXPECT_NE(written, kEntry.toLatin1() + "\r\n");
    EXPECT_TRUE(written.contains("Caf\\'e9 \\b ma\\'f1ana")) << written.constData();
    EXPECT_TRUE(written.contains("second line")) << written.constData();

    // A list as one rich-text document: every item, each followed by a blank line.
    const QString list = target(QStringLiteral("list.rtf"));
    const QStringList items{QStringLiteral("{\\rtf1\\ansi \\b first\\b0}"), QStringLiteral("second")};
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, list, items, true), 0);
    const QByteArray listed = bytesOf(list);
    ASSERT_TRUE(listed.startsWith("{\\rtf1") && listed.endsWith("\r\n")) << listed.constData();
    EXPECT_TRUE(listed.contains("\\b first")) << listed.constData();
    EXPECT_EQ(modDeclarations::StripRTF(QString::fromLatin1(listed.chopped(2))),
              QStringLiteral("first\r\n\r\nsecond\r\n\r\n"));
    // Without normalising, a list is its items' texts one per line.
    const QString raw = target(QStringLiteral("raw.rtf"));
    clsIO().SaveFile(clsIO::ioRichText, raw, QStringList{QStringLiteral("a"), QStringLiteral("b")}, false);
    EXPECT_EQ(bytesOf(raw), QByteArray("a\r\nb\r\n\r\n"));
}

TEST_F(SaveFileTest, SavingOverAFileReplacesItAndLeavesNoScratchFile)
{
    const QString file = target(QStringLiteral("entry.txt"));
    write(file, "old contents\r\n");
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioPlainText, file, QStringLiteral("new"), true), 0);
    EXPECT_EQ(bytesOf(file), QByteArray("new\r\n"));
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.txt")});
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndReturnsTheErrorSilently)
{
    const QString file = target(QStringLiteral("entry.rtf"));
    write(file, "old contents\r\n");
    // Files may not grow past 8 KB: the new file cannot be written whole.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const long result = clsIO().SaveFile(clsIO::ioRichText, file, QString(100000, QLatin1Char('x')), false);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(result, 0);
    EXPECT_EQ(bytesOf(file), QByteArray("old contents\r\n"));
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.rtf")});
    EXPECT_TRUE(hook_.messages.empty()) << "the failure is only logged";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsIO.DoFileSave")));

    // A folder that does not exist: nothing written, the number returned.
    EXPECT_NE(clsIO().SaveFile(clsIO::ioPlainText, target(QStringLiteral("missing/entry.txt")), kEntry, true), 0);
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("missing"))));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(SaveFileTest, TheTemplateTypeAddsATemplateAndWritesNoFile)
{
    // A file named like the template, in the current folder, stays untouched.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(out));
    write(target(QStringLiteral("Weekly")), "keep");
    write(target(QStringLiteral("Weekly.qlt")), "keep");
    const long result = clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Weekly"), kEntry, true, 0x00FFEEDD);
    QDir::setCurrent(saved);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytesOf(target(QStringLiteral("Weekly"))), QByteArray("keep"));
    EXPECT_EQ(bytesOf(target(QStringLiteral("Weekly.qlt"))), QByteArray("keep"));
    EXPECT_EQ(filesInOut().size(), 2);
    auto rows = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM TEMPLATES WHERE UserID = ?"), true, {user});
    ASSERT_TRUE(rows && !rows->IsEOF());
    EXPECT_EQ(rows->Fields(QStringLiteral("TemplateCaption")).asText(), QStringLiteral("Weekly"));
    EXPECT_EQ(rows->Fields(QStringLiteral("TemplateEntry")).asText(), kEntry);
    EXPECT_EQ(rows->Fields(QStringLiteral("BackColor")).toLong(), 0x00FFEEDD);
    EXPECT_FALSE(rows->Fields(QStringLiteral("PendingDelete")).toBool());
    ASSERT_TRUE(gTemplateCaptions.has_value());
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Weekly")}));

    // A template the database refuses is a failure, not a saved file.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TEMPLATES "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_NE(clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Daily"), kEntry, true, 0), 0);
    gDBC->Database()->execute(QStringLiteral("DROP TRIGGER refuse"));

    // A list of items is no template: nothing is added.
    EXPECT_NE(clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Items"), QStringList{QStringLiteral("a")}, true), 0);
    EXPECT_EQ(templateRows(), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(SaveFileTest, FormatsWithoutAWriterTellTheUserAndTouchNothing)
{
    const QString file = target(QStringLiteral("entry.out"));
    write(file, "old");
    for (const long code : {0L, 4L, 5L, 6L, 7L, 8L, 11L, 12L, 13L}) {
        hook_.messages.clear();
        EXPECT_EQ(clsIO().SaveFile(code, file, kEntry, true), 0) << code;
        ASSERT_EQ(hook_.messages.size(), 1u) << code;
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("not available yet"))) << code;
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Save As")) << code;
        EXPECT_EQ(bytesOf(file), QByteArray("old")) << code;
    }
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.out")});
    EXPECT_EQ(templateRows(), 0);
}

} // namespace
