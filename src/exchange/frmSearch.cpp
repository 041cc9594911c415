/*
 * Builds and runs the search window: its controls, the choices in its lists, its layout and the
 * handlers that react to the user. The constructor creates the controls, and loading then fills
 * the lists, the result columns and the bar, and prepares the warm-up. A press of the search
 * button times one run of the search from start to end, while the second button puts the
 * conditions back to their starting values. Presses in the result list keep a shared row index up
 * to date, and a double click opens a result only when that index names a row. Most work runs as
 * small separate steps handed to the error helpers, and closing the window stops the warm-up
 * before the kept pages are released.
 */
#include "exchange/frmSearch.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/SearchReaders.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsToolbars.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/frmSearchWarmer.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/BusyAnimation.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

// These two scopes come first in the scope list and, like the panel names, carry an empty string
// as item data; only the diaries between them and the panels carry a number.
const QString frmSearch::kAllData = QStringLiteral("All Quillory Data");
const QString frmSearch::kAllDiaries = QStringLiteral("All of My Diaries");

namespace {

// The window's client area when it opens, and the fixed places, in twips.
constexpr double kClientWidth = 8580;
constexpr double kClientHeight = 5985;
constexpr double kButtonsWidth = 1335;
constexpr double kPanelLeft = 120;
constexpr double kPanelTop = 480;
// Panels that are not on show are moved this far left and up, outside the client area, instead of
// being hidden.
constexpr double kParked = -15500;
// The tab strip ends at 60 + 3015 = 3075 twips, so the results start 45 twips below it.
constexpr double kListTop = 3120;
// Width and height of each panel, in the order of the tabs.
constexpr double kPanelSizes[3][2] = {{6495, 2295}, {4815, 1455}, {6495, 2295}};

const QString kNoCriteria = QStringLiteral("Define Search Criteria and Click Search Now");

// A throw skips the rest of its own lambda, so statements that depend on each other share one call
// and independent ones get their own.
void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// Coordinates are relative to the widget's parent. Across and down are converted by separate
// functions, so a left or width must not be passed where a top or height belongs.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

// Rounds halves to the even number, as the layout's arithmetic does.
double roundHalfEven(double value) { return std::nearbyint(value); }

} // namespace

// The list is built on the first call and shared afterwards. FillCombos adds the names in this
// order, after the diaries.
const QStringList& frmSearch::PanelScopes()
{
    static const QStringList scopes = {
        QStringLiteral("Biography"),   QStringLiteral("Contacts"),     QStringLiteral("Goals"),
        QStringLiteral("Tallyforge"),  QStringLiteral("Public Diary"), QStringLiteral("Scrapbook"),
        QStringLiteral("Sticky Notes"), QStringLiteral("Hoardbox"),
    };
    return scopes;
}

// The controls must exist before the window gets its size, because Form_Resize uses their pointers
// without testing them for null.
frmSearch::frmSearch() : ui::Form(QStringLiteral("frmSearch")), warmer_(std::make_unique<SearchWarmer>())
{
    setWindowTitle(QStringLiteral("Search Quillory"));
    BuildControls();
    resize(ui::twips(kClientWidth), ui::twipsY(kClientHeight));
    modDeclarations::CenterForm(this);
}

// Defined here and not in the header, where SearchWarmer is only declared: the unique_ptr needs
// the complete type to delete it.
frmSearch::~frmSearch() = default;

// Every control gets a Qt parent, which owns and deletes it; the members are plain pointers into
// that tree. The lists stay empty here and are filled by FillCombos during loading.
void frmSearch::BuildControls()
{
    tabFind = new ui::TabStrip(this);
    tabFind->setObjectName(QStringLiteral("tabFind"));
    tabFind->AddTab(QStringLiteral("&General"), QStringLiteral("general"));
    tabFind->AddTab(QStringLiteral("&Date"), QStringLiteral("date"));
    tabFind->AddTab(QStringLiteral("&Advanced"), QStringLiteral("advanced"));
    place(tabFind, 60, 60, 6640, 3015);
    connect(tabFind, &ui::TabStrip::Click, this, [this] { tabFind_Click(); });

    for (int i = 0; i < 3; ++i) {
        picPanels[i] = new QWidget(this);
        picPanels[i]->setObjectName(QStringLiteral("picPanels%1").arg(i));
        const bool shown = i == 0;
        place(picPanels[i], shown ? kPanelLeft : kParked, shown ? kPanelTop : kParked, kPanelSizes[i][0],
              kPanelSizes[i][1]);
        // A parked panel is still a visible widget to Qt, so it is disabled as well; otherwise the
        // Tab key could move the focus to a control outside the window.
        picPanels[i]->setEnabled(shown);
        // The panels are siblings of the tab strip, not its children, so they have to lie above it
        // to be seen.
        picPanels[i]->raise();
    }

    const auto label = [](QWidget* parent, const QString& name, const QString& text) {
        auto* made = new QLabel(text, parent);
        made->setObjectName(name);
        return made;
    };
    const auto check = [](QWidget* parent, const QString& name, const QString& text) {
        auto* made = new QCheckBox(text, parent);
        made->setObjectName(name);
        return made;
    };
    const auto list = [](QWidget* parent, const QString& name) {
        auto* made = new QComboBox(parent);
        made->setObjectName(name);
        // Without free text the lists give either one of their entries or, at index -1, no choice.
        made->setEditable(false);
        return made;
    };

    // The general tab: scope, text, preview.
    QWidget* general = picPanels[0];
    lblCaptions[0] = label(general, QStringLiteral("lblCaptions0"), QStringLiteral("Search &Items:"));
    place(lblCaptions[0], 0, 60, 3000, 255);
    cboSearchItems = list(general, QStringLiteral("cboSearchItems"));
    place(cboSearchItems, 0, 330, 4215, 315);
    lblCaptions[0]->setBuddy(cboSearchItems);
    lblCaptions[1] = label(general, QStringLiteral("lblCaptions1"), QStringLiteral("&Containing:"));
    place(lblCaptions[1], 0, 840, 3000, 255);
    txtContaining = new QLineEdit(general);
    txtContaining->setObjectName(QStringLiteral("txtContaining"));
    place(txtContaining, 0, 1110, 6375, 315);
    lblCaptions[1]->setBuddy(txtContaining);
    chkPreviewResults =
        check(general, QStringLiteral("chkPreviewResults"), QStringLiteral("Show &Preview of each item found (takes longer)"));
    place(chkPreviewResults, 0, 1620, 6375, 315);

    // The date tab: two rows of check box, operator and date.
    const char* dateCaptions[2] = {"Date Created:", "Date Updated:"};
    for (int i = 0; i < 2; ++i) {
        // The rows stand at 120 and 720 twips.
        const double top = 120 + i * 600;
        chkUseDates[i] = check(picPanels[1], QStringLiteral("chkUseDates%1").arg(i), QString::fromLatin1(dateCaptions[i]));
        place(chkUseDates[i], 0, top, 1575, 315);
        cboOperator[i] = list(picPanels[1], QStringLiteral("cboOperator%1").arg(i));
        place(cboOperator[i], 1620, top, 1695, 315);
        // The operator and the date start disabled to match the unticked box; chkUseDates_Click
        // keeps them in step with it from then on.
        cboOperator[i]->setEnabled(false);
        cboDate[i] = new ui::DateCombo(picPanels[1]);
        cboDate[i]->setObjectName(QStringLiteral("cboDate%1").arg(i));
        place(cboDate[i], 3360, top, 1455, 315);
        cboDate[i]->setEnabled(false);
        cboDate[i]->SetDate(os::Clock::now().date());
        connect(chkUseDates[i], &QCheckBox::clicked, this, [this, i] { chkUseDates_Click(i); });
        // QComboBox sends activated only when the user picks an entry, so the setCurrentIndex
        // calls in FillCombos and ResetFind do not come through here.
        connect(cboOperator[i], &QComboBox::activated, this, [] { LatchFreshen(); });
        connect(cboDate[i], &ui::DateCombo::Change, this, [] { LatchFreshen(); });
    }

    // The advanced tab: goals and the public diary's authors.
    QWidget* advanced = picPanels[2];
    chkGoals[0] = check(advanced, QStringLiteral("chkGoals0"), QStringLiteral("Goals due within"));
    place(chkGoals[0], 0, 120, 1815, 315);
    txtDueDateDays = new QLineEdit(advanced);
    txtDueDateDays->setObjectName(QStringLiteral("txtDueDateDays"));
    place(txtDueDateDays, 1860, 120, 735, 315);
    lblCaptions[3] = label(advanced, QStringLiteral("lblCaptions3"), QStringLiteral("days."));
    place(lblCaptions[3], 2700, 150, 1000, 255);
    chkGoals[1] = check(advanced, QStringLiteral("chkGoals1"), QStringLiteral("Goals with this status:"));
    place(chkGoals[1], 0, 720, 2415, 315);
    cboGoalStatuses = list(advanced, QStringLiteral("cboGoalStatuses"));
    place(cboGoalStatuses, 2460, 720, 2415, 315);
    chkPublicUser = check(advanced, QStringLiteral("chkPublicUser"), QStringLiteral("Public Diary entries by this author:"));
    place(chkPublicUser, 0, 1320, 3375, 315);
    cboPublicUserID = list(advanced, QStringLiteral("cboPublicUserID"));
    place(cboPublicUserID, 3420, 1320, 2415, 315);
    for (QCheckBox* box : {chkGoals[0], chkGoals[1], chkPublicUser, chkPreviewResults})
        connect(box, &QCheckBox::clicked, this, [] { LatchFreshen(); });
    for (QComboBox* box : {cboSearchItems, cboGoalStatuses, cboPublicUserID})
        connect(box, &QComboBox::activated, this, [] { LatchFreshen(); });
    // textEdited is sent for typing but not for clear() or setText(), so ResetFind empties both
    // text boxes without latching and without starting the warm-up.
    connect(txtDueDateDays, &QLineEdit::textEdited, this, [] { LatchFreshen(); });
    connect(txtContaining, &QLineEdit::textEdited, this, [this] { txtContaining_Change(); });

    // The buttons, the animation and the results' bar at the right edge.
    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    const char* buttonCaptions[2] = {"S&earch Now", "&New Search"};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(buttonCaptions[i]), picButtons);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        // With auto-default off, a button does not become the default merely by taking the focus;
        // Enter stays with the one named in SetDefaultButton.
        cmdAction[i]->setAutoDefault(false);
        place(cmdAction[i], 120, 120 + i * 480, 1095, 375);
        // The index tells the handler which button it was: 0 searches, 1 resets.
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    SetDefaultButton(cmdAction[0]);
    aniSearch = new ui::BusyAnimation(picButtons);
    aniSearch->setObjectName(QStringLiteral("aniSearch"));
    place(aniSearch, 120, 1080, 1095, 720);
    abFind = new ui::CommandBar(picButtons);
    abFind->setObjectName(QStringLiteral("abFind"));
    place(abFind, 0, 1920, kButtonsWidth, 1200);
    // The same bar holds the band that lvwSearch_MouseUp shows as a popup, and abFind_Click tells
    // its tools apart by name.
    connect(abFind, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) { abFind_Click(tool); });
    connect(abFind, &ui::CommandBar::ResetRequested, this, [this](const QString&) { abFind_Reset(); });

    // The results.
    picListview = new QWidget(this);
    picListview->setObjectName(QStringLiteral("picListview"));
    lvwSearch = new ui::ListView(picListview);
    lvwSearch->SetName(QStringLiteral("lvwSearch"));
    lvwSearch->Move(0, 0, 6640, 1800);
    place(picListview, 60, kListTop, 6700, 1860);
    // The press has to be reported before the item click: the first handler clears the clicked row
    // and the second sets it.
    connect(lvwSearch, &ui::ListView::MouseDown, this, [this](int, int, double, double) { lvwSearch_MouseDown(); });
    connect(lvwSearch, &ui::ListView::ItemClick, this, [this](ui::ListItem* item) { lvwSearch_ItemClick(item); });
    connect(lvwSearch, &ui::ListView::DblClick, this, [this] { lvwSearch_DblClick(); });
    connect(lvwSearch, &ui::ListView::KeyDown, this, [this](int keyCode, int) { lvwSearch_KeyDown(keyCode); });
    connect(lvwSearch, &ui::ListView::MouseUp, this, [this](int button, int, double, double) { lvwSearch_MouseUp(button); });
    connect(lvwSearch, &ui::ListView::MouseMove, this, [](int, int, double, double) { LatchFreshen(); });
    connect(lvwSearch, &ui::ListView::ColumnClick, this, [this](ui::ColumnHeader* column) {
        LatchFreshen();
        ErrorSteps::Quietly([&] { modDeclarations::SortListView(*lvwSearch, *column); });
    });

    stbFind = new ui::StatusBar(this);
    stbFind->setObjectName(QStringLiteral("stbFind"));
    stbFind->AddPanel(kNoCriteria);
    stbFind->AddPanel();
    // Status panels are counted from 1. This third one takes the search time that cmdAction_Click
    // writes.
    stbFind->AddPanel(QString(), 3300);
    stbFind->SetPanelToolTip(1, kNoCriteria);
    connect(stbFind, &ui::StatusBar::MouseMove, this, [](int, int, double, double) { LatchFreshen(); });

    // The result images, in the order the rows name them.
    const char* images[][2] = {
        {"CLOSED", "folder"},          {"bio", "user-identity"},         {"scraps", "edit-paste"},
        {"ff", "folder-documents"},    {"pub", "system-users"},          {"days", "x-office-calendar"},
        {"textstyle", "format-text-bold"}, {"contacts", "x-office-address-book"}, {"cancelled", "process-stop"},
        {"finished", "emblem-default"}, {"started", "media-playback-start"}, {"not_started", "media-playback-pause"},
        {"lock", "emblem-readonly"},   {"LEAF", "text-x-generic"},       {"OPENED", "folder-open"},
        {"sort_a", "view-sort-ascending"}, {"sort_d", "view-sort-descending"}, {"doc", "x-office-document"},
        {"note", "accessories-text-editor"},
    };
    // SetupListView uses this one list for the rows and for the column headings, so the two sort
    // images stand beside the row images. The key is also what a row passes to name its image.
    for (const auto& image : images) {
        const QString key = QString::fromLatin1(image[0]);
        imglstSmallIcons.Add(key, ui::barIcon(QString::fromLatin1(image[1]), key));
    }
}

// Static, so that connections which need nothing else of the window can call it without capturing
// this.
void frmSearch::LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

void frmSearch::Form_Load()
{
    const char* source = "frmSearch.Form_Load";
    logged(source, [this] { modDeclarations::CenterForm(this); });
    logged(source, [this] { aniSearch->Stop(); });
    // These two calls are not wrapped, since each method already splits its own work into logged
    // steps.
    FillCombos();
    SetupListView();
    logged(source, [this] { LoadToolbar(); });
    // The search reads whole tables: a page cache that holds them makes
    // the second search and every later one read no disk and decrypt nothing.
    logged(source, [this] { warmer_->Prepare(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// A throw here goes to the logged step in Form_Load. The file name is appended without a
// separator, so ToolbarPath must already end with one.
void frmSearch::LoadToolbar()
{
    if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
    // The account's own layout as it is; without one the bar stays empty.
    abFind->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("find.tb"));
    abFind->RecalcLayout();
}

// Fills the scope list in three stages: the two wide scopes, the diaries, then the panels. Each
// stage is a step of its own, and so is each of the other lists. The order of the stages is the
// order the user sees.
void frmSearch::FillCombos()
{
    const char* source = "frmSearch.FillCombos";
    logged(source, [this] {
        cboSearchItems->clear();
        cboSearchItems->addItem(kAllData, QString());
        cboSearchItems->addItem(kAllDiaries, QString());
    });
    logged(source, [this] {
        // Without a diary manager the scope list simply goes on with the panels.
        if (!gDiaryMgr) return;
        // The loop below starts at 1, so the first name returned is not offered: three names add
        // the second and the third, and a single name adds none.
        const std::optional<QStringList> names = gDiaryMgr->EnumerateDiaries(true);
        if (!names || names->isEmpty()) return;
        // The diary is taken by its item, so a diary named like a panel is
        // still searched as that diary.
        for (qsizetype i = 1; i < names->size(); ++i)
            cboSearchItems->addItem(names->at(i),
                                    static_cast<qlonglong>(gDiaryMgr->TranslateDiaryIDFromFriendlyName(names->at(i))));
    });
    logged(source, [this] {
        for (const QString& scope : PanelScopes()) cboSearchItems->addItem(scope, QString());
        // Selects the first entry, the scope for all data, which is also where ResetFind returns.
        cboSearchItems->setCurrentIndex(0);
    });
    logged(source, [this] {
        for (QComboBox* box : cboOperator) {
            box->clear();
            box->addItems({QStringLiteral("is equal to"), QStringLiteral("is earlier than"),
                           QStringLiteral("is later than")});
            // Index 0 is "is equal to", the operator ResetFind also goes back to.
            box->setCurrentIndex(0);
        }
    });
    logged(source, [this] {
        cboGoalStatuses->clear();
        cboGoalStatuses->addItems({QStringLiteral("Not Started"), QStringLiteral("Started"), QStringLiteral("Finished"),
                                   QStringLiteral("Cancelled")});
        // QComboBox selects the first entry when items are added to an empty list. Index -1 takes
        // that back, so no status counts as chosen until the user picks one.
        cboGoalStatuses->setCurrentIndex(-1);
    });
    logged(source, [this] {
        cboPublicUserID->clear();
        if (!gDBC) throw NumberedError(91, QStringLiteral("The database is not open."));
        // Each author carries the account number: two accounts may share an alias.
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT UserID, AliasName FROM Users WHERE UserID <> 999 AND ClosedAccount = 0"), false);
        // With no recordset the author list stays empty, and an empty list already has no current
        // entry.
        if (!rows) return;
        for (; !rows->IsEOF(); rows->MoveNext())
            cboPublicUserID->addItem(rows->Fields(QStringLiteral("AliasName")).asText(),
                                     static_cast<qlonglong>(rows->Fields(QStringLiteral("UserID")).toLong()));
        cboPublicUserID->setCurrentIndex(-1);
    });
}

// Runs once in Form_Load, because each run would add the five headings again.
void frmSearch::SetupListView()
{
    const char* source = "frmSearch.SetupListView";
    logged(source, [this] {
        const double width = lvwSearch->Width();
        // Type has to stay second: OpenItem, DeleteItems and the popup read a row's kind from
        // SubItems(1). The shares add up to 1.55, so the columns together are wider than the list:
        // at 6640 twips, Name gets 2324 and Preview 2988. Form_Resize does not change them.
        const std::pair<const char*, double> columns[] = {
            {"Name", 0.35}, {"Type", 0.21}, {"Preview", 0.45}, {"Date Created", 0.27}, {"Date Updated", 0.27}};
        for (const auto& [heading, share] : columns)
            lvwSearch->ColumnHeaders().Add(QString::fromLatin1(heading), width * share);
    });
    logged(source, [this] {
        lvwSearch->SetSmallIcons(&imglstSmallIcons);
        lvwSearch->SetIcons(&imglstSmallIcons);
        lvwSearch->SetColumnHeaderIcons(&imglstSmallIcons);
    });
    logged(source, [this] { lvwSearch->SetView(ui::lvwReport); });
    // Rows start sorted by column 0, the name; a click on a heading sorts through SortListView
    // instead.
    logged(source, [this] {
        lvwSearch->SetSortKey(0);
        lvwSearch->SetSortOrder(ui::lvwAscending);
        lvwSearch->SetSorted(true);
    });
    logged(source, [this] { lvwSearch->SetFullRowSelect(true); });
    logged(source, [this] { lvwSearch->SetAllowColumnReorder(true); });
    // The hot-tracking choice belongs to the account, so without one only this setting is left
    // undone.
    logged(source, [this] {
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        lvwSearch->SetHotTracking(gUserOptions->HotTracking());
    });
    logged(source, [this] { lvwSearch->SetLabelEdit(ui::lvwManual); });
    // The list selects one row at a time, though the delete and popup code is written to cope with
    // several.
    logged(source, [this] { lvwSearch->SetMultiSelect(false); });
    logged(source, [this] { lvwSearch->SetHideSelection(false); });
}

// Brings the conditions back to the state that BuildControls and FillCombos leave them in, and
// empties the results. The preview box is not touched and keeps the user's choice.
void frmSearch::ResetFind()
{
    const char* source = "frmSearch.ResetFind";
    logged(source, [this] { StopAnimation(); });
    logged(source, [this] { lvwSearch->ListItems().Clear(); });
    logged(source, [this] { ShowStatus(QString()); });
    logged(source, [this] {
        txtContaining->clear();
        cboSearchItems->setCurrentIndex(0);
    });
    for (int i = 0; i < 2; ++i) {
        logged(source, [this, i] {
            // setChecked does not send clicked, so chkUseDates_Click does not run here and the
            // operator and date have to be disabled by hand.
            chkUseDates[i]->setChecked(false);
            cboOperator[i]->setEnabled(false);
            cboDate[i]->setEnabled(false);
            cboDate[i]->SetDate(os::Clock::now().date());
            cboOperator[i]->setCurrentIndex(0);
        });
    }
    logged(source, [this] {
        chkGoals[0]->setChecked(false);
        chkGoals[1]->setChecked(false);
        txtDueDateDays->clear();
        cboGoalStatuses->setCurrentIndex(-1);
        cboPublicUserID->setCurrentIndex(-1);
        chkPublicUser->setChecked(false);
    });
}

void frmSearch::Form_Activate()
{
    ErrorSteps::Quietly([this] {
        // A parked panel cannot take the focus; the default button is set anyway.
        if (txtContaining->isEnabled() && picPanels[0]->isEnabled()) txtContaining->setFocus();
    });
    ErrorSteps::Quietly([this] { SetDefaultButton(cmdAction[0]); });
}

// Index 0 is the row for the creation date, 1 the one for the update date. The pointer is set back
// outside the lambda, so leaving the lambda early does not skip it.
void frmSearch::chkUseDates_Click(int index)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    logged("frmSearch.chkUseDates_Click", [this, index] {
        LatchFreshen();
        const bool on = chkUseDates[index]->isChecked();
        cboOperator[index]->setEnabled(on);
        cboDate[index]->setEnabled(on);
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

// Shows the panel of the selected tab and parks the others. Every panel is placed anew each time,
// so the result does not depend on which tab was open before.
void frmSearch::tabFind_Click()
{
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    logged("frmSearch.tabFind_Click", [this] {
        LatchFreshen();
        // Tabs count from 1 and panels from 0: the Date tab is number 2 and shows picPanels[1].
        const int selected = tabFind->SelectedIndex() - 1;
        // The bound is the number of tabs while the array holds three panels, so a further tab
        // needs a further panel.
        for (int i = 0; i < tabFind->TabCount(); ++i) {
            QWidget* panel = picPanels[i];
            const bool shown = i == selected;
            panel->move(ui::twips(shown ? kPanelLeft : kParked), ui::twipsY(shown ? kPanelTop : kParked));
            panel->setEnabled(shown);
            if (shown) panel->raise();
        }
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmSearch::cmdAction_Click(int index)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    const char* source = "frmSearch.cmdAction_Click";
    logged(source, [] { LatchFreshen(); });
    if (index == 0) {
        const QDateTime started = os::Clock::now();
        // Clears the time of the previous search, so that it does not stand there while the new
        // one runs.
        logged(source, [this] { stbFind->SetPanelText(3, QString()); });
        Find();
        // With the text selected, the user's next typing replaces it.
        logged(source, [this] { modDeclarations::SelectAllText(txtContaining); });
        // Both times are cut to whole seconds before they are compared. From 10:00:00.900 to
        // 10:00:01.100 shows 1 second, although only 0.2 passed; from 10:00:00.100 to 10:00:00.950
        // shows less than 1 second. The date is kept, so 23:59:59 to 00:00:01 gives 2.
        logged(source, [this, started] {
            // Whole clock seconds between the two times, as the clock shows them.
            const qint64 seconds = QDateTime(started.date(), QTime(started.time().hour(), started.time().minute(),
                                                                   started.time().second()))
                                       .secsTo([] {
                                           const QDateTime now = os::Clock::now();
                                           return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                                              now.time().second()));
                                       }());
            QString text;
            // A negative difference, as when the clock is set back during a search, also falls
            // here.
            if (seconds <= 0)
                text = QStringLiteral("Search Time: less than 1 second");
            else if (seconds == 1)
                text = QStringLiteral("Search Time: 1 second");
            else
                text = QStringLiteral("Search Time: ") + QString::number(seconds) + QStringLiteral(" seconds");
            stbFind->SetPanelText(3, text);
        });
    } else if (index == 1) {
        ResetFind();
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

// The order of the steps matters: the tab strip's width is worked out from the button panel, the
// list's width from the tab strip, the list's height from the status bar, and the frame around the
// list from the list itself.
void frmSearch::Form_Resize()
{
    ErrorSteps::Quietly([this] {
        // The button panel and the status bar are docked: right edge and bottom.
        const int statusHeight = stbFind->sizeHint().height();
        stbFind->setGeometry(0, height() - statusHeight, width(), statusHeight);
        // As wide as the buttons' texts need, with their margin on the right.
        const int buttonsWidth =
            std::max(ui::twips(kButtonsWidth), cmdAction[0]->geometry().right() + 1 + ui::twips(120));
        // A button at its built place gives 120 + 1095 + 120 = 1335 twips, the same as
        // kButtonsWidth; a wider one widens the panel. QRect's right() is one less than left plus
        // width, hence the + 1 above.
        picButtons->setGeometry(width() - buttonsWidth, 0, buttonsWidth, std::max(0, height() - statusHeight));
    });
    ErrorSteps::Quietly([this] {
        // At the opening size this is (8580 - 1335) * 0.9 = 6520.5, rounded to the even 6520. That
        // is more than the panel's 6495, so the strip becomes 6520 + 120 = 6640 wide, just as it
        // was built. When w is 6495 or less, the strip takes 6495 * 1.25 instead.
        const double w = roundHalfEven((ScaleWidth() - ui::toTwips(picButtons->width())) * 0.9);
        const double panelWidth = ui::toTwips(picPanels[0]->width());
        const double tabWidth = panelWidth >= w ? panelWidth * 1.25 : w + 120;
        tabFind->resize(ui::twips(tabWidth), tabFind->height());
    });
    ErrorSteps::Quietly([this] {
        lvwSearch->Move(lvwSearch->Left(), lvwSearch->Top(), ui::toTwips(tabFind->width()), lvwSearch->Height());
    });
    ErrorSteps::Quietly([this] {
        // This is the height with the window's frame and title bar, not the client height. For
        // 6400 twips, with the list at 3120 and a status bar of 300, the list gets 6400 - 3120 -
        // 300 - 425 = 2555.
        const double outerHeight = ui::toTwipsY(frameGeometry().height());
        const double listHeight =
            outerHeight - ui::toTwipsY(picListview->y()) - ui::toTwipsY(stbFind->height()) - 425;
        // In a window too low for the list, the last height is kept, as a negative one would make
        // no sense.
        if (listHeight < 0) return;
        lvwSearch->Move(lvwSearch->Left(), lvwSearch->Top(), lvwSearch->Width(), listHeight);
    });
    ErrorSteps::Quietly([this] {
        // The holder stays 60 twips larger than the list both ways, as built: 6700 by 1860 around
        // 6640 by 1800.
        picListview->resize(lvwSearch->width() + ui::twips(60), lvwSearch->height() + ui::twipsY(60));
    });
}

void frmSearch::Form_Unload(bool&)
{
    // The warm-up is stopped first, so that it is not asked to read pages while they are being
    // released. The unnamed argument is never set, so this handler does not hold up the closing.
    ErrorSteps::Quietly([this] { warmer_->Stop(); });
    // The pages the searches kept in memory go with the window.
    ErrorSteps::Quietly([] { SearchReaders::ReleaseMemory(); });
}

// Forgets the last row at every press; lvwSearch_ItemClick sets it again when the press hits a
// row. A press on empty space therefore leaves -1.
void frmSearch::lvwSearch_MouseDown()
{
    clickedRow_ = -1;
    LatchFreshen();
}

void frmSearch::lvwSearch_ItemClick(ui::ListItem* item)
{
    clickedRow_ = item ? item->Index() : -1;
    LatchFreshen();
}

void frmSearch::lvwSearch_DblClick()
{
    // Keeps a double click on empty space from opening the row that is still selected. The index
    // serves only as this test: OpenItem takes the selected item.
    if (clickedRow_ == -1) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    OpenItem();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmSearch::lvwSearch_KeyDown(int keyCode)
{
    constexpr int kDeleteKey = 46;
    // No test is needed here, since DeleteItems itself checks the selection and the kinds and asks
    // the user.
    if (keyCode == kDeleteKey) DeleteItems();
}

// Runs for each edit the user makes, so the warm-up's Start has to bear being called again and
// again. Prepare has been called before that, in Form_Load.
void frmSearch::txtContaining_Change()
{
    LatchFreshen();
    // While the user types, the pages the search will read come into memory.
    ErrorSteps::Quietly([this] { warmer_->Start(); });
}
