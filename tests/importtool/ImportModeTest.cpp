#include "ImportFixture.h"

#include "core/ErrorInfo.h"
#include "importtool/modTools.h"

#include <QFile>
#include <QFileInfo>

class ImportModeLog : public ImportFixture {};

// A failing select goes to the caller, and the log entry then names it as
// the running import step.
TEST_F(ImportModeLog, FailedQueryIsPassedOnAndNamedInTheLog)
{
    quilry().execute(QStringLiteral("DROP TABLE GOAL_MANAGER"));
    try {
        gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM GOAL_MANAGER"), false);
        FAIL() << "the failure was not passed on";
    } catch (const std::exception& e) {
        gErrors->ErrorRaise(e, QStringLiteral("clsLedg97.ImportData"), QString(), true);
    }
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Import Function: ExecuteQuery = SELECT * FROM GOAL_MANAGER\"\r\n")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("\"App.Version: 1.0.3 User Message: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Other Information")));
    EXPECT_TRUE(hook_.messages.empty());
}

// A failing action is reported at once with code 16 and shown; the caller
// goes on.
TEST_F(ImportModeLog, FailedActionIsShownWithCode16)
{
    gDBC->ExecuteActionQuery(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    const auto& shown = hook_.messages.front();
    EXPECT_EQ(shown.title, QStringLiteral("An error has occcured..."));
    EXPECT_EQ(shown.style, ui::vbCritical);
    // No further text: the user message, three line breaks, then the support sentences.
    EXPECT_TRUE(shown.prompt.startsWith(QStringLiteral(
        "An error has occurred in the application: There was an error executing the action query.\r\n\r\n\r\nThis "
        "process has failed.")))
        << shown.prompt.toStdString();
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("Source: clsDBC.ExecuteActionQuery")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Import Function: ExecuteActionQuery = DELETE FROM NO_SUCH_TABLE\"")));
    // The engine's own number, not 16.
    EXPECT_FALSE(log.contains(QStringLiteral("Err.number: 16 ")));
}

// A code without a message of its own reports the failure's description;
// the further text is a third item.
TEST_F(ImportModeLog, OwnDescriptionAndFurtherText)
{
    ImportMode::currentFunction = QStringLiteral("ImportSafe");
    gErrors->ErrorRaise(999, QStringLiteral("clsSLG.ImportData"), QStringLiteral("more"), false,
                        ErrorInfo{94, QStringLiteral("Invalid use of Null")});
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("User Message: Invalid use of Null\r\nErr.number: 94")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Import Function: ImportSafe\"\r\n\"Other Information: more\"\r\n")));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("Invalid use of Null\r\nmore\r\n\r\n")));
}

// Outside the import tool the entries stay the diary program's.
TEST_F(ImportModeLog, DiaryProgramEntriesHaveNoImportItem)
{
    ImportMode::on = false;
    gErrors->ErrorRaise(999, QStringLiteral("x.y"), QString(), true, ErrorInfo{5, QStringLiteral("Invalid")});
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("Import Function")));
    EXPECT_FALSE(log.contains(QStringLiteral("1.0.3 ")));
    // And a failing select there is logged, not passed on.
    EXPECT_EQ(gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), true), nullptr);
}

TEST(ImportTools, CleanUnwantedChars)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"O'Brien & Sons", "OBrien  Sons"},
        {",!#$%^&*()\"'+=", ""},
        {"a.b-c d_e/f", "a.b-c d_e/f"},
        {"Ёж: 5 + 5 = 10!", "Ёж: 5  5  10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modTools::CleanUnwantedChars(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ImportTools, RTFToText)
{
    EXPECT_EQ(modTools::RTFToText(QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\\b One\\b0  "
                                                 "\\cf1 two\\cf0\\par three}")),
              QStringLiteral("One two\r\nthree"));
    EXPECT_EQ(modTools::RTFToText(QStringLiteral("plain words")), QStringLiteral("plain words"));
    EXPECT_EQ(modTools::RTFToText(QStringLiteral("{\\rtf1 Grüße \\'e9t\\'e9}")), QStringLiteral("Grüße été"));
}
