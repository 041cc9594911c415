/*
 * Shows the diary as a month calendar, a year calendar or a list of days, each on its own tab and
 * panel with a command bar above it. The constructor builds and connects the widgets; Form_Load
 * then loads the bar layouts before it fills their combos and shows the month panel. A tab click
 * goes through ShowPanel, which parks the other panels off screen and has the chosen view coloured
 * or filled. The bar handlers move a calendar to the month its combos name and recolour it, while
 * two flags keep the first colouring from running again at each tab change.
 */
#include "diary/frmCalendar.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsToolbars.h"
#include "diary/clsColor.h"
#include "mainwindow/frmContainer.h"
#include "editor/clsFillDropDowns.h"
#include "platform/os/Clock.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/YearCalendar.h"

#include <QEvent>
#include <QTabBar>
#include <QVBoxLayout>

const QString frmCalendar::kMonthLayout = QStringLiteral("month.tb");
const QString frmCalendar::kExplorerLayout = QStringLiteral("explorer.tb");

namespace {

constexpr long kSilentCode = 999;
// Panels out of sight sit this far to the left.
constexpr double kOutOfSight = -30000;
// The margin around a panel inside the tab strip's client area.
constexpr double kPanelMargin = 100;
// These bound the list offered in the year combos; comboDate does not hold a typed year to them.
constexpr int kFirstYear = 1899;
constexpr int kLastYear = 2299;

// The position gives the month: January is at 0, so month m stands at m - 1. The combos are set
// from these names and comboDate matches their text against them, so both uses depend on the same
// spelling.
const QStringList kMonthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                 QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                 QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                 QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

void logSilently(const char* source, const std::exception& e)
{
    // The code passed is the same for each failure; the actual error travels in the ErrorInfo.
    if (gErrors) gErrors->ErrorRaise(kSilentCode, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

QDate today() { return os::Clock::now().date(); }

// The layout file each bar loads.
const QString& layoutOf(int index)
{
    // The month and year bars share one layout, so a change to that file shows in both.
    return index == frmCalendar::ExplorerBar ? frmCalendar::kExplorerLayout : frmCalendar::kMonthLayout;
}

QRect twipsRect(double left, double top, double width, double height)
{
    // Subtracting margins from a small window can give a negative size: a client width of 150 less
    // two margins of 100 is -50, which becomes 0 here. The position is not clamped.
    return {ui::twips(left), ui::twipsY(top), std::max(0, ui::twips(width)), std::max(0, ui::twipsY(height))};
}

// The month and year a bar's combos name; invalid when they name none.
QDate comboDate(const ui::CommandBar& bar)
{
    const QString monthText = bar.Tool(QStringLiteral("cboMonth"))->Text().trimmed();
    int month = 0;
    // The loop ends at the first match, because month is then no longer 0. Case is ignored, so
    // "march" gives 3.
    for (int i = 0; i < kMonthNames.size() && month == 0; ++i)
        if (kMonthNames.at(i).compare(monthText, Qt::CaseInsensitive) == 0) month = i + 1;
    bool isYear = false;
    const int year = bar.Tool(QStringLiteral("cboYear"))->Text().trimmed().toInt(&isYear);
    // Callers test the result with isValid, so an unknown month or a year that is no whole number
    // needs no exception. "March" and "2024" give 1 March 2024.
    if (month == 0 || !isYear) return {};
    return QDate(year, month, 1);
}

bool connected() { return gDBC && gDBC->Database(); }

bool isNumeric(const QString& text)
{
    // Anything readable as a double passes, so "20.5" is numeric here although comboDate, which
    // wants a whole number, still turns it down.
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

frmCalendar::frmCalendar() : ui::Form(QStringLiteral("frmCalendar"))
{
    SetCaption(QStringLiteral("Explore Diary"));
    resize(ui::twips(9600), ui::twipsY(7200));

    tabExplore = new ui::TabStrip(this);
    tabExplore->setObjectName(QStringLiteral("tabExplore"));
    stbMonth = new ui::StatusBar(this);
    stbMonth->setObjectName(QStringLiteral("stbMonth"));
    stbMonth->AddPanel();

    imglstDaysBig.Add(QStringLiteral("days"), ui::barIcon(QStringLiteral("x-office-calendar"), QStringLiteral("days")));
    imglstDaysSmall.Add(QStringLiteral("days"),
                        ui::barIcon(QStringLiteral("x-office-calendar"), QStringLiteral("days")));
    imglstDaysSmall.Add(QStringLiteral("sort_a"),
                        ui::barIcon(QStringLiteral("view-sort-ascending"), QStringLiteral("sort_a")));
    imglstDaysSmall.Add(QStringLiteral("sort_d"),
                        ui::barIcon(QStringLiteral("view-sort-descending"), QStringLiteral("sort_d")));

    // Must come before the connections below, because it creates the bars, the calendars and the
    // list they use. The panels are children of tabExplore, so the strip has to exist before it.
    BuildPanels();
    BuildTabs();
    for (int index = MonthBar; index <= YearBar; ++index) ConnectBar(index);

    connect(tabExplore, &ui::TabStrip::Click, this, [this] { tabExplore_Click(); });
    connect(ssMonth, &ui::CalendarView::SelChanged, this, [this] { ssMonth_SelChanged(); });
    connect(ssMonth, &ui::CalendarView::DblClick, this, [this] { ssCalendar_DblClick(); });
    connect(ssYear, &ui::CalendarView::DblClick, this, [this] { ssCalendar_DblClick(); });
    connect(ssMonth, &ui::CalendarView::MouseMove, this, [] { LatchFreshen(); });
    connect(ssYear, &ui::CalendarView::MouseMove, this, [] { LatchFreshen(); });
    connect(stbMonth, &ui::StatusBar::MouseMove, this, [] { LatchFreshen(); });
    connect(lvwDays, &ui::ListView::ColumnClick, this, [this](ui::ColumnHeader* column) { lvwDays_ColumnClick(column); });
    connect(lvwDays, &ui::ListView::ItemClick, this, [this](ui::ListItem* item) { lvwDays_ItemClick(item); });
    connect(lvwDays, &ui::ListView::MouseDown, this, [this] { lvwDays_MouseDown(); });
    connect(lvwDays, &ui::ListView::MouseMove, this, [] { LatchFreshen(); });
    connect(lvwDays, &ui::ListView::DblClick, this, [this] { lvwDays_DblClick(); });

    // Comes last, since it sizes the status bar, the tab strip and the panels, which must all
    // exist by now.
    Form_Resize();
}

frmCalendar::~frmCalendar() = default;

// Static, so the mouse handlers can call it without capturing the form.
void frmCalendar::LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

void frmCalendar::BuildPanels()
{
    for (int index = MonthPanel; index <= ListPanel; ++index) {
        auto* panel = new QWidget(tabExplore);
        panel->setObjectName(QStringLiteral("picPanel%1").arg(index));
        // The panels are plain widgets, so their resize and mouse events are picked up in
        // eventFilter rather than in a subclass.
        panel->installEventFilter(this);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        picPanel[index] = panel;
    }
    // Each bar lies in its panel above the panel's view.
    const int barPanel[] = {MonthPanel, ListPanel, YearPanel};
    // Bars and panels are numbered in different orders, hence the table: the second bar belongs to
    // ListPanel and the third to YearPanel. A further bar needs an entry there.
    for (int index = MonthBar; index <= YearBar; ++index) {
        abMonth[index] = new ui::CommandBar(picPanel[barPanel[index]]);
        abMonth[index]->setObjectName(QStringLiteral("abMonth%1").arg(index));
        picPanel[barPanel[index]]->layout()->addWidget(abMonth[index]);
    }
    ssMonth = new ui::MonthCalendar(picPanel[MonthPanel]);
    ssMonth->setObjectName(QStringLiteral("ssMonth"));
    ssYear = new ui::YearCalendar(picPanel[YearPanel]);
    ssYear->setObjectName(QStringLiteral("ssYear"));
    lvwDays = new ui::ListView(picPanel[ListPanel]);
    lvwDays->SetName(QStringLiteral("lvwDays"));
    // The stretch of 1 gives the view the height its bar does not take. The bars were added to the
    // layouts first, which is what puts them on top.
    static_cast<QVBoxLayout*>(picPanel[MonthPanel]->layout())->addWidget(ssMonth, 1);
    static_cast<QVBoxLayout*>(picPanel[YearPanel]->layout())->addWidget(ssYear, 1);
    static_cast<QVBoxLayout*>(picPanel[ListPanel]->layout())->addWidget(lvwDays, 1);
    ssMonth->SetShownDate(today());
    ssYear->SetShownDate(today());
}

void frmCalendar::BuildTabs()
{
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
    } tabs[] = {
        {"&Month View", "CALENDAR", "Calendar view of your diary entries"},
        {"&Year View", "YEAR", "Yearly view of your diary"},
        {"E&xplorer View", "EXPLORER", "Explore entries in your diary using a list"},
    };
    // The order of the tabs must follow the panel numbers, because tabExplore_Click shows panel n
    // - 1 for tab n.
    for (const auto& tab : tabs) {
        const int index = tabExplore->AddTab(QString::fromLatin1(tab.caption), QString::fromLatin1(tab.key));
        // AddTab counts from 1 and the Qt tab bar from 0, so the first tab comes back as 1 and
        // gets its tip at 0.
        tabExplore->tabBar()->setTabToolTip(index - 1, QString::fromLatin1(tab.tip));
    }
}

void frmCalendar::ConnectBar(int index)
{
    // One set of handlers serves all the bars; the index captured by value tells them which bar a
    // signal came from.
    ui::CommandBar* bar = abMonth[index];
    connect(bar, &ui::CommandBar::Click, this,
            [this, index](ui::CommandBarTool* tool, int) { abMonth_Click(index, tool); });
    connect(bar, &ui::CommandBar::ComboSelChange, this,
            [this, index](ui::CommandBarTool* tool) { abMonth_ComboSelChange(index, tool); });
    connect(bar, &ui::CommandBar::TextChange, this,
            [this, index](ui::CommandBarTool* tool) { abMonth_TextChange(index, tool); });
    connect(bar, &ui::CommandBar::ResetRequested, this, [this, index](const QString&) { abMonth_Reset(index); });
}

// ---------------------------------------------------------------------------
// Loading, tabs and layout
// ---------------------------------------------------------------------------

void frmCalendar::Form_Load()
{
    modDeclarations::CenterForm(this);
    LoadToolbars();
    try {
        // The month and year combos are tools of the bars, so LoadToolbars has to run first. A
        // failure in this block skips the steps after it and is logged.
        for (int index = MonthBar; index <= YearBar; ++index) FillCombos(index);
        SetupListView();
        ShowPanel(MonthPanel);
        // Each calendar starts in the mode its layout shows as checked, so tool and view agree
        // from the start.
        ssMonth->SetMultiSelect(abMonth[MonthBar]->Tool(QStringLiteral("mnuMultiSelect"))->Checked());
        ssYear->SetMultiSelect(abMonth[YearBar]->Tool(QStringLiteral("mnuMultiSelect"))->Checked());
        // The saved settings need the database. They are loaded before ChangeListView, which is
        // then handed the list's view mode as it stands after loading.
        if (connected()) modDeclarations::LoadListViewSettings(*lvwDays);
        modDeclarations::ChangeListView(*abMonth[ExplorerBar], lvwDays->View(), *lvwDays);
    } catch (const std::exception& e) {
        logSilently("frmCalendar.Form_Load", e);
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmCalendar::LoadToolbars()
{
    // Loading and recalculating are separate logged steps for each bar, so a layout that fails to
    // load stops neither its own recalculation nor the other bars.
    for (int index = MonthBar; index <= YearBar; ++index) {
        ErrorSteps::Logged(
            "frmCalendar.LoadToolbars",
            [&] {
                // Thrown inside the step, so missing options are logged in the same way as a
                // layout that fails to load.
                if (!gUserOptions) throw NumberedError(91, QStringLiteral("Object variable not set"));
                abMonth[index]->LoadLayout(gUserOptions->ToolbarPath() + layoutOf(index), QString());
            },
            kSilentCode);
        ErrorSteps::Logged("frmCalendar.LoadToolbars", [&] { abMonth[index]->RecalcLayout(); }, kSilentCode);
    }
}

void frmCalendar::FillCombos(int index)
{
    clsFillDropDowns filler;
    ui::CommandBarTool* months = abMonth[index]->Tool(QStringLiteral("cboMonth"));
    // Emptied first because the method runs again after a reset, not only at load.
    months->ClearItems();
    filler.DoMonths(ListTarget(months), true);
    // Set after the list is filled. In March month() is 3, which picks the name at index 2.
    months->SetText(kMonthNames.at(today().month() - 1));
    ui::CommandBarTool* years = abMonth[index]->Tool(QStringLiteral("cboYear"));
    years->ClearItems();
    filler.DoYears(kFirstYear, kLastYear, ListTarget(years));
    years->SetText(QString::number(today().year()));
}

void frmCalendar::CalendarMode(bool value)
{
    calendarMode_ = value;
    // Tabs count from 1 here: 1 is the month view and 3 the explorer list.
    ErrorSteps::Quietly([&] {
        if (value) {
            tabExplore->SelectTab(1);
            // Returns at once when the month is already coloured, so it does no harm if the tab
            // change has coloured it before.
            ColorMonthView();
        } else {
            tabExplore->SelectTab(3);
        }
    });
}

void frmCalendar::ShowPanel(int index)
{
    for (int other = MonthPanel; other <= ListPanel; ++other) {
        if (other == index) continue;
        ErrorSteps::Quietly([&] {
            QWidget* panel = picPanel[other];
            // Only the horizontal position changes; the panel is neither hidden nor resized, so it
            // keeps its layout while out of view.
            panel->move(ui::twips(kOutOfSight), panel->y());
        });
    }
    // Filling the view is a step apart from placing its panel, so the panel still appears when the
    // filling fails. The calendars are coloured once only, while CreateDaysListView is called at
    // each switch to the list.
    ErrorSteps::Quietly([&] {
        switch (index) {
        case MonthPanel: ColorMonthView(); break;
        case YearPanel: ColorYearView(); break;
        case ListPanel: CreateDaysListView(); break;
        default: break;
        }
    });
    // The margin is taken off on both sides, so a client width of 9000 twips gives a panel 8800
    // wide. An index outside the panels must not reach this point, since it goes straight into
    // picPanel.
    ErrorSteps::Quietly([&] {
        picPanel[index]->setGeometry(twipsRect(tabExplore->ClientLeft() + kPanelMargin,
                                               tabExplore->ClientTop() + kPanelMargin,
                                               tabExplore->ClientWidth() - 2 * kPanelMargin,
                                               tabExplore->ClientHeight() - 2 * kPanelMargin));
        picPanel[index]->raise();
    });
}

void frmCalendar::tabExplore_Click()
{
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    LatchFreshen();
    // Tabs count from 1 and panels from 0, so the third tab shows panel 2. The step is quiet, so
    // the pointer is set back below even when showing fails.
    ErrorSteps::Quietly([&] { ShowPanel(tabExplore->SelectedIndex() - 1); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmCalendar::Form_Resize()
{
    ErrorSteps::Quietly([&] {
        // The bar keeps its own height along the bottom edge, and the strip gets the rest less a
        // border of 60 twips on each side: a form 9600 wide gives a strip of 9480.
        const double barHeight = stbMonth->Height();
        stbMonth->setGeometry(twipsRect(0, ScaleHeight() - barHeight, ScaleWidth(), barHeight));
        tabExplore->setGeometry(twipsRect(60, 60, ScaleWidth() - 120, ScaleHeight() - 120 - barHeight));
    });
    // Runs after the strip has its new size, because the client area is measured from it. The
    // panels are resized but not moved, so the parked ones stay out of sight.
    for (QWidget* panel : picPanel) {
        ErrorSteps::Quietly([&] {
            panel->resize(std::max(0, ui::twips(tabExplore->ClientWidth() - 2 * kPanelMargin)),
                          std::max(0, ui::twipsY(tabExplore->ClientHeight() - 2 * kPanelMargin)));
        });
    }
}

void frmCalendar::picPanel_Resize(int index)
{
    // The panel's layout keeps its view filling the room its bar leaves.
    ErrorSteps::Quietly([&] { picPanel[index]->layout()->activate(); });
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    for (int index = MonthPanel; index <= ListPanel; ++index) {
        // Only the form's own panels are of interest; events of other watched objects go straight
        // to the base class.
        if (watched != picPanel[index]) continue;
        if (event->type() == QEvent::Resize) picPanel_Resize(index);
        if (event->type() == QEvent::MouseMove) LatchFreshen();
    }
    // The handlers above only look on; whether the event goes further is left to the base class.
    return ui::Form::eventFilter(watched, event);
}

void frmCalendar::Form_QueryUnload(bool&, ui::UnloadMode)
{
    // The layouts live in the database; without a connection there is none to keep.
    if (!connected()) return;
    // Saves what Form_Load reads back with LoadListViewSettings. The step is quiet, so a failed
    // save does not hold up closing the form.
    ErrorSteps::Quietly([&] { modDeclarations::SaveListViewSettings(*lvwDays); });
}

// ---------------------------------------------------------------------------
// Colouring
// ---------------------------------------------------------------------------

void frmCalendar::ColorMonthView()
{
    if (mbMonthColored) return;
    ErrorSteps::Quietly([&] { clsColor().ColorDays(*ssMonth, true); });
    // Set even when the quiet step failed, so the first colouring is tried only once. Later
    // changes of month go through RecolorMonth, which does not look at the flag.
    mbMonthColored = true;
}

void frmCalendar::ColorYearView()
{
    // The year keeps a flag of its own, so its colouring waits until the year tab is first shown.
    if (mbYearColored) return;
    ErrorSteps::Quietly([&] { clsColor().ColorYears(*ssYear, true); });
    mbYearColored = true;
}

void frmCalendar::RecolorMonth()
{
    // Runs at each call and passes false where the first colouring passes true.
    ErrorSteps::Quietly([&] { clsColor().ColorDays(*ssMonth, false); });
}

void frmCalendar::RecolorYear()
{
    // Like RecolorMonth, this ignores the flag, because another year may be on show by now.
    ErrorSteps::Quietly([&] { clsColor().ColorYears(*ssYear, false); });
}

// ---------------------------------------------------------------------------
// The bars
// ---------------------------------------------------------------------------

void frmCalendar::abMonth_Click(int index, ui::CommandBarTool* tool)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        // Compared in upper case, so the spelling of a tool's name in a layout may differ in case.
        const QString name = tool->Name().toUpper();
        const bool calendarBar = index == MonthBar || index == YearBar;
        // Delete and edit are tested without regard to the bar, so they work from all three; the
        // branches after them depend on the index as well.
        if (name == QLatin1String("MNUDELETE")) {
            DoDeleteDays();
        } else if (name == QLatin1String("MNUEDIT")) {
            EditDays();
        } else if (index == MonthBar && name == QLatin1String("MNUTODAY")) {
            // The view moves first and the combos follow, so that the recolouring at the end works
            // on the month now shown.
            ssMonth->SetShownDate(today());
            // The combos name the month shown.
            ui::CommandBarTool* months = abMonth[MonthBar]->Tool(QStringLiteral("cboMonth"));
            const QString thisMonth = kMonthNames.at(today().month() - 1);
            if (months->Text() != thisMonth) months->SetText(thisMonth);
            ui::CommandBarTool* years = abMonth[MonthBar]->Tool(QStringLiteral("cboYear"));
            const QString thisYear = QString::number(today().year());
            if (years->Text() != thisYear) years->SetText(thisYear);
            RecolorMonth();
        } else if (index == YearBar && name == QLatin1String("MNUTODAY")) {
            ssYear->SetShownDate(today());
            ui::CommandBarTool* years = abMonth[YearBar]->Tool(QStringLiteral("cboYear"));
            const QString thisYear = QString::number(today().year());
            if (years->Text() != thisYear) years->SetText(thisYear);
            // The year shown may have changed: its colours with it.
            RecolorYear();
        } else if (calendarBar && name == QLatin1String("MNUMULTISELECT")) {
            // Both calendars are cast to their common base because the two arms of the conditional
            // must have one type.
            ToggleMultiSelect(tool, index == MonthBar ? static_cast<ui::CalendarView&>(*ssMonth)
                                                      : static_cast<ui::CalendarView&>(*ssYear));
        } else if (index == ExplorerBar && name == QLatin1String("MNUTODAY")) {
            // The list has no today.
        } else if (index == ExplorerBar && (name == QLatin1String("MNULARGEICONS") ||
                                            name == QLatin1String("MNUSMALLICONS") ||
                                            name == QLatin1String("MNULIST") || name == QLatin1String("MNUDETAILS"))) {
            // MNUDETAILS needs no test of its own: the condition above admits four names, so what
            // remains after three is the report view.
            const int mode = name == QLatin1String("MNULARGEICONS")   ? ui::lvwIcon
                             : name == QLatin1String("MNUSMALLICONS") ? ui::lvwSmallIcon
                             : name == QLatin1String("MNULIST")       ? ui::lvwList
                                                                      : ui::lvwReport;
            modDeclarations::ChangeListView(*abMonth[ExplorerBar], mode, *lvwDays);
        } else {
            // A tool without a branch is named to the user; the prefix tells a calendar bar from
            // the explorer bar.
            ui::MsgBox((calendarBar ? QStringLiteral("Else; ") : QStringLiteral("Unhandled ")) + tool->Name(),
                       ui::vbOKOnly);
        }
    } catch (const std::exception& e) {
        logSilently("frmCalendar.abMonth_click", e);
    }
    // Stands after the try, so the hourglass also goes away when a handler fails with a logged
    // exception.
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmCalendar::ToggleMultiSelect(ui::CommandBarTool* tool, ui::CalendarView& view)
{
    // The new state is taken from the view, not from the tool's check mark, so both agree after
    // the click even if they did not before.
    const bool on = !view.MultiSelect();
    tool->SetChecked(on);
    view.SetMultiSelect(on);
}

bool frmCalendar::MoveToCombos(int index, ui::CalendarView& view)
{
    const QDate date = comboDate(*abMonth[index]);
    // Combos that name no month leave the view where it is, and the false result tells the caller
    // to skip the recolouring. "April" and "2023" move it to 1 April 2023.
    if (!date.isValid()) return false;
    view.SetShownDate(date);
    return true;
}

void frmCalendar::abMonth_ComboSelChange(int index, ui::CommandBarTool* tool)
{
    const QString name = tool->Name().toUpper();
    // Leaves before the pointer is changed, so other tools cause no flicker of the hourglass.
    if (name != QLatin1String("CBOMONTH") && name != QLatin1String("CBOYEAR")) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        // The explorer bar has no calendar to move, so a choice in its combos falls through both
        // tests.
        if (index == MonthBar) {
            if (MoveToCombos(index, *ssMonth)) RecolorMonth();
        } else if (index == YearBar) {
            if (MoveToCombos(index, *ssYear)) RecolorYear();
        }
    } catch (const std::exception& e) {
        logSilently("frmCalendar.abMonth_ComboSelChange", e);
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmCalendar::abMonth_TextChange(int index, ui::CommandBarTool* tool)
{
    const QString name = tool->Name().toUpper();
    if (name != QLatin1String("CBOMONTH") && name != QLatin1String("CBOYEAR")) return;
    try {
        if (index == MonthBar) {
            if (MoveToCombos(index, *ssMonth)) RecolorMonth();
        } else if (index == YearBar) {
            // On the year bar, text that is no number, an empty box included, gets a beep and
            // leaves the view alone. The month bar has no such test and relies on MoveToCombos to
            // refuse it.
            if (!isNumeric(abMonth[YearBar]->Tool(QStringLiteral("cboYear"))->Text())) {
                ui::Beep();
                return;
            }
            if (MoveToCombos(index, *ssYear)) RecolorYear();
        }
    } catch (const std::exception& e) {
        logSilently("frmCalendar.abMonth_ComboSelChange", e);
    }
}

void frmCalendar::abMonth_Reset(int index)
{
    // Each part of the reset is a quiet step, so the combos are filled again even when the layout
    // could not be opened. The layout comes first because loading it replaces the lists.
    ErrorSteps::Quietly([&] { modDeclarations::OpenToolbarFile(*abMonth[index], layoutOf(index)); });
    // A fresh layout has empty month and year lists; the bar still moves
    // its view, and the explorer bar's view tools show the list's mode.
    ErrorSteps::Quietly([&] { FillCombos(index); });
    if (index == ExplorerBar)
        ErrorSteps::Quietly(
            [&] { modDeclarations::ChangeListView(*abMonth[ExplorerBar], lvwDays->View(), *lvwDays); });
}

// ---------------------------------------------------------------------------
// The calendars
// ---------------------------------------------------------------------------

void frmCalendar::ssMonth_SelChanged()
{
    LatchFreshen();
    try {
        // Delete only days that show an entry.
        bool entries = true;
        // One day without a style set is enough to turn the result false: of three selected days
        // with two styled, delete is disabled. The test reads the calendar's cells, so it depends
        // on the colouring having run, not on a query.
        for (const QDate& day : ssMonth->SelectedDays())
            entries = entries && !ssMonth->Cell(day).styleSet.isEmpty();
        abMonth[MonthBar]->Tool(QStringLiteral("mnuDelete"))->SetEnabled(entries);
    } catch (const std::exception& e) {
        logSilently("frmCalendar.ssMonth_SelChanged", e);
    }
}

void frmCalendar::ssCalendar_DblClick()
{
    // Serves both calendars and calls the same EditDays as the edit tool on the bars.
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    LatchFreshen();
    try {
        EditDays();
    } catch (const std::exception& e) {
        logSilently("frmCalendar.ssMonth_DblClick", e);
    }
    // Outside the try, so the pointer is set back after a failed edit too.
    ui::setScreenPointer(ui::Pointer::Default);
}
