// In the program's own file dialog on its folder (Insert › Object), the
// user's New Folder named as the engine's journal, and a file of theirs
// renamed to it, are refused: nothing is made at the name, the folder and
// the file keep the names they had, and the program keeps its database (a
// second copy's end leaves the log, what it saves next survives its being
// killed). The user's own names take as before.
#include "dbfiles/ProgramBeside.h"
#include "support/BarButtons.h"
#include "support/FileDialogKeys.h"
#include "support/FreshAccountFixture.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QToolButton>
#include <sys/stat.h>

namespace {

using namespace programBeside;

// What tells the child it is the program of a test.
const char* const kChild = "QUILLORY_MADE_CHILD";

const QString kJournal = QStringLiteral("quilry.dat-journal");

// The view of the dialog the user sees its files in.
QAbstractItemView* shownView(QDialog& dialog)
{
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model())) return view;
    return nullptr;
}

// Types `name` into the editor the view has open on an entry, and Enter.
bool nameInTheEditor(QAbstractItemView& view, const QString& name)
{
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || !view.isAncestorOf(editor)) return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// The dialog shown on `folder`, its files listed.
bool showFolder(QDialog& dialog, const QString& folder, int files)
{
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog) && FileDialogKeys::typeNameAndEnter(dialog, folder) &&
           FileDialogKeys::waitUntilListed(dialog, folder, files);
}

// New Folder in the dialog's bar, named `name` in the editor it opens.
bool newFolder(QDialog& dialog, const QString& name)
{
    auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    QAbstractItemView* view = shownView(dialog);
    if (!button || !view) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return nameInTheEditor(*view, name);
}

// Clicks the entry `file` of `folder` in the dialog's list, then F2, and
// names it `name`.
bool renameEntry(QDialog& dialog, const QString& folder, const QString& file, const QString& name)
{
    QAbstractItemView* view = shownView(dialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return false;
    const QModelIndex entry = model->index(folder + QLatin1Char('/') + file);
    if (!entry.isValid()) return false;
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    QTest::keyClick(view, Qt::Key_F2);
    return nameInTheEditor(*view, name);
}

// The program, logged in, in Insert › Object's dialog on its own folder:
// New Folder named as the journal, a file of the user's renamed to it, then
// New Folder and a rename with names of the user's own.
class ProgramMakingAtItsOwnNames : public FreshAccount {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChild)) GTEST_SKIP() << "runs only as the child of a test";
        FreshAccount::SetUp();
    }
};

TEST_F(ProgramMakingAtItsOwnNames, ChildNamesThemInTheDialog)
{
    addAccount({QStringLiteral("bob")});
    saveANote(QStringLiteral("one note"));
    tell(QStringLiteral("FOLDER=") + folder_);
    {
        QFile notes(folder_ + QStringLiteral("/my notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
    }
    openToday();
    RealFileDialogHook recording;
    ui::setHook(&recording);
    bool done = false;
    FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
        ASSERT_TRUE(showFolder(dialog, folder_, 3)) << "the dialog did not list the program folder";
        EXPECT_TRUE(newFolder(dialog, kJournal));
        EXPECT_TRUE(renameEntry(dialog, folder_, QStringLiteral("my notes.txt"), kJournal));
        // Refused, the entries keep their names in the list.
        auto* model = dialog.findChild<QFileSystemModel*>();
        for (const char* kept : {"New Folder", "my notes.txt"})
            EXPECT_TRUE(model->index(folder_ + QLatin1Char('/') + QLatin1String(kept)).isValid()) << kept;
        EXPECT_TRUE(newFolder(dialog, QStringLiteral("my pictures")));
        EXPECT_TRUE(renameEntry(dialog, folder_, QStringLiteral("my notes.txt"), QStringLiteral("my diary notes.txt")));
        done = true;
    });
    ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuInsertObject")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(done) << "no dialog was shown";
    ui::setHook(&hook);
    saveWhenToldThenWaitForTheKill(HasFailure(), [] { saveANote(kProgramsNote); });
}

} // namespace

TEST(NewFolderInTheProgramsDialog, NothingIsMadeAtTheJournalsNameAndTheProgramKeepsItsDatabase)
{
    ProgramChild program(QStringLiteral("ProgramMakingAtItsOwnNames.ChildNamesThemInTheDialog"),
                         childEnvironment({{QString::fromLatin1(kChild), QStringLiteral("1")}}));
    ASSERT_TRUE(program.waitForTheWay()) << program.output.toStdString();
    EXPECT_TRUE(program.wayDone()) << program.output.toStdString();
    const QString folder = program.folder;
    struct stat info {};
    EXPECT_NE(::lstat(QFile::encodeName(folder + QLatin1Char('/') + kJournal).constData(), &info), 0)
        << "something was made at " << kJournal.toStdString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/New Folder")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/my pictures")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/my diary notes.txt")).isFile());
    expectTheProgramKeptItsDatabase(program.process, program.output, program.folder, {QStringLiteral("one note")});
}
