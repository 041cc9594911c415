/*
 * Builds the main window and keeps its parts in place. The constructor creates the splitter, the
 * side bar, the caption strip and a hidden area for each panel, which clsPanels later attaches to
 * the splitter and shows. From then on the layout is driven by resize events: the event filter
 * sizes a panel's bar and picture, and the picture's own resize then sizes the control inside it.
 * The same filter, placed on the whole application, reports keyboard and mouse activity to the
 * idle lock. The last methods save the work and close the other windows for the lock, or close
 * them all.
 */
#include "mainwindow/frmContainer.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/SaveConflict.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "diary/clsDays.h"
#include "editor/clsAutoCorrect.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"
#include "platform/ui/WindowHold.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace {

// Icons of the panels' lists and trees, from the desktop theme where it has
// them (theme name, then our own tile).
struct IconEntry {
    // Used twice: the name under which the icon is added to the list, and the name of our own
    // tile.
    const char* key;
    const char* theme;
};
// Shown by the side bar and by the lists' large icon view. Keys that stand in both tables have to
// be spelled alike, as a list is given both image lists.
constexpr IconEntry kLargeIcons[] = {
    {"note", "text-x-generic"}, {"no_drop", "process-stop"}, {"LEAF_DRAG", "text-x-generic"},
    {"FOLDER_DRAG", "folder"}, {"node_dr", "folder"}, {"days", "x-office-calendar"},
    {"textstyle", "format-text-bold"}, {"lock", "changes-prevent"}, {"contacts", "x-office-address-book"},
    {"doc", "x-office-document"}, {"started", "media-playback-start"}, {"not_started", "media-playback-pause"},
    {"finished", "emblem-default"}, {"cancelled", "process-stop"}};
// Serves the lists' small icons, their column headers and the free-form tree, so it also holds the
// sort arrows and the open and closed folders that the large table lacks.
constexpr IconEntry kSmallIcons[] = {
    {"CLOSED", "folder"}, {"days", "x-office-calendar"}, {"no_drop", "process-stop"},
    {"textstyle", "format-text-bold"}, {"node_dr", "folder"}, {"contacts", "x-office-address-book"},
    {"cancelled", "process-stop"}, {"finished", "emblem-default"}, {"started", "media-playback-start"},
    {"not_started", "media-playback-pause"}, {"lock", "changes-prevent"}, {"LEAF", "text-x-generic"},
    {"OPENED", "folder-open"}, {"sort_a", "view-sort-ascending"}, {"sort_d", "view-sort-descending"},
    {"doc", "x-office-document"}, {"note", "text-x-generic"}};

// The end pointer is one past the last entry, as std::end gives it, and entries are added in table
// order.
void fill(ui::ImageList& list, const IconEntry* begin, const IconEntry* end)
{
    for (const IconEntry* e = begin; e != end; ++e)
        list.Add(QString::fromLatin1(e->key), ui::barIcon(QString::fromLatin1(e->theme), QString::fromLatin1(e->key)));
}

// Each call stands alone: an error skips the rest of its own statement only, which is why the
// layout code below is cut into several calls.
void ignoringErrors(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

} // namespace

frmContainer::frmContainer() : ui::Form(QStringLiteral("frmContainer"))
{
    // Comes first, since the connections and the application-wide filter that follow work with the
    // controls made here.
    BuildControls();
    // Only the interval is set; the timer is not started here.
    tmrLatchkeep.setInterval(1000);
    connect(&tmrLatchkeep, &QTimer::timeout, this, &frmContainer::tmrLatchkeep_Timer);
    // Typing or clicking anywhere in the program's windows is activity
    // that keeps the idle lock away (the tray window's own input is not).
    qApp->installEventFilter(this);
    // Works as a single shot, because SetDragOkIs stops the timer at its first tick. Dragging is
    // thus allowed 50 milliseconds after the timer is started.
    tmrTree.setInterval(50);
    connect(&tmrTree, &QTimer::timeout, this, [this] { SetDragOkIs(true); });
    ConnectCommands();
}

frmContainer::~frmContainer()
{
    // A hold of the lock still on gives its windows back while every
    // control of this one is still there.
    windowsHeld_.reset();
}

// Nests the main control in a picture and the picture in a panel, with the bar, if there is one,
// beside the picture. The panel and picture are handed back through the references, so the
// caller's members are set here. The main control must exist already; the bar may be null.
void frmContainer::BuildPanel(QWidget*& panel, QWidget*& picture, QWidget* main, ui::CommandBar* bar,
                              const QString& name)
{
    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl") + name);
    picture = new QWidget(panel);
    picture->setObjectName(QStringLiteral("pic") + name);
    main->setParent(picture);
    if (bar) bar->setParent(panel);
    // Stays hidden until clsPanels::ChangePanel places the panel and shows it.
    panel->hide();
    // The two filters form a chain: a resized panel sizes its picture, and a resized picture sizes
    // its main control.
    panel->installEventFilter(this);
    picture->installEventFilter(this);
    // Without tracking, Qt sends mouse moves only while a button is down, and plain movement would
    // not count as activity.
    picture->setMouseTracking(true);
    // The event filter finds a panel's parts through this list. The entry copies the pointers, so
    // a control replaced later would need its entry changed as well.
    areas_.push_back({panel, picture, main, bar});
}

void frmContainer::BuildControls()
{
    fill(imglstLargeIcons, std::begin(kLargeIcons), std::end(kLargeIcons));
    fill(imglstSmallIcons, std::begin(kSmallIcons), std::end(kSmallIcons));

    abMainCoolbar = new ui::CommandBar(this);
    abMainCoolbar->setObjectName(QStringLiteral("abMainCoolbar"));
    splMain = new ui::SplitFrame(this);
    // Cell 0 becomes 1 and 2, and cell 2 becomes 3 and 4. The side bar goes into 1 and the caption
    // strip into 3; 4 is left empty for clsPanels, whose cell numbers rest on these two divisions
    // in this order.
    splMain->SetSplitLeftRight(0, ui::SplitFrame::Split);
    splMain->SetSplitTopBottom(2, ui::SplitFrame::Split);
    stbMain = new ui::StatusBar(this);
    stbMain->AddPanel();
    stbMain->AddPanel(QString(), 1800);
    cmdHiddenFocus = new QPushButton(this);
    // Lies outside the visible window, so it can hold the focus without being seen. The welcome
    // text passes its focus here.
    cmdHiddenFocus->setGeometry(-100, -100, 10, 10);

    pnlCaption = new QWidget(this);
    lblTitle = new QLabel(pnlCaption);
    // The title names the user's diary as written.
    lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblTitle->setFont(titleFont);
    lblTitle->setMouseTracking(true);
    lblTitle->installEventFilter(this);
    splMain->AttachControl(pnlCaption, 3);
    // In twips, like the other cell sizes: 420 twips are 21 points.
    splMain->SetCellHeight(3, 420);

    pnlOutlook = new QWidget(this);
    lstOutlookBar = new ui::SideBar(pnlOutlook);
    lstOutlookBar->SetImageList(&imglstLargeIcons);
    pnlOutlook->installEventFilter(this);
    splMain->AttachControl(pnlOutlook, 1);

    // The window is only a first parent; BuildPanel moves the bar into its panel.
    const auto makeBar = [this](const char* name) {
        auto* bar = new ui::CommandBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        return bar;
    };
    // The name is set along with the icons for both views. The column headers take the small list,
    // which has the sort arrows.
    const auto makeList = [this](const char* name) {
        auto* list = new ui::ListView(this);
        list->SetName(QString::fromLatin1(name));
        list->SetIcons(&imglstLargeIcons);
        list->SetSmallIcons(&imglstSmallIcons);
        list->SetColumnHeaderIcons(&imglstSmallIcons);
        return list;
    };
    const auto makeText = [this](const char* name) {
        auto* box = new ui::RichTextBox(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };

    rtfWelcome = makeText("rtfWelcome");
    rtfWelcome->SetLocked(true);
    // A null bar lets the picture fill the whole panel.
    BuildPanel(pnlWelcome, picWelcome, rtfWelcome, nullptr, QStringLiteral("Welcome"));
    txtDiary = makeText("txtDiary");
    abEdit = makeBar("abEdit");
    BuildPanel(pnlDiary, picDiary, txtDiary, abEdit, QStringLiteral("Diary"));
    lvUse = makeList("lvUse");
    abGoals = makeBar("abGoals");
    BuildPanel(pnlGrid, picGrid, lvUse, abGoals, QStringLiteral("Grid"));
    lvwSafe = makeList("lvwSafe");
    abSafe = makeBar("abSafe");
    BuildPanel(pnlSafe, picSafe, lvwSafe, abSafe, QStringLiteral("Safe"));
    lvwPublic = makeList("lvwPublic");
    // The public diary has two areas, this list and the text built next. Each is a panel of its
    // own, because clsPanels puts them in separate cells; the lists and the free-form diary are
    // built the same way.
    BuildPanel(pnlTree, picTree, lvwPublic, nullptr, QStringLiteral("Tree"));
    rtfPublic = makeText("rtfPublic");
    rtfPublic->SetLocked(true);
    BuildPanel(pnlPublicDiary, picPublicDiary, rtfPublic, nullptr, QStringLiteral("PublicDiary"));
    rtfBio = makeText("rtfBio");
    abBio = makeBar("abBio");
    BuildPanel(pnlBio, picBio, rtfBio, abBio, QStringLiteral("Bio"));
    lvwLists = makeList("lvwLists");
    abListsTree = makeBar("abListsTree");
    BuildPanel(pnlListsTree, picListsTree, lvwLists, abListsTree, QStringLiteral("ListsTree"));
    rtfLists = makeText("rtfLists");
    abLists = makeBar("abLists");
    BuildPanel(pnlLists, picLists, rtfLists, abLists, QStringLiteral("Lists"));
    tvwFreeForm = new ui::TreeView(this);
    tvwFreeForm->setObjectName(QStringLiteral("tvwFreeForm"));
    tvwFreeForm->SetImageList(&imglstSmallIcons);
    abFreeFormTree = makeBar("abFreeFormTree");
    BuildPanel(pnlFreeFormTree, picFreeFormTree, tvwFreeForm, abFreeFormTree, QStringLiteral("FreeFormTree"));
    rtfFreeForm = makeText("rtfFreeForm");
    abFreeForm = makeBar("abFreeForm");
    BuildPanel(pnlFreeForm, picFreeForm, rtfFreeForm, abFreeForm, QStringLiteral("FreeForm"));
    rtfScrapbook = makeText("rtfScrapbook");
    abScrapbook = makeBar("abScrapbook");
    BuildPanel(pnlScrapbook, picScrapbook, rtfScrapbook, abScrapbook, QStringLiteral("Scrapbook"));
    lvwBin = makeList("lvwBin");
    abBin = makeBar("abBin");
    BuildPanel(pnlBin, picBin, lvwBin, abBin, QStringLiteral("Bin"));
    lvwNotes = makeList("lvwNotes");
    abNotes = makeBar("abNotes");
    BuildPanel(pnlNotes, picNotes, lvwNotes, abNotes, QStringLiteral("Notes"));
    lvwContacts = makeList("lvwContacts");
    abContacts = makeBar("abContacts");
    BuildPanel(pnlContacts, picContacts, lvwContacts, abContacts, QStringLiteral("Contacts"));

    // The daily diary's bottom strip.
    pnlDiaryBottom = new QWidget(this);
    // Hidden like the other panels but not in areas_, as it has no picture and main control;
    // LayOutDiaryBottom sizes it instead.
    pnlDiaryBottom->hide();
    pnlDiaryBottom->installEventFilter(this);
    tabDiary = new ui::TabStrip(pnlDiaryBottom);
    tabDiary->AddTab(QStringLiteral("No Open Entries"));
    // A sibling of the tab strip, not a child, so it has to be raised above the strip whenever the
    // two are laid out.
    cmdCloseEntry = new QPushButton(QStringLiteral("Close Entry without Saving Changes"), pnlDiaryBottom);
    cmdCloseEntry->adjustSize();
    picDiaryBottomInsert = new QWidget(tabDiary);
    // There must be at least as many texts as lblCaptions has labels. The empty fifth one keeps
    // the index of the notes label at 5; its label is hidden and gets no position.
    const char* captions[] = {"Keyword(s):", "Rating:", "Create Date:", "Last Updated:", "", "Notes:"};
    for (size_t i = 0; i < lblCaptions.size(); ++i) {
        lblCaptions[i] = new QLabel(QString::fromLatin1(captions[i]), picDiaryBottomInsert);
        lblCaptions[i]->setVisible(i != 4);
        lblCaptions[i]->setMouseTracking(true);
        lblCaptions[i]->installEventFilter(this);
    }
    for (size_t i = 0; i < txtDiaryBottom.size(); ++i) {
        txtDiaryBottom[i] = new QLineEdit(picDiaryBottomInsert);
        // The event filter handles Tab in the first of these boxes.
        txtDiaryBottom[i]->installEventFilter(this);
    }
    // The keywords hold no more than the day's row keeps.
    ui::keepToLength(txtDiaryBottom[0], clsDays::kMaxKeywords);
    txtDiaryBottom[1]->setReadOnly(true);
    txtDiaryBottom[2]->setReadOnly(true);
    cboRatings = new ui::ImageCombo(picDiaryBottomInsert);
    picRatingColor = new QWidget(picDiaryBottomInsert);
    picRatingColor->setAutoFillBackground(true);
    rtfDiaryBottom = new ui::RichTextBox(picDiaryBottomInsert);
    rtfDiaryBottom->installEventFilter(this);
    // Rows: keywords and rating; created and updated; the notes below.
    const int row = ui::twipsY(360);
    lblCaptions[0]->setGeometry(ui::twips(60), ui::twipsY(60), ui::twips(1320), row);
    txtDiaryBottom[0]->setGeometry(ui::twips(1440), ui::twipsY(60), ui::twips(3600), row);
    lblCaptions[1]->setGeometry(ui::twips(5160), ui::twipsY(60), ui::twips(840), row);
    cboRatings->setGeometry(ui::twips(6000), ui::twipsY(60), ui::twips(2400), row);
    picRatingColor->setGeometry(ui::twips(8480), ui::twipsY(90), ui::twips(300), ui::twipsY(300));
    lblCaptions[2]->setGeometry(ui::twips(60), ui::twipsY(480), ui::twips(1320), row);
    txtDiaryBottom[1]->setGeometry(ui::twips(1440), ui::twipsY(480), ui::twips(2400), row);
    lblCaptions[3]->setGeometry(ui::twips(3960), ui::twipsY(480), ui::twips(1320), row);
    txtDiaryBottom[2]->setGeometry(ui::twips(5280), ui::twipsY(480), ui::twips(2400), row);
    lblCaptions[5]->setGeometry(ui::twips(60), ui::twipsY(900), ui::twips(1320), row);
    // Only the position is set; LayOutDiaryBottom works out the size from it and from the room
    // left.
    rtfDiaryBottom->move(ui::twips(60), ui::twipsY(1260));

    connect(splMain, &ui::SplitFrame::ResizeCell, this, &frmContainer::splMain_ResizeCell);
    // A right click opens the popup band if the main bar has one; another button moves the focus
    // away from the welcome text.
    connect(rtfWelcome, &ui::RichTextBox::MouseUp, this, [this](int button, int, double x, double y) {
        LatchFreshen();
        if (button == ui::vbRightButton) {
            if (ui::CommandBarBand* popup = abMainCoolbar->FindBand(QStringLiteral("popupCustomizePlumeToday")))
                popup->PopupMenu(-1, -1);
        } else {
            cmdHiddenFocus->setFocus();
        }
    });
    // Selecting text would otherwise leave the focus in the welcome text.
    connect(rtfWelcome, &ui::RichTextBox::SelChange, this, [this] { cmdHiddenFocus->setFocus(); });
    connect(rtfDiaryBottom, &ui::RichTextBox::KeyUp, this, [this](int& keyCode, int shift) {
        // Auto-correction runs here only when a space is released, that is after a finished word,
        // and is left out while no corrector exists.
        if (keyCode != ui::vbKeySpace || !gAutoCorrect) return;
        ErrorSteps::Quietly([&] { gAutoCorrect->DoKeyUp(rtfDiaryBottom, keyCode, shift); });
    });
    // Together with the event filter this closes a ring: Tab goes from the keywords to the rating
    // and from the notes back to the keywords, and Shift+Tab goes from the notes to the rating and
    // from the keywords to the notes.
    connect(rtfDiaryBottom, &ui::RichTextBox::KeyDown, this, [this](int& keyCode, int shift) {
        if (keyCode != ui::vbKeyTab) return;
        if (shift == ui::vbShiftMask)
            cboRatings->setFocus();
        else
            txtDiaryBottom[0]->setFocus();
        // The key is passed by reference and cleared, as it has already been used to move the
        // focus.
        keyCode = 0;
    });
}

void frmContainer::SetDragOkIs(bool value)
{
    // A pending tick would set the value to true shortly afterwards and overturn a false given
    // here.
    tmrTree.stop();
    dragOk_ = value;
}

// The bar takes its preferred height at the top and the picture the rest. In a panel 600 high with
// a bar of 28, the picture starts at 28 and is 572 high; a panel lower than its bar gives a
// picture of height 0, not a negative one.
void frmContainer::LayOutArea(const PanelArea& area)
{
    ignoringErrors([&] {
        int top = 0;
        if (area.bar) {
            const int height = area.bar->sizeHint().height();
            area.bar->setGeometry(0, 0, area.panel->width(), height);
            top = height;
        }
        area.picture->setGeometry(0, top, area.panel->width(), std::max(0, area.panel->height() - top));
    });
}

// The order matters: the tab strip is sized first because the insert is measured from its client
// area, and the notes come last because they are measured from the insert.
void frmContainer::LayOutDiaryBottom()
{
    ignoringErrors([&] { tabDiary->setGeometry(0, 0, pnlDiaryBottom->width(), pnlDiaryBottom->height()); });
    ignoringErrors([&] {
        const int margin = ui::twips(60);
        const int left = ui::twips(tabDiary->ClientLeft()) + margin;
        const int top = ui::twipsY(tabDiary->ClientTop()) + margin;
        // The margin is taken off on both sides: with one of 4 pixels, a client area 800 wide
        // leaves 792.
        picDiaryBottomInsert->setGeometry(left, top, ui::twips(tabDiary->ClientWidth()) - 2 * margin,
                                          ui::twipsY(tabDiary->ClientHeight()) - 2 * margin);
    });
    ignoringErrors([&] {
        const int inset = ui::twips(15);
        cmdCloseEntry->move(tabDiary->width() - inset - cmdCloseEntry->width(), tabDiary->y() + inset);
        // Tabs stop short of the button by one more inset. With a strip 800 wide at 0, an inset of
        // 1 and a button of 200, the button stands at 599 and the tabs end at 598.
        cmdCloseEntry->raise();
        // The day tabs end before the button and scroll.
        tabDiary->SetTabsRight(cmdCloseEntry->x() - tabDiary->x() - inset);
    });
    ignoringErrors([&] {
        // The height counts from the top of the notes: in an insert of 1000 by 300 with the notes
        // at 84, they become 960 by 194. An insert that ends above the notes gives a negative
        // number, which is cut to 0 below.
        const int width = static_cast<int>(0.96 * picDiaryBottomInsert->width());
        const int height = static_cast<int>(0.9 * (picDiaryBottomInsert->height() - rtfDiaryBottom->y()));
        rtfDiaryBottom->resize(std::max(0, width), std::max(0, height));
    });
}

// Called for the whole application and again for the widgets that have this filter themselves, so
// one event can pass through twice. Only a Tab in the keywords is kept from its widget; other
// events go on to the base class.
bool frmContainer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Qt also sends such events to objects that are not widgets and to the windows themselves;
        // those are passed over.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() == false) {
            const auto* form = qobject_cast<const ui::Form*>(widget->window());
            if (form && form->Name() != QLatin1String("frmHidden")) LatchFreshen();
        }
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == pnlDiaryBottom) LayOutDiaryBottom();
        if (watched == pnlOutlook) lstOutlookBar->setGeometry(pnlOutlook->rect());
        // The caption strip has no filter of its own; its resizes arrive through the filter on the
        // application.
        if (watched == pnlCaption) lblTitle->setGeometry(pnlCaption->rect().adjusted(6, 0, 0, 0));
        for (const PanelArea& area : areas_) {
            if (watched == area.panel) LayOutArea(area);
            if (watched == area.picture) {
                ignoringErrors([&] { area.main->setGeometry(area.picture->rect()); });
                // The two columns share the new width, so this follows the resize above. At a
                // width of 1000 they get 750 and 240, which stays just inside the list. Icon views
                // and lists with fewer columns are left alone.
                if (area.main == lvwNotes && lvwNotes->View() == ui::lvwReport &&
                    lvwNotes->ColumnHeaders().Count() >= 2) {
                    ignoringErrors([&] {
                        lvwNotes->ColumnHeaders().Item(1)->SetWidth(0.75 * lvwNotes->Width());
                        lvwNotes->ColumnHeaders().Item(2)->SetWidth(0.24 * lvwNotes->Width());
                    });
                }
            }
        }
    } else if (event->type() == QEvent::MouseMove) {
        LatchFreshen();
    } else if (event->type() == QEvent::KeyPress && watched == txtDiaryBottom[0]) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as a key of its own, Backtab; the test of the shift state covers a
        // Tab that arrives with Shift held.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (key->key() == Qt::Key_Backtab || ui::vbShiftState(key->modifiers()) == ui::vbShiftMask)
                rtfDiaryBottom->setFocus();
            else
                cboRatings->setFocus();
            // Ends the event here, or Qt would move the focus a second time by its own tab order.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Stores the divider positions that ChangePanel uses at the next layout. The option depends on the
// panel shown, as cells 5 and 6 lie one above the other in the diary and side by side in others.
void frmContainer::splMain_ResizeCell(int cell)
{
    LatchFreshen();
    try {
        if (cell == 1) {
            gUserOptions->SplitOutlookV(static_cast<long>(splMain->CellWidth(1)));
        } else if (cell == 5 || cell == 6) {
            // These are the function codes of the panel table in clsPanels, not panel numbers.
            // Without a conductor the value is -1, which matches no panel, so nothing is stored.
            const int function = gConductor ? gConductor->CurrentFunction() : -1;
            // Either part may report the move, but the height of cell 6 or the width of cell 5 is
            // what gets stored, since ChangePanel sets those.
            if (function == 1)
                gUserOptions->SplitDiaryH(static_cast<long>(splMain->CellHeight(6)));
            else if (function == 2 || function == 7 || function == 8)
                gUserOptions->SplitPublicV(static_cast<long>(splMain->CellWidth(5)));
        }
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("frmContainer.splMain_ResizeCell"), QString(), true,
                                ErrorInfo::from(e));
    }
}

bool frmContainer::StaysThroughTheLock(const QWidget& window) const
{
    // The splash stays while it is still starting the program (the window
    // can start locked).
    const auto* form = qobject_cast<const ui::Form*>(&window);
    // A window that is not one of our forms has no form name to test, so it is not kept.
    if (!form) return false;
    // The names are compared in capitals, so their spelling in the form does not matter.
    const QString name = form->Name().toUpper();
    return form == this || name == QLatin1String("FRMHIDDEN") ||
           (gFlags.StartingUp && name == QLatin1String("FRMSPLASH"));
}

// Works through its own copy of the list, from the last form to the first, so forms leaving the
// loaded list do not disturb the loop. A form that fails to unload does not keep the others open.
void frmContainer::UnloadOtherForms()
{
    const std::vector<ui::Form*> forms = ui::LoadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        ui::Form* form = *it;
        if (StaysThroughTheLock(*form)) continue;
        ignoringErrors([&] { form->Unload(ui::UnloadMode::Code); });
    }
}

// Saves before the forms are closed. An error in the save is dropped and the windows are closed
// all the same, so the lock is not held up.
void frmContainer::UnloadFormsForLock()
{
    ignoringErrors([] {
        // Nobody may be there to choose between this copy's text and one
        // another copy saved: such a save asks nothing and fails.
        SaveConflict::Unattended away;
        // The unattended state lasts as long as the local object above, so it covers this save and
        // has ended before the forms are unloaded.
        if (gConductor) gConductor->SaveForced();
    });
    UnloadOtherForms();
}

// Unlike UnloadOtherForms it spares only this window: the hidden form and a splash still starting
// up are unloaded too.
void frmContainer::UnloadAllForms()
{
    const std::vector<ui::Form*> forms = ui::LoadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        ui::Form* form = *it;
        if (form == this) continue;
        ignoringErrors([&] { form->Unload(ui::UnloadMode::Code); });
    }
}
