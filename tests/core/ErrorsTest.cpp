#include "core/clsErrors.h"
#include "platform/os/AnsiText.h"
#include "platform/os/Clock.h"
#include "platform/os/UserText.h"
#include "support/ChildCopy.h"
#include "support/ChildRun.h"
#include "support/EveryScriptTexts.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TestProgramFolder.h"
#include "support/Unchangeable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace {

const QString kTildes(38, QLatin1Char('~'));

class ErrorsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder_);
        // An installation: the log is written only there.
        writeFile(QStringLiteral("quilry.dat"), "");
        os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(13, 29, 39)));
    }

    QByteArray bytesOf(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A record as an older edition wrote it: in the Windows code page.
const QByteArray kCodePageRecord = "\"App.Version: 1.0.0 User Message: Caf\xe9 \x80 na\xefve\r\n"
                                   "Err.number: 53 Err.description: File not found: r\xe9sum\xe9.rtf Source: a.b\r\n"
                                   "Date/Time: 12/11/2026 9:00:00 AM\r\n~~~~\"\r\n";

} // namespace

TEST_F(ErrorsTest, RecordWithFurtherInformationIsWrittenByteForByte)
{
    clsErrors errors;
    errors.ErrorRaise(15, QStringLiteral("clsDBC.ExecuteActionQuery"), QStringLiteral("SELECT * FROM \"Nowhere\""), true,
                      {3078, QStringLiteral("No such table")});
    const QString expected =
        QStringLiteral("\"App.Version: 1.0.0 User Message: There was an error executing the select query.\r\n"
                       "Err.number: 3078 Err.description: No such table Source: clsDBC.ExecuteActionQuery\r\n"
                       "Date/Time: 12/12/2026 1:29:39 PM\r\n") +
        kTildes + QStringLiteral("\"\r\n\"Other Information: SELECT * FROM \"Nowhere\"\"\r\n");
    EXPECT_EQ(readFile(QStringLiteral("error.log")), expected);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ErrorsTest, RecordWithoutFurtherInformationHasOneItemAndShowsTheMessage)
{
    clsErrors errors;
    errors.ErrorRaise(3049, QStringLiteral("clsDBC.Connect"), QString(), false,
                      {3049, QStringLiteral("Cannot open database.")});
    const QString expected = QStringLiteral("\"App.Version: 1.0.0 User Message: Cannot open database.\r\n"
                                            "Err.number: 3049 Err.description: Cannot open database. Source: "
                                            "clsDBC.Connect\r\nDate/Time: 12/12/2026 1:29:39 PM\r\n") +
                             kTildes + QStringLiteral("\"\r\n");
    EXPECT_EQ(readFile(QStringLiteral("error.log")), expected);

    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, "An error has occcured...");
    EXPECT_EQ(hook_.messages[0].style, ui::vbCritical | ui::vbOKOnly);
    EXPECT_EQ(hook_.messages[0].prompt,
              "An error has occurred in the application: Cannot open database.\r\n\r\n\r\n"
              "This process has failed. Please contact technical support at support@quillory.example for more "
              "information. Please do not use any data imported from within Quillory.");
}

TEST_F(ErrorsTest, RecordsAreAppended)
{
    clsErrors errors;
    errors.ErrorRaise(7, QStringLiteral("a.b"), QString(), true, {7, QStringLiteral("x")});
    errors.ErrorRaise(8, QStringLiteral("c.d"), QStringLiteral("more"), true, {8, QStringLiteral("y")});
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_EQ(log.count(kTildes), 2);
    EXPECT_TRUE(log.startsWith(QStringLiteral("\"App.Version: 1.0.0 User Message: There was an error deleting")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("\"Other Information: more\"\r\n")));
}

TEST_F(ErrorsTest, MessageTable)
{
    struct Case {
        long code;
        const char* text;
    };
    const Case cases[] = {
        {1, "There was an error: you have been disconnected from the database."},
        {2, "There was an error connecting to the database."},
        {5, "There was an error updating the changes to this record."},
        {6, "There was an error updating the changes to this record."},
        {11, "There was an error The external program or Internet link failed to load correctly."},
        {16, "There was an error executing the action query."},
        {17, "There was an error: information that was required to create this item was missing -- creation "
             "cancelled."},
        {90, "There was an error The object was not properly instantiated."},
        {3265, "There was an error The field referenced in the database could not be read in the query."},
        {18, ""},
        {3049, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(clsErrors::GetErrorDescription(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(ErrorsTest, CaughtErrorsAreReportedUnderTheirOwnNumber)
{
    clsErrors errors;
    errors.ErrorRaise(NumberedError(53, QStringLiteral("File not found")), QStringLiteral("x.y"), QString(), true);
    EXPECT_TRUE(readFile(QStringLiteral("error.log"))
                    .contains(QStringLiteral("User Message: File not found\r\nErr.number: 53 Err.description: File "
                                             "not found Source: x.y\r\n")));
}

TEST_F(ErrorsTest, LogIsRotatedOnlyAboveTheLimit)
{
    struct Case {
        qint64 size;
        bool rotated;
    };
    for (const Case c : {Case{32000, false}, Case{32001, true}}) {
        QFile::remove(path(QStringLiteral("error.log")));
        writeFile(QStringLiteral("error.bak"), "old backup");
        writeFile(QStringLiteral("error.log"), QByteArray(c.size, 'x'));
        clsErrors errors;
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("error.log"))), !c.rotated) << c.size;
        EXPECT_EQ(QFileInfo(path(QStringLiteral("error.bak"))).size(), c.rotated ? c.size : 10) << c.size;
    }
}

TEST_F(ErrorsTest, UnwritableLogStillShowsTheMessage)
{
    QDir().mkpath(path(QStringLiteral("error.log")));  // a folder where the file should be
    clsErrors errors;
    errors.ErrorRaise(2, QStringLiteral("x.y"), QString(), false, {2, QStringLiteral("d")});
    EXPECT_EQ(hook_.messages.size(), 1u);
}

// A program folder that is not an installation (no quilry.dat) gets nothing
// written into it: the record goes to standard error, and a file of the
// user's named error.log is neither written nor rotated, however large.
TEST_F(ErrorsTest, OutsideAnInstallationTheRecordGoesToStandardError)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("quilry.dat"))));
    const QByteArray users(clsErrors::kRotateAboveBytes + 1, 'u');
    writeFile(QStringLiteral("error.log"), users);

    testing::internal::CaptureStderr();
    {
        clsErrors errors;
        errors.ErrorRaise(15, QStringLiteral("clsDBC.ExecuteActionQuery"), QStringLiteral("more"), false,
                          {3078, QStringLiteral("No such table")});
    }
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());

    const QString expected =
        QStringLiteral("\"App.Version: 1.0.0 User Message: There was an error executing the select query.\n"
                       "Err.number: 3078 Err.description: No such table Source: clsDBC.ExecuteActionQuery\n"
                       "Date/Time: 12/12/2026 1:29:39 PM\n") +
        kTildes + QStringLiteral("\"\n\"Other Information: more\"\n");
    EXPECT_EQ(told, expected);
    EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("error.log")});
    EXPECT_EQ(readFile(QStringLiteral("error.log")).toLatin1(), users);
    EXPECT_EQ(hook_.messages.size(), 1u) << "the user is told as ever";
}

// A record keeps every letter of what it names (a file name, a title, a
// typed text): the log is UTF-8, whatever the script.
TEST_F(ErrorsTest, ARecordKeepsEveryLetterOfWhatItNames)
{
    clsErrors errors;
    for (const QString& text : everyScriptTexts())
        errors.ErrorRaise(53, QStringLiteral("frmDiary.Open ") + text, QStringLiteral("/home/") + text + QStringLiteral(".rtf"),
                          true, {53, QStringLiteral("File not found: ") + text});
    const QByteArray bytes = bytesOf(QStringLiteral("error.log"));
    ASSERT_TRUE(os::isUtf8Text(bytes));
    const QString log = os::userTextOf(bytes);
    for (const QString& text : everyScriptTexts()) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(log.contains(QStringLiteral("Err.description: File not found: ") + text +
                                 QStringLiteral(" Source: frmDiary.Open ") + text + QStringLiteral("\r\n")));
        EXPECT_TRUE(log.contains(QStringLiteral("\"Other Information: /home/") + text + QStringLiteral(".rtf\"\r\n")));
    }
}

// A log an older edition wrote in the code page reads whole beside the new
// records: one below the rotation limit is brought to UTF-8 when the
// reporter starts (its letters as the code page reads them), so that the
// file is in one encoding; a larger one goes to error.bak as it was, where
// a reader takes it in the code page.
TEST_F(ErrorsTest, AnOlderLogInTheCodePageReadsWholeBesideTheNewRecords)
{
    const QByteArray oversized =
        kCodePageRecord.repeated(int(clsErrors::kRotateAboveBytes / kCodePageRecord.size()) + 1);
    ASSERT_GT(oversized.size(), clsErrors::kRotateAboveBytes);
    const struct {
        const char* what;
        QByteArray old;
        bool rotated;
    } cases[] = {
        {"small", kCodePageRecord + kCodePageRecord, false},
        {"over the limit", oversized, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path(QStringLiteral("error.log")));
        QFile::remove(path(QStringLiteral("error.bak")));
        writeFile(QStringLiteral("error.log"), c.old);
        {
            clsErrors errors;
            errors.ErrorRaise(53, QStringLiteral("x.y"), QStringLiteral("Привет мир.rtf"), true,
                              {53, QStringLiteral("File not found")});
        }
        const QByteArray log = bytesOf(QStringLiteral("error.log"));
        ASSERT_TRUE(os::isUtf8Text(log));
        const QString text = os::userTextOf(log);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\"Other Information: Привет мир.rtf\"\r\n")));
        EXPECT_EQ(text.count(QStringLiteral("App.Version")), c.rotated ? 1 : 3);
        if (c.rotated) {
            EXPECT_EQ(bytesOf(QStringLiteral("error.bak")), c.old);
            EXPECT_EQ(os::userTextOf(bytesOf(QStringLiteral("error.bak"))), os::fromAnsi(c.old));
        } else {
            EXPECT_TRUE(text.startsWith(os::fromAnsi(c.old))) << text.left(200).toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Caf\u00e9 \u20ac na\u00efve")));
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("error.bak"))));
        }
        // Nothing is left beside the log by bringing it over.
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("unfinished")),
                  QStringList());
    }
}

// A rewrite of the log that an end cut short leaves only its temporary
// file, which the next start clears; the log itself is as it was before.
TEST_F(ErrorsTest, WhatACutRewriteLeftIsClearedAtTheNextStart)
{
    writeFile(QStringLiteral("error.log"), kCodePageRecord);
    const QString left = QStringLiteral(".error.log-1a2b3c4d.unfinished");
    writeFile(left, os::fromAnsi(kCodePageRecord).left(20).toUtf8());
    clsErrors errors;
    EXPECT_FALSE(QFileInfo::exists(path(left)));
    EXPECT_EQ(os::userTextOf(bytesOf(QStringLiteral("error.log"))), os::fromAnsi(kCodePageRecord));
}

namespace {

// A record as the program writes it, naming `text`.
QString recordOf(const QString& text)
{
    return QStringLiteral("\"App.Version: 1.0.0 User Message: Файл не найден\r\n"
                          "Err.number: 53 Err.description: File not found: ") +
           text + QStringLiteral(" Source: frmDiary.Open\r\nDate/Time: 12/11/2026 9:00:00 AM\r\n") + kTildes +
           QStringLiteral("\"\r\n");
}

} // namespace

// A log of UTF-8 records, one of them cut short inside a letter (the copy
// that wrote it was killed) and one written in the code page by an older
// edition: only the bytes that are no UTF-8 are read in the code page. Every
// other letter reads as it was written.
TEST_F(ErrorsTest, OnlyTheBytesThatAreNoUtf8AreReadInTheCodePage)
{
    const QString before = recordOf(QStringLiteral("Привет мир.rtf"));
    // "Обрыв" without the second byte of its last letter.
    const QByteArray cut = QStringLiteral("\"App.Version: 1.0.0 User Message: Обрыв").toUtf8().chopped(1);
    const QString after = recordOf(QStringLiteral("Дневник 日記 😀.rtf"));
    writeFile(QStringLiteral("error.log"), before.toUtf8() + cut + kCodePageRecord + after.toUtf8());
    ASSERT_FALSE(os::isUtf8Text(bytesOf(QStringLiteral("error.log"))));

    clsErrors errors;
    const QByteArray log = bytesOf(QStringLiteral("error.log"));
    ASSERT_TRUE(os::isUtf8Text(log));
    EXPECT_EQ(QString::fromUtf8(log), before + QStringLiteral("\"App.Version: 1.0.0 User Message: Обры\u00D0") +
                                          os::fromAnsi(kCodePageRecord) + after);
    EXPECT_TRUE(QString::fromUtf8(log).contains(QStringLiteral("Caf\u00e9 \u20ac na\u00efve")));
}

// An oversized log whose copy to error.bak fails stays whole where it is:
// the rotation never loses a record, whatever kept the copy from being made.
TEST_F(ErrorsTest, ALogThatCouldNotBeCopiedAsideKeepsEveryRecord)
{
    QByteArray records;
    for (int n = 0; records.size() <= clsErrors::kRotateAboveBytes; ++n)
        records += recordOf(QStringLiteral("Дневник %1 日記 😀.rtf").arg(n)).toUtf8();
    const QByteArray oldBackup = "the backup of an earlier rotation";
    // What lies in the program folder's place (a disk of its own), and what
    // stands in the copy's way while the reporter starts: each held while
    // it lives.
    using Hold = std::shared_ptr<void>;
    const struct {
        const char* what;
        std::function<Hold()> ground;
        std::function<Hold()> obstacle;
    } cases[] = {
        {"error.bak is a folder", [] { return Hold(); },
         [&] {
             writeFile(QStringLiteral("error.bak/kept.txt"), "in the folder");
             return Hold();
         }},
        {"error.bak is unchangeable", [] { return Hold(); },
         [&] {
             writeFile(QStringLiteral("error.bak"), oldBackup);
             auto mark = std::make_shared<Unchangeable>(path(QStringLiteral("error.bak")));
             EXPECT_TRUE(mark->marked()) << "error.bak could not be marked unchangeable here";
             return Hold(mark);
         }},
        {"the disk is full",
         [&] {
             // Room for the log and little more.
             auto disk = std::make_shared<SmallDisk>(folder_, records.size() + 8192);
             EXPECT_TRUE(disk->mounted()) << "mounting a small disk needs the right to";
             return Hold(disk);
         },
         [&] {
             writeFile(QStringLiteral("error.bak"), oldBackup);
             return Hold();
         }},
        {"files may not grow beyond a size", [] { return Hold(); },
         [&] {
             writeFile(QStringLiteral("error.bak"), oldBackup);
             return Hold(std::make_shared<FileSizeLimit>(4096));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path(QStringLiteral("error.bak"))).removeRecursively();
        QFile::remove(path(QStringLiteral("error.bak")));
        {
            const Hold ground = c.ground();
            writeFile(QStringLiteral("quilry.dat"), "");
            writeFile(QStringLiteral("error.log"), records);
            ASSERT_EQ(bytesOf(QStringLiteral("error.log")), records);
            const bool backupWasFile = QFileInfo(path(QStringLiteral("error.bak"))).isFile();
            {
                const Hold obstacle = c.obstacle();
                clsErrors errors;
            }
            EXPECT_EQ(bytesOf(QStringLiteral("error.log")), records);
            if (backupWasFile) {
                EXPECT_EQ(bytesOf(QStringLiteral("error.bak")), oldBackup);
            }
            EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("unfinished")),
                      QStringList())
                << "no part of a copy is left";
            EXPECT_TRUE(hook_.messages.empty());
        }
    }
}

namespace {

// The folder whose log the child below appends to, and the files that tell
// it to begin and to stop.
const char* const kAppendTo = "QUILLORY_APPEND_TO_ERROR_LOG";
const QString kBegin = QStringLiteral("begin-appending");
const QString kStop = QStringLiteral("stop-appending");
const char* const kAppenderReady = "[ the other copy waits to append ]";
const char* const kAppendedLead = "[ appended ";
// Few enough records that the log stays below the rotation limit: the start
// rewrites it rather than move it aside.
constexpr int kMostRecords = 100;

QString appendedText(int n) { return QStringLiteral("Запись %1 другой копии").arg(n); }

} // namespace

// Runs only as the child of the test below: another copy of the program
// that appends records to the log, one after another, until it is told to
// stop.
TEST(ErrorLogOtherCopy, AppendsRecordsUntilTold)
{
    const QString folder = qEnvironmentVariable(kAppendTo);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    qputenv("QUILLORY_HOME", folder.toUtf8());
    ui::RecordingHook hook;
    ui::setHook(&hook);
    clsErrors errors;
    std::cout << kAppenderReady << std::endl;
    const QString begin = folder + QLatin1Char('/') + kBegin;
    const QString stop = folder + QLatin1Char('/') + kStop;
    while (!QFileInfo::exists(begin)) QThread::yieldCurrentThread();
    int appended = 0;
    while (appended < kMostRecords && !QFileInfo::exists(stop)) {
        ++appended;
        errors.ErrorRaise(53, QStringLiteral("x.y"), appendedText(appended), true, {53, QStringLiteral("d")});
        // Spread over a while, so that the other start comes among them.
        QThread::usleep(100);
    }
    std::cout << kAppendedLead << appended << " ]" << std::endl;
    ui::setHook(nullptr);
}

// Another copy of the program appends records while this one starts and
// rewrites the log: every record it appended is in the log once, whether it
// came before, during or after the rewrite, and the log is UTF-8.
TEST_F(ErrorsTest, ARecordAnotherCopyAppendsWhileTheLogIsRewrittenIsKept)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAppendTo), folder_);
    startThisTestProgram(child, QStringLiteral("ErrorLogOtherCopy.AppendsRecordsUntilTold"), environment);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAppenderReady)) << output.toStdString();

    // A log that the start rewrites: a record in the code page among UTF-8 ones.
    const QString first = recordOf(QStringLiteral("Привет мир.rtf"));
    const QByteArray old = first.toUtf8() + kCodePageRecord;
    writeFile(QStringLiteral("error.log"), old);
    writeFile(kBegin, "");
    const auto logGrowsBeyond = [&](qint64 size) {
        // Only a guard against a hang: the other copy appends long before.
        for (int i = 0; i < 1200000 && child.state() == QProcess::Running; ++i) {
            if (QFileInfo(path(QStringLiteral("error.log"))).size() > size) return true;
            QThread::usleep(100);
        }
        return false;
    };
    // The start comes once the other copy appends.
    ASSERT_TRUE(logGrowsBeyond(old.size()));
    {
        clsErrors errors;
    }
    writeFile(kStop, "");
    const ChildCopy::Run ended = ChildCopy::WaitForEnd(child, output);
    ASSERT_TRUE(ended.Passed()) << ended.output.toStdString();
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("\\[ appended (\\d+) \\]")).match(ended.output);
    ASSERT_TRUE(count.hasMatch()) << ended.output.toStdString();
    const int appended = count.captured(1).toInt();
    ASSERT_GT(appended, 0);

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("error.bak")))) << "the log was moved aside, not rewritten";
    const QByteArray bytes = bytesOf(QStringLiteral("error.log"));
    ASSERT_TRUE(os::isUtf8Text(bytes));
    const QString log = QString::fromUtf8(bytes);
    EXPECT_TRUE(log.startsWith(first + os::fromAnsi(kCodePageRecord))) << log.left(400).toStdString();
    std::multiset<int> found;
    const QRegularExpression record(QStringLiteral("\"Other Information: Запись (\\d+) другой копии\"\r\n"));
    for (auto it = record.globalMatch(log); it.hasNext();) found.insert(it.next().captured(1).toInt());
    std::multiset<int> expected;
    for (int n = 1; n <= appended; ++n) expected.insert(n);
    EXPECT_EQ(found, expected) << "of " << appended << " records the log holds " << found.size();
}
