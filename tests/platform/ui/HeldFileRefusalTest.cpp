// A file the program keeps open for its database, chosen in an open or save
// dialog by any of its names, is refused with one box before anything opens
// or replaces it, and the dialog ends as cancelled.
#include "platform/os/HeldFiles.h"
#include "platform/ui/HeldFileRefusal.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "support/BytesFromElsewhere.h"
#include "support/DialogTyping.h"
#include "support/FileDialogKeys.h"
#include "support/LockedHeldFile.h"
#include "support/ProcessLocks.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The explicit length keeps the zero byte that ends the header; read as a plain C string, the
// literal would stop before it. Fifteen characters and the zero make 16 bytes, and the 4080 after
// them bring the file to 4096.
const QByteArray kHeldBytes = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x01');

// A held database file with a lock taken on it through a descriptor kept
// open, as the engine holds it, and other names for it beside it.
class HeldFileRefusalTest : public testing::Test {
protected:
    // A failed ASSERT in here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        held_ = dir_.filePath(QStringLiteral("diary.dat"));
        file_ = std::make_unique<LockedHeldFile>(held_, kHeldBytes);
        ASSERT_TRUE(file_->held());
        ASSERT_TRUE(file_->alsoNamed(dir_.filePath(QStringLiteral("link.dat")), false));
        ASSERT_TRUE(file_->alsoNamed(dir_.filePath(QStringLiteral("hard.dat")), true));
        ui::setHook(&hook_);
    }
    // The hook is taken away while hook_ still exists, and the held file is let go before dir_
    // removes its folder.
    void TearDown() override
    {
        ui::setHook(nullptr);
        file_.reset();
    }

    // This process still holds its lock on the file.
    void expectLockKept()
    {
        // Such a lock belongs to the whole process, and closing any descriptor on the file, opened
        // by whichever name, drops it. A count of one after a step shows that the step did not
        // open and close the file in this process.
        EXPECT_EQ(locksHeldOn(QCoreApplication::applicationPid(), held_), 1) << "the lock on the file was dropped";
    }

    // The file as it was, read by another process (reading it here would
    // drop the lock).
    void expectUnchanged() { EXPECT_EQ(bytesReadElsewhere(held_), kHeldBytes) << "the file was changed"; }

    QTemporaryDir dir_;
    QString held_;
    std::unique_ptr<LockedHeldFile> file_;
    RealFileDialogHook hook_;
};

// What is typed into which dialog; `use` is the word that ends the refusal's sentence for that
// kind of dialog.
struct Choice {
    ui::FileDialogRequest::Kind kind;
    const char* typed;
    const char* use;
};

const Choice kChoices[] = {
    {ui::FileDialogRequest::Kind::Open, "diary.dat", "opened"},
    {ui::FileDialogRequest::Kind::Open, "link.dat", "opened"},
    {ui::FileDialogRequest::Kind::Open, "hard.dat", "opened"},
    {ui::FileDialogRequest::Kind::Save, "diary.dat", "replaced"},
    {ui::FileDialogRequest::Kind::Save, "link.dat", "replaced"},
    // Completed with the type's ending before it is asked about.
    {ui::FileDialogRequest::Kind::Save, "hard", "replaced"},
};

TEST_F(HeldFileRefusalTest, AHeldFileTypedIntoTheDialogIsRefusedWithOneBoxAndNothingElse)
{
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(std::string(choice.typed) + (choice.kind == ui::FileDialogRequest::Kind::Save ? " saved" : " opened"));
        // Cleared for each choice, so that the count below is of this choice's boxes alone.
        hook_.messages.clear();
        ui::FileDialogRequest request;
        request.kind = choice.kind;
        request.initDir = dir_.path();
        request.filter = QStringLiteral("Databases (*.dat)|*.dat|");
        request.ending = ui::FileDialogRequest::Ending::AddedWhenNone;
        bool typed = false;
        // Set up before the dialog is asked for, because fileDialog does not return until the
        // dialog has closed. `typed` shows afterwards that the keys really went in.
        FileDialogKeys::whenDialogOpens(
            [&](QDialog& dialog) { typed = FileDialogKeys::typeNameAndEnter(dialog, QString::fromUtf8(choice.typed)); });
        EXPECT_FALSE(ui::hook().fileDialog(request).has_value()) << "the dialog answered the file";
        EXPECT_TRUE(typed);
        ASSERT_EQ(hook_.messages.size(), 1u) << "one box, and no question whether to replace it";
        // The box names the file as it was chosen, not by the name it is held under: "link.dat"
        // stays link.dat in the folder, and "hard", having no dot, becomes hard.dat.
        const QString named = dir_.filePath(QString::fromUtf8(choice.typed)) +
                              (QString::fromUtf8(choice.typed).contains(QLatin1Char('.')) ? QString() : QStringLiteral(".dat"));
        EXPECT_EQ(hook_.messages.front().prompt,
                  QStringLiteral("%1 is this program's own database, in use: it cannot be %2.").arg(named, QString::fromUtf8(choice.use)));
        expectLockKept();
    }
    // Compared once, after all the choices: a change made by any of them would still show here.
    expectUnchanged();
}

// The same rule with a hook that opens no real dialog: its first scripted answer is another name
// of the held file and comes back as no answer, its second is an unrelated name and comes back as
// given.
TEST_F(HeldFileRefusalTest, AnyHookIsHeldToTheRuleAndOtherFilesPass)
{
    ui::RecordingHook scripted;
    ui::setHook(&scripted);
    const QString other = dir_.filePath(QStringLiteral("other.dat"));
    scripted.fileAnswers = {ui::FileDialogAnswer{dir_.filePath(QStringLiteral("link.dat")), 1},
                            ui::FileDialogAnswer{other, 1}};
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    EXPECT_FALSE(ui::hook().fileDialog(request).has_value());
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages.front().prompt.startsWith(dir_.filePath(QStringLiteral("link.dat"))));

    const auto answer = ui::hook().fileDialog(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->fileName, other);
    // Still the one box from the first request.
    EXPECT_EQ(scripted.messages.size(), 1u) << "a file of the user's own was refused";
    expectLockKept();
}

// The ways a page names a file for the toolkit to read, %1 the name.
const struct {
    // This text is more than a label: the tests look for the word "entity" in it to decide whether
    // to write the dot as an entity.
    const char* what;
    const char* page;
    // Whether the pasting test turns the name into a file address before it puts it into the page.
    bool asAddress;
} kPages[] = {
    {"a picture by its address", "<p>a page</p><img src=\"%1\">", true},
    {"a picture by its name", "<p>a page</p><img src=\"%1\">", false},
    {"a picture with an entity for the dot", "<p>a page</p><img src=\"%1\">", false},
    {"a picture by source", "<p>a page</p><img source=\"%1\">", false},
    {"the page's background", "<body background=\"%1\"><p>a page</p></body>", false},
    {"a table's background", "<table background=\"%1\"><tr><td>a cell</td></tr></table>", false},
    {"a background in a style", "<p style=\"background-image: url('%1')\">a page</p>", false},
};

// Pastes each page with real keys into a box that already holds text. None of the page may arrive,
// not even its harmless words, and one box names the file.
TEST_F(HeldFileRefusalTest, APastedPageThatNamesAHeldFileIsRefusedWholeHoweverItNamesIt)
{
    ui::RichTextBox box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    typeText(&box, QStringLiteral("Dear diary, Дневник 日記 🙂 "));
    const QString before = box.toPlainText();
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.what);
        hook_.messages.clear();
        QString name = dir_.filePath(QStringLiteral("link.dat"));
        if (page.asAddress) name = QUrl::fromLocalFile(name).toString();
        // "link&#46;dat" reads as link.dat only once the markup is decoded, so looking for the
        // plain file name in the page's source would miss it. The refusal is still expected to
        // give the decoded name.
        if (QByteArray(page.what).contains("entity")) name.replace(QStringLiteral("link.dat"), QStringLiteral("link&#46;dat"));
        auto* copied = new QMimeData;
        copied->setHtml(QString::fromUtf8(page.page).arg(name));
        // The clipboard takes ownership of the data, so each page needs a new object and nothing
        // here deletes it.
        QGuiApplication::clipboard()->setMimeData(copied);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.toPlainText(), before);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages.front().prompt,
                  QStringLiteral("%1 is this program's own database, in use: it cannot be inserted.")
                      .arg(dir_.filePath(QStringLiteral("link.dat"))));
        expectLockKept();
    }
    // Leaves no page that names the held file for a later paste to pick up.
    QGuiApplication::clipboard()->clear();
}

// setHtml goes round the paste and its refusal, so no box is expected. The lock is what tells: it
// would be gone had the toolkit opened and closed the file while it loaded the page.
TEST_F(HeldFileRefusalTest, ARichTextBoxNeverReadsAHeldFileAPageNamesHoweverTheTextCameIn)
{
    ui::RichTextBox box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.what);
        // By its plain name: the toolkit's own reader takes no address.
        QString name = dir_.filePath(QStringLiteral("link.dat"));
        if (QByteArray(page.what).contains("entity")) name.replace(QStringLiteral("link.dat"), QStringLiteral("link&#46;dat"));
        box.setHtml(QString::fromUtf8(page.page).arg(name));
        // Pictures and backgrounds may be fetched only when the text is laid out or painted, so
        // both are brought about before the lock is looked at.
        box.viewport()->repaint();
        QCoreApplication::processEvents();
        expectLockKept();
    }
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
