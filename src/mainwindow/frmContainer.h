#pragma once

#include "core/ErrorMessagesHeld.h"
#include "platform/ui/Form.h"
#include "platform/spell/Speller.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/ImageList.h"

#include <QTimer>
#include <array>
#include <memory>
#include <optional>



class QLabel;
class QPushButton;
class QLineEdit;
class clsPanels;

namespace ui {
class CommandBar;
class CommandBarBand;
class CommandBarTool;
struct SideBarDrop;
class ImageCombo;
class ListView;
class RichTextBox;
class SideBar;
class SplitFrame;
class StatusBar;
class TabStrip;
class TreeView;
class WindowHold;
} // namespace ui

// The main window while an account is logged in: it owns the controls of
// every panel (each shown one at a time in the splitter's panel cell), the
// side bar, the main menus and tool bar, and the status bar.
class frmContainer : public ui::Form {
    Q_OBJECT
public:
    frmContainer();
    ~frmContainer() override;

    // Builds the window's state after the log-in and shows it.
    void MyInitialize();

    // The idle lock's activity refresh: pushes the lock's deadline forward.
    void LatchFreshen();
    // The same for the main window when it is loaded; dialogs call it on
    // the user's activity.
    static void LatchFreshenIfLoaded();
    // Locks at once: saves, closes the dialogs and hides behind the tray icon.
    // A failed save asks the user whether to try again or lock anyway.
    void LockNow();
    // The ways into the lock. They differ only in who may be at the screen
    // (the idle timer's lock asks nothing) and in the window state the
    // unlock gives back.
    enum class LockWay {
        Command,       // the main menu's lock
        Idle,          // the idle timer: nobody is at the screen
        Minimized,     // the user minimized the window, with the lock on minimize
        StartMinimized // the account's window starts minimized, with the lock on minimize
    };
    // The one lock: every way in runs the same steps, in the same order.
    // False when it did not engage (a text the user chose not to leave
    // could be neither saved nor kept aside).
    bool Lock(LockWay way);
    // One tick of the idle lock's timer.
    void tmrLatchkeep_Timer();
    // Another copy of the program asked for this copy's account: the window
    // comes to the front, or the lock's way back (its unlock prompt) is
    // offered as when the user restores the program from its tray icon.
    void ComeToFront();
    // The lock has been lifted: the safe's entry the lock closed opens again
    // with what was typed in it, and an exit that the lock held up goes on,
    // and asks again what the lock left unanswered. Held up by the lock
    // again first, they wait for the next unlock.
    void AfterUnlock();
    // The unlock's first step, before the window is shown again: the
    // windows the lock held take input again, and this one comes back as a
    // new window of the window system, to be shown in `restoredState`.
    void TakeBackFromTray(int restoredState);

    bool DragOkIs() const { return dragOk_; }
    void SetDragOkIs(bool value);

    void UnloadOtherForms();
    void UnloadFormsForLock();
    void UnloadAllForms();

    // The desktop ends the program (a shutdown or log-out, a closed
    // terminal, Ctrl+C, the session manager): it ends as File > Exit does,
    // asking nothing. The open texts are saved at once (a text another copy
    // changed meanwhile goes to a recovery file, as at the idle lock); the
    // rest waits until the windows and boxes open over this one have ended.
    void EndForDesktop();
    // Whether such an end is under way.
    bool EndingForDesktop() const { return desktopEnding_; }
    // Unloads this window (the end of the session) once control is back in
    // the outermost event loop: boxes, menus and windows shown modally over
    // it end first, as cancelled, and code that yields (a long task, a
    // progress window) finishes before anything it uses is let go.
    void UnloadFromOutermostLoop();
    // The session manager asks for the texts before a log-out: they are
    // saved, and the program runs on until the quit that follows (none
    // comes when another program cancels the log-out).
    void SaveForSession();

    // The panel switcher (created by MyInitialize).
    std::unique_ptr<clsPanels> Panels;

    // Frame, navigation and shared controls.
    ui::SplitFrame* splMain;
    QWidget* pnlCaption;
    QLabel* lblTitle;
    QWidget* pnlOutlook;
    ui::SideBar* lstOutlookBar;
    ui::CommandBar* abMainCoolbar;
    ui::StatusBar* stbMain;
    QPushButton* cmdHiddenFocus;
    ui::ImageList imglstLargeIcons;
    ui::ImageList imglstSmallIcons;
    QTimer tmrLatchkeep;
    QTimer tmrTree;

    // Content panels: each a panel area (pnl…) holding a picture box (pic…)
    // that holds the panel's main control, with the panel's tool bar.
    QWidget *pnlWelcome, *picWelcome;
    ui::RichTextBox* rtfWelcome;
    QWidget *pnlDiary, *picDiary;
    ui::RichTextBox* txtDiary;
    ui::CommandBar* abEdit;
    QWidget *pnlGrid, *picGrid;
    ui::ListView* lvUse;
    ui::CommandBar* abGoals;
    QWidget *pnlSafe, *picSafe;
    ui::ListView* lvwSafe;
    ui::CommandBar* abSafe;
    QWidget *pnlTree, *picTree;
    ui::ListView* lvwPublic;
    QWidget *pnlPublicDiary, *picPublicDiary;
    ui::RichTextBox* rtfPublic;
    QWidget *pnlBio, *picBio;
    ui::RichTextBox* rtfBio;
    ui::CommandBar* abBio;
    QWidget *pnlListsTree, *picListsTree;
    ui::ListView* lvwLists;
    ui::CommandBar* abListsTree;
    QWidget *pnlLists, *picLists;
    ui::RichTextBox* rtfLists;
    ui::CommandBar* abLists;
    QWidget *pnlFreeFormTree, *picFreeFormTree;
    ui::TreeView* tvwFreeForm;
    ui::CommandBar* abFreeFormTree;
    QWidget *pnlFreeForm, *picFreeForm;
    ui::RichTextBox* rtfFreeForm;
    ui::CommandBar* abFreeForm;
    QWidget *pnlScrapbook, *picScrapbook;
    ui::RichTextBox* rtfScrapbook;
    ui::CommandBar* abScrapbook;
    QWidget *pnlBin, *picBin;
    ui::ListView* lvwBin;
    ui::CommandBar* abBin;
    QWidget *pnlNotes, *picNotes;
    ui::ListView* lvwNotes;
    ui::CommandBar* abNotes;
    QWidget *pnlContacts, *picContacts;
    ui::ListView* lvwContacts;
    ui::CommandBar* abContacts;

    // The daily diary's bottom strip.
    QWidget* pnlDiaryBottom;
    ui::TabStrip* tabDiary;
    QPushButton* cmdCloseEntry;
    QWidget* picDiaryBottomInsert;
    std::array<QLabel*, 6> lblCaptions{};
    std::array<QLineEdit*, 3> txtDiaryBottom{};
    ui::ImageCombo* cboRatings;
    QWidget* picRatingColor;
    ui::RichTextBox* rtfDiaryBottom;

    // The speller and the thesaurus of the spelling service.
    spell::Speller vsSpeller;
    spell::Thesaurus mhThesaurus;

    // A panel area with its picture box, main control and tool bar.
    struct PanelArea {
        QWidget* panel;
        QWidget* picture;
        QWidget* main;
        ui::CommandBar* bar;
    };
    const std::vector<PanelArea>& PanelAreas() const { return areas_; }

    // Set while a main-bar command runs; after a panel other than a daily
    // diary was opened; by the exit commands; by the lock.
    bool CommandBusy = false;
    bool OtherPanelShownIs = false;
    bool BackupOnExit = false;
    bool RestoreOnExit = false;
    bool CompactOnExit = false;
    bool Locking = false;

    // Commands, side bar and edit routing
    // Joins the main bar, the side bar and the diary's bottom strip to
    // their handlers and fills the side bar's groups and items.
    void ConnectCommands();
    // The main bar's click: every menu item and tool button.
    void abMainCoolbar_Click(ui::CommandBarTool* tool, int placeValue);
    // Before a popup band opens: the diaries list and the Edit menu.
    void abMainCoolbar_BandOpen(ui::CommandBarBand* band);
    // Opens the account's diary of that name.
    void OpenDiaryName(const QString& name);
    // Sets the side bar's background picture for a texture tool.
    void ChangeTexture(const QString& toolName);
    // The picture file of a texture tool ("" for none or an unknown name).
    static QString TextureFile(const QString& toolName);
    // Saves the panel in front to a file the user chooses.
    void DoSaveAs();
    void RefreshPlumeToday();
    void CustomizePlumeToday();
    // Shows the rating of that ID in the diary's bottom strip. The rows of
    // cboRatings carry the rating's ID (Qt::UserRole) and its colour
    // (Qt::UserRole + 1); their text is the description.
    void FindNewID(long ratingID);
    void cboRatings_RowChosen(int index);
    void cboRatings_KeyDown(int& keyCode, int shift);
    void cmdCloseEntry_Click();
    // The side bar: its groups and items, and its handlers.
    void BuildSideBar();
    void lstOutlookBar_GroupClick(int group);
    void lstOutlookBar_ListItemClick(const QString& key);
    void lstOutlookBar_MouseUp(int button, int shift, double x, double y);
    void lstOutlookBar_OLEDragOver(ui::SideBarDrop* drop);
    void lstOutlookBar_OLEDragDrop(ui::SideBarDrop* drop);
    void RecycleDraggedItems(long functionCode);
    // The side bar's icons.
    ui::ImageList imglstQuickBar;
    // What the side bar's handlers remember for the run.
    QString LastGroupClicked;
    QString LastGroupDraggedOver;
    long LastDiaryClicked = 0;
    bool ItemClickBusy = false;

protected:
    // Keys reach the main bar first: a tool's shortcut goes no further.
    void Form_KeyDown(int& keyCode, int shift) override;
    // End of commands, side bar and edit routing

protected:
    void Form_Resize() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildPanel(QWidget*& panel, QWidget*& picture, QWidget* main, ui::CommandBar* bar, const QString& name);
    void LayOutArea(const PanelArea& area);
    void LayOutDiaryBottom();
    void splMain_ResizeCell(int cell);

    // Saves the editor in front before the lock hides anything. False when
    // its text could be neither saved nor kept: the lock must not engage.
    // When the user chose to lock anyway, `told` holds the messages of the
    // saves that follow, which meet the failure already told.
    // `unattended`: the user is away (the idle lock), so nobody is asked: a
    // text that cannot be saved goes to a recovery file, the lock engages,
    // and the user is told after the unlock.
    bool SaveForLock(std::optional<ErrorMessagesHeld>& told, bool unattended = false);
    // The lock's last step: the other windows close, the tray window takes
    // over and will give the window back in `restoredState`, and the editor
    // in front is saved, asking nothing.
    void HandOverToTray(int restoredState);
    // The windows that stay through the lock: this one, the tray window, and
    // the splash while it is still starting the program.
    bool StaysThroughTheLock(const QWidget& window) const;
    // The lock's hold on the windows it leaves: from the hand-over to the
    // tray until the unlock takes the window back.
    std::unique_ptr<ui::WindowHold> windowsHeld_;

    std::vector<PanelArea> areas_;
    bool dragOk_ = false;
    int lastRestoredState_ = 0;
    // From the start of a close that goes on to its end: the messages of its
    // steps, told once; none when the user was told of a failure already.
    std::unique_ptr<ErrorMessagesHeld> closingMessages_;
    bool closingFailureTold_ = false;

    // Takes over the desktop's end of the program once the window is up.
    void ListenForDesktopEnd();
    void StopListeningForDesktopEnd();
    // The texts of every editor and of the windows over this one, saved
    // asking nothing; the editors stay open for code still running when
    // `keepEditorsOpen`.
    void SaveTextsUnattended(bool keepEditorsOpen);
    // The windows over this one keep what was typed in them, asking nothing:
    // the end or the lock is about to close them.
    void KeepTextOfWindowsOver();
    // The display went away: no loop runs again and no window can be
    // unloaded. The texts are saved and the log-out written at once.
    void EndForLostDisplay();
    std::unique_ptr<QObject> quitWatch_;
    bool desktopEnding_ = false;
    bool unloadPending_ = false;
    // The exit saves the editors' texts and may wait at its box: nothing of
    // them is stored or kept aside yet.
    bool exitSaving_ = false;
    // The lock closed the exit's box before it was answered: the exit asks
    // again once the lock is lifted (after the unlock's boxes were read).
    bool exitAfterUnlock_ = false;
};
