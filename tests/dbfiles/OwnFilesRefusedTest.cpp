// A file the user names is never one of the database's own: chosen in a
// dialog, dropped, pasted or named in a page, quilry.dat, its log, its
// shared memory or a link to one of them is refused before anything opens
// or replaces it. The program keeps its locks, so a second copy's end leaves
// the log, and what the program saves next survives its being killed.
#include "dbfiles/PrintDialogBrowser.h"
#include "dbfiles/ProgramBeside.h"
#include "importtool/ImportToolStart.h"
#include "importtool/frmWizard.h"
#include "importtool/modTools.h"
#include "editor/frmOE.h"
#include "editor/frmOEFileList.h"
#include "exchange/frmImportExport.h"
#include "support/BarButtons.h"
#include "support/DialogTyping.h"
#include "support/Drops.h"
#include "support/FileDialogKeys.h"
#include "support/FreshAccountFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QUrl>

namespace {

using namespace programBeside;

// What the children are told, by environment variables.
const char* const kWay = "QUILLORY_OWN_WAY";
const char* const kFile = "QUILLORY_OWN_FILE";
const char* const kImportFolder = "QUILLORY_OWN_IMPORT";

enum class Way {
    InsertObject,
    InsertTextFile,
    ObjectExplorer,
    SideBarPicture,
    SaveAsOfTheDay,
    Export,
    DropOnTheDay,
    PasteIntoTheDay,
    PastedPagesPicture,
    PastedPageWithAnEntity,
    PrintDialogsOutputFile,
    PrintDialogsFileBrowser,
    ImportTool,
};

enum class OwnFile { Database, Log, SharedMemory, LinkToTheDatabase };

struct Case {
    Way way;
    OwnFile file;
    std::string name;
};

const std::pair<Way, const char*> kWays[] = {
    {Way::InsertObject, "InsertObject"},
    {Way::InsertTextFile, "InsertTextFile"},
    {Way::ObjectExplorer, "InsertPictureInTheObjectExplorer"},
    {Way::SideBarPicture, "SideBarOtherPicture"},
    {Way::SaveAsOfTheDay, "SaveAsOfTheDay"},
    {Way::Export, "Export"},
    {Way::DropOnTheDay, "DroppedOnTheDay"},
    {Way::PasteIntoTheDay, "PastedIntoTheDay"},
    {Way::PastedPagesPicture, "APastedPagesPicture"},
    {Way::PastedPageWithAnEntity, "APastedPagesPictureWithAnEntity"},
    {Way::PrintDialogsOutputFile, "ThePrintDialogsOutputFile"},
    {Way::PrintDialogsFileBrowser, "ThePrintDialogsFileBrowserOnTheFolder"},
    {Way::ImportTool, "TheImportToolsFile"},
};

const std::pair<OwnFile, const char*> kFiles[] = {
    {OwnFile::Database, "Database"},
    {OwnFile::Log, "Log"},
    {OwnFile::SharedMemory, "SharedMemory"},
    {OwnFile::LinkToTheDatabase, "LinkToTheDatabase"},
};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const auto& [way, wayName] : kWays)
        for (const auto& [file, fileName] : kFiles)
            // A folder's listing shows every file at once.
            if (way != Way::PrintDialogsFileBrowser || file == OwnFile::Database)
                cases.push_back({way, file, std::string(wayName) + "_" + fileName});
    return cases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The file as the user names it. A way that gives every name its own
// ending (Export) reaches the file only through a link with that ending.
QString namedFile(const QString& folder, Way way, OwnFile file)
{
    const QString database = folder + QStringLiteral("/quilry.dat");
    const QString outside = QFileInfo(folder).absolutePath();
    QString target = database;
    if (file == OwnFile::Log) target += QStringLiteral("-wal");
    if (file == OwnFile::SharedMemory) target += QStringLiteral("-shm");
    if (file == OwnFile::LinkToTheDatabase) {
        const QString link = outside + QStringLiteral("/my diary.dat");
        QFile::link(database, link);
        target = link;
    }
    // The explorer shows a picture's preview when it is chosen.
    const char* ending = way == Way::Export ? "qlx" : way == Way::ObjectExplorer ? "png" : nullptr;
    if (!ending) return target;
    const QString link = outside + QStringLiteral("/%1 of %2.%3").arg(QLatin1String(way == Way::Export ? "export" : "picture"),
                                                                   QFileInfo(target).fileName(), QLatin1String(ending));
    QFile::link(target, link);
    return link;
}

QMimeData* filesFromAFileManager(const QString& file)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    data->setText(QUrl::fromLocalFile(file).toString());
    return data;
}

// Types `file` into the dialog's name box, the dialog in front as it is for
// the user (its name box follows what is typed only while it has the focus).
bool typeIntoTheDialog(QDialog& dialog, const QString& file)
{
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) return false;
    return FileDialogKeys::typeNameAndEnter(dialog, file);
}

// The refusal, as the one box says it.
bool refusedInABox(const ui::RecordingHook& hook, const QString& file)
{
    int refusals = 0;
    for (const auto& m : hook.messages)
        if (m.prompt.startsWith(file + QStringLiteral(" is this program's own database, in use: it cannot be ")))
            ++refusals;
    return refusals == 1 && hook.messages.size() == 1;
}

// The toolkit's own message boxes, answered as they open (Yes where one
// asks, else OK), with what each said, for as long as this lives.
class ToolkitBoxes {
public:
    ToolkitBoxes()
    {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            said << box->text();
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            if (!answer) answer = box->button(QMessageBox::Ok);
            if (answer) QTest::mouseClick(answer, Qt::LeftButton);
            else box->reject();
        });
        look_.start(10);
    }

    QStringList said;

private:
    QTimer look_;
};

// The program, logged in with today's entry typed into, names its own file
// the way it is told, then saves a note when told to and waits to be killed.
class ProgramNamingItsOwnFile : public FreshAccount {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kWay)) GTEST_SKIP() << "runs only as the child of a test";
        FreshAccount::SetUp();
    }

    // Chooses `file` in the real dialog the command opens, typing its name.
    void chooseInTheDialog(const QString& file, const std::function<void()>& command)
    {
        bool typed = false;
        FileDialogKeys::whenDialogOpens([&](QDialog& dialog) { typed = typeIntoTheDialog(dialog, file); });
        command();
        QCoreApplication::processEvents();
        EXPECT_TRUE(typed) << "no dialog took the name";
    }

    void doTheWay(Way way, const QString& file)
    {
        const QString before = main->txtDiary->TextRTF();
        switch (way) {
        case Way::InsertObject:
            chooseInTheDialog(file, [&] { ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuInsertObject"))); });
            break;
        case Way::InsertTextFile:
            chooseInTheDialog(file, [&] { ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuInsertText"))); });
            break;
        case Way::ObjectExplorer: {
            LastOEPath = QFileInfo(file).absolutePath();
            bool shown = false;
            recording_.modalScripts[QStringLiteral("frmOE")] = [&](ui::Form& form) {
                shown = true;
                auto& explorer = static_cast<frmOE&>(form);
                // Every file, chosen from the type box's list.
                const int every = explorer.cboType->findText(QStringLiteral("All Files *.*"));
                ASSERT_GE(every, 0);
                explorer.cboType->showPopup();
                QAbstractItemView* types = explorer.cboType->view();
                QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                                  types->visualRect(types->model()->index(every, 0)).center());
                const auto found = explorer.filOLE->findItems(QFileInfo(file).fileName(), Qt::MatchExactly);
                QStringList listed;
                for (int i = 0; i < explorer.filOLE->count(); ++i) listed << explorer.filOLE->item(i)->text();
                ASSERT_EQ(found.size(), 1) << "the explorer does not list the file: "
                                           << listed.join(QStringLiteral(", ")).toStdString();
                QTest::mouseClick(explorer.filOLE->viewport(), Qt::LeftButton, {},
                                  explorer.filOLE->visualItemRect(found.first()).center());
                EXPECT_TRUE(explorer.imgPreview->isHidden()) << "a preview of the file was shown";
                QTest::mouseClick(explorer.cmdAction[0], Qt::LeftButton);
            };
            ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuInsertGraphic")));
            EXPECT_TRUE(shown) << "the explorer was not shown";
            break;
        }
        case Way::SideBarPicture:
            chooseInTheDialog(
                file, [&] { ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuTextureOther"))); });
            break;
        case Way::SaveAsOfTheDay:
            chooseInTheDialog(file, [&] { ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuSaveAs"))); });
            break;
        case Way::Export:
            exportTheNotes(recording_, [&](QWidget& exportButton) {
                chooseInTheDialog(file, [&] { QTest::mouseClick(&exportButton, Qt::LeftButton); });
            });
            break;
        case Way::DropOnTheDay: {
            const std::unique_ptr<QMimeData> data(filesFromAFileManager(file));
            dragAndDrop(*main->txtDiary->viewport(), main->txtDiary->viewport()->rect().center(), *data);
            break;
        }
        case Way::PasteIntoTheDay:
            QGuiApplication::clipboard()->setMimeData(filesFromAFileManager(file));
            QTest::keyClick(main->txtDiary, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::PastedPagesPicture: {
            // A page copied from a browser names its picture by the file.
            auto* page = new QMimeData;
            page->setHtml(QStringLiteral("<p>a page</p><img src=\"%1\">").arg(QUrl::fromLocalFile(file).toString()));
            QGuiApplication::clipboard()->setMimeData(page);
            QTest::keyClick(main->txtDiary, Qt::Key_V, Qt::ControlModifier);
            // Shown and saved: every time a picture there would be asked for.
            main->txtDiary->viewport()->repaint();
            QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
            break;
        }
        case Way::PastedPageWithAnEntity: {
            // A page whose picture's name has an entity for a letter.
            auto* page = new QMimeData;
            QString name = file;
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            name.replace(dot, 1, QStringLiteral("&#46;"));
            page->setHtml(QStringLiteral("<p>a page</p><img src=\"%1\">").arg(name));
            QGuiApplication::clipboard()->setMimeData(page);
            QTest::keyClick(main->txtDiary, Qt::Key_V, Qt::ControlModifier);
            main->txtDiary->viewport()->repaint();
            QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
            break;
        }
        case Way::PrintDialogsOutputFile:
        case Way::PrintDialogsFileBrowser: {
            ToolkitBoxes boxes;
            const bool shown = printDialog::inThePrintDialog(
                *main->abMainCoolbar, recording_, [&](QPrintDialog& dialog, QDialogButtonBox& buttons) {
                    if (way == Way::PrintDialogsOutputFile) {
                        ASSERT_TRUE(printDialog::typeTheOutputFile(dialog, file));
                        // Print; the toolkit's boxes are answered as they come.
                        QTest::mouseClick(buttons.button(QDialogButtonBox::Ok), Qt::LeftButton);
                        EXPECT_EQ(boxes.said.size(), 1) << boxes.said.join(QStringLiteral(" | ")).toStdString();
                        for (const QString& said : boxes.said) {
                            EXPECT_FALSE(said.contains(QLatin1String("overwrite"))) << said.toStdString();
                            EXPECT_TRUE(said.contains(QLatin1String("not writable"))) << said.toStdString();
                        }
                    } else {
                        // The browser "…" on the folder, showing every file with its type.
                        std::string seen;
                        EXPECT_TRUE(printDialog::browseTheOutputFile(
                            dialog, QFileInfo(file).absolutePath() + QStringLiteral("/print.pdf"),
                            printDialog::kDatabaseFiles, seen))
                            << seen;
                        EXPECT_TRUE(boxes.said.isEmpty()) << boxes.said.join(QStringLiteral(" | ")).toStdString();
                    }
                });
            EXPECT_TRUE(shown) << "the print dialog was not shown";
            EXPECT_EQ(main->txtDiary->TextRTF(), before) << "the day's text changed";
            EXPECT_TRUE(recording_.messages.empty()) << recording_.messages.front().prompt.toStdString();
            return;
        }
        case Way::ImportTool:
            // Another process: the parent starts it beside this one.
            return;
        }
        EXPECT_EQ(main->txtDiary->TextRTF(), before) << "the day's text changed";
        EXPECT_TRUE(refusedInABox(recording_, file)) << (recording_.messages.empty() ? std::string("no box")
                                                             : recording_.messages.front().prompt.toStdString());
    }

    RealFileDialogHook recording_;
};

// The import tool on the running program's folder: its old file chosen in
// the dialog, then typed into its box and started.
class ImportToolNamingItsOwnFile : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        releaseImportToolStart();
        ProgramFolderTest::TearDown();
    }
};

} // namespace

TEST_F(ProgramNamingItsOwnFile, ChildNamesItAndSaves)
{
    // The account the second copy writes for.
    addAccount({QStringLiteral("bob")});
    saveANote(QStringLiteral("one note"));
    tell(QStringLiteral("FOLDER=") + folder_);
    const auto way = static_cast<Way>(qEnvironmentVariableIntValue(kWay));
    const QString file = namedFile(folder_, way, static_cast<OwnFile>(qEnvironmentVariableIntValue(kFile)));
    openToday();
    typeText(main->txtDiary, QStringLiteral("Dear diary, Привет 日本 👩‍💻"));
    ui::setHook(&recording_);
    doTheWay(way, file);
    ui::setHook(&hook);
    saveWhenToldThenWaitForTheKill(HasFailure(), [] { saveANote(kProgramsNote); });
}

TEST_F(ImportToolNamingItsOwnFile, ChildNamesItTwice)
{
    const QString folder = qEnvironmentVariable(kImportFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    qputenv("QUILLORY_HOME", folder.toUtf8());
    ASSERT_TRUE(modTools::Main());
    frmWizard* wizard = ui::loadedInstance<frmWizard>();
    ASSERT_NE(wizard, nullptr);
    const QString file = namedFile(folder, Way::ImportTool, static_cast<OwnFile>(qEnvironmentVariableIntValue(kFile)));
    RealFileDialogHook recording;
    ui::setHook(&recording);
    // Browse: the dialog refuses it.
    bool typed = false;
    FileDialogKeys::whenDialogOpens([&](QDialog& dialog) { typed = typeIntoTheDialog(dialog, file); });
    QTest::mouseClick(wizard->cmdAction[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(typed);
    EXPECT_TRUE(refusedInABox(recording, file));
    EXPECT_TRUE(wizard->txtPath->text().isEmpty());
    // Typed into the box and started.
    recording.messages.clear();
    wizard->txtPath->setFocus();
    QTest::keyClicks(wizard->txtPath, file);
    wizard->cmdAction[1]->setEnabled(true);
    QTest::mouseClick(wizard->cmdAction[1], Qt::LeftButton);
    EXPECT_TRUE(refusedInABox(recording, file));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/quilry.bak"))) << "the import went as far as its backup";
    ui::setHook(nullptr);
    tell(HasFailure() ? QStringLiteral("IMPORT-FAILED") : QStringLiteral("IMPORT-REFUSED"));
    ASSERT_TRUE(waitForWord());
}

class OwnFileRefused : public testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(EveryWayAndFile, OwnFileRefused, testing::ValuesIn(everyCase()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_P(OwnFileRefused, TheProgramOpensNothingAndKeepsItsDatabase)
{
    const Case& c = GetParam();
    ProgramChild program(QStringLiteral("ProgramNamingItsOwnFile.ChildNamesItAndSaves"),
                         childEnvironment({{QString::fromLatin1(kWay), QString::number(static_cast<int>(c.way))},
                                           {QString::fromLatin1(kFile), QString::number(static_cast<int>(c.file))}}));
    ASSERT_TRUE(program.waitForTheWay()) << program.output.toStdString();
    EXPECT_TRUE(program.wayDone()) << program.output.toStdString();
    const QString folder = program.folder;
    const QString file = folder + QStringLiteral("/quilry.dat");

    if (c.way == Way::ImportTool) {
        QProcess tool;
        startThisTestProgram(tool, QStringLiteral("ImportToolNamingItsOwnFile.ChildNamesItTwice"),
                             childEnvironment({{QString::fromLatin1(kImportFolder), folder},
                                               {QString::fromLatin1(kFile), QString::number(static_cast<int>(c.file))}}));
        QString toolOutput;
        ASSERT_TRUE(waitForOutput(tool, toolOutput, "IMPORT-")) << toolOutput.toStdString();
        EXPECT_TRUE(toolOutput.contains(QLatin1String("IMPORT-REFUSED"))) << toolOutput.toStdString();
        EXPECT_GE(locksHeldOn(tool.processId(), file), 1) << "the import tool dropped its lock on its database";
        tool.write("end\n");
        EXPECT_TRUE(passedInChild(tool, &toolOutput)) << toolOutput.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "the import tool's end removed the log";
    }

    expectTheProgramKeptItsDatabase(program.process, program.output, folder, {QStringLiteral("one note")});
}
