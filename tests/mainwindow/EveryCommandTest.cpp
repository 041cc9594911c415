// Every command a new user can reach, run once on each panel of a fresh
// account: every entry of every menu and every tool of every bar the
// account's layout files give the panel, from the keyboard where the entry
// has a key, once with an empty clipboard and once after a copy. None may
// crash or leave a window waiting modally, and a day typed afterwards is
// still saved. The print commands print to files of the test's own.
#include "support/FreshAccountFixture.h"

#include "accounts/frmHidden.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <iostream>
#include <optional>

namespace {

enum class Clipboard { Empty, AfterCopy };

const char* panelName(long panel)
{
    static const char* const names[] = {"Home",        "DailyDiary", "Goals",    "Hoardbox", "PublicDiary", "Biography",
                                        "Lists",       "FreeForm",   "Scrapbook", "RecycleBin", "StickyNotes", "Contacts"};
    return names[panel - 1];
}

class EveryCommand : public FreshAccount, public testing::WithParamInterface<std::tuple<long, Clipboard>> {
protected:
    // What a copy in the program leaves on the clipboard: text and rich text.
    static QMimeData* copied()
    {
        ui::RichTextBox box;
        box.SetText(QStringLiteral("Copied words"));
        box.selectAll();
        box.Copy();
        const QMimeData* made = QGuiApplication::clipboard()->mimeData();
        auto* data = new QMimeData;
        if (made)
            for (const QString& format : made->formats()) data->setData(format, made->data(format));
        return data;
    }

    QWidget* panelBox() const;

    void setClipboard(Clipboard state)
    {
        if (state == Clipboard::Empty) QGuiApplication::clipboard()->clear();
        else QGuiApplication::clipboard()->setMimeData(copied());
    }
};

// Where the user types on the shown panel: its editable text, else its list
// or tree.
QWidget* EveryCommand::panelBox() const
{
    for (ui::RichTextBox* box : main->findChildren<ui::RichTextBox*>())
        if (box->isVisible() && !box->isReadOnly() && box != main->rtfDiaryBottom) return box;
    for (ui::ListView* list : main->findChildren<ui::ListView*>())
        if (list->isVisible()) return list;
    for (ui::TreeView* tree : main->findChildren<ui::TreeView*>())
        if (tree->isVisible()) return tree->Widget();
    return main;
}

// A file that holds a PDF document.
bool isPdf(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) && file.size() > 0 && file.read(5) == "%PDF-";
}

// The command of the label in the window shown now; none when the last
// session's layout no longer shows it.
std::optional<commandRoutes::Command> commandNamed(frmContainer& main, const QString& label)
{
    for (const commandRoutes::Command& command : commandRoutes::commandsOf(main, commandRoutes::SessionEnders()))
        if (command.label == label) return command;
    return std::nullopt;
}

TEST_P(EveryCommand, NoneCrashesOrWaitsAndATypedDayIsSavedAfterwards)
{
    const auto [panel, clipboard] = GetParam();
    show(panel);
    ASSERT_EQ(main->Panels->CurrentPanelNumber(), panel);
    QStringList labels;
    for (const commandRoutes::Command& command : commandRoutes::commandsOf(*main, commandRoutes::SessionEnders()))
        labels << command.label;
    ASSERT_FALSE(labels.isEmpty());
    // A print goes to a file of the test's own, whatever printers the
    // machine has.
    hook.printFolder = temp_.path() + QStringLiteral("/printed");
    ASSERT_TRUE(QDir().mkpath(hook.printFolder));
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        // Each command in a session of its own, which File > Exit ends.
        if (!main) {
            logIn();
            ASSERT_NE(main, nullptr);
            show(panel);
        }
        QWidget* home = panelBox();
        const std::optional<commandRoutes::Command> found = commandNamed(*main, label);
        if (!found) continue;
        const commandRoutes::Command& command = *found;
        // The command's name before it runs: a crash leaves it as the log's last line.
        std::cerr << "[ command ] " << panelName(panel) << ": " << command.label.toStdString() << std::endl;
        setClipboard(clipboard);
        if (main->Panels->CurrentPanelNumber() != panel) show(panel);
        // The user is back in the main window, in the panel's box.
        if (!main->isActiveWindow()) {
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main)) << "after " << command.label.toStdString();
        }
        if (home && home->isVisible() && home->isEnabled()) home->setFocus();
        // An enabled Print clicked in its bar or menu prints, to the test's
        // own file. (A key that two bars give goes to one of them.)
        const ui::CommandBarTool* tool = command.bar->FindTool(command.tool);
        const bool prints = tool && tool->Enabled() && !command.band.isEmpty() &&
                            command.tool.compare(QLatin1String("mnuPrint"), Qt::CaseInsensitive) == 0;
        const size_t printsBefore = hook.printFiles.size();
        const commandRoutes::Outcome outcome = commandRoutes::run(*main, command);
        const std::vector<QString> printedNow(hook.printFiles.begin() + static_cast<std::ptrdiff_t>(printsBefore),
                                              hook.printFiles.end());
        if (prints) {
            EXPECT_FALSE(printedNow.empty()) << command.label.toStdString() << " printed nothing to the test's file";
        }
        for (const QString& file : printedNow)
            EXPECT_TRUE(isPdf(file)) << command.label.toStdString() << " wrote no document to " << file.toStdString();
        EXPECT_FALSE(outcome.modalLoopLeftOpen) << command.label.toStdString() << " left a modal loop open";
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), main) << command.label.toStdString() << " closed the main window";
        // After a lock the user restores the window (no password on this account).
        if (frmHidden* locked = ui::loadedInstance<frmHidden>()) QTest::mouseClick(locked->cmdRestore, Qt::LeftButton);
        for (ui::Form* form : ui::LoadedForms())
            EXPECT_FALSE(form->IsModalShown()) << command.label.toStdString() << " left " << form->Name().toStdString()
                                               << " shown modally";
        // The program ends after it, with whatever the command left open.
        std::cerr << "[ command ] " << panelName(panel) << ": File > Exit after " << command.label.toStdString()
                  << std::endl;
        exitThroughTheFileMenu();
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr)
            << "File > Exit after " << label.toStdString() << "; last messages: " << lastMessages().toStdString();
        EXPECT_TRUE(ui::LoadedForms().empty()) << "File > Exit after " << label.toStdString();
        ASSERT_FALSE(gDBC) << "File > Exit after " << label.toStdString() << " released the services";
    }
    logIn();
    ASSERT_NE(main, nullptr);
    const QString stored = typeTodayAndSave(QStringLiteral(" Still here."));
    EXPECT_TRUE(stored.contains(QStringLiteral("Still here.")))
        << "stored: " << stored.toStdString() << "\nshown: " << main->txtDiary->Text().toStdString()
        << "\nlast messages: " << lastMessages().toStdString() << "\nerror log: " << readFile("error.log").right(2000).toStdString();
}

std::string caseName(const testing::TestParamInfo<std::tuple<long, Clipboard>>& info)
{
    return std::string(panelName(std::get<0>(info.param)))
        + (std::get<1>(info.param) == Clipboard::Empty ? "_EmptyClipboard" : "_AfterACopy");
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, EveryCommand,
                         testing::Combine(testing::Range(1L, 13L),
                                          testing::Values(Clipboard::Empty, Clipboard::AfterCopy)),
                         caseName);

} // namespace

namespace {

class SessionEnder : public FreshAccount {};

// File > Exit from the keyboard: the window goes and the day typed before is
// in the database.
TEST_F(SessionEnder, ExitFromTheFileMenuKeepsTheTypedDay)
{
    openToday();
    QTest::keyClicks(main->txtDiary, QStringLiteral("Typed before the exit."));
    const QString table = dailyTable();
    exitThroughTheFileMenu();
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr);
    if (!gDBC) {
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
    }
    EXPECT_TRUE(storedToday(table).contains(QStringLiteral("Typed before the exit.")));
}

} // namespace
