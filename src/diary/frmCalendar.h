#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QWidget;

namespace ui {
class CalendarView;
class ColumnHeader;
class CommandBar;
class CommandBarTool;
class ListItem;
class ListView;
class MonthCalendar;
class StatusBar;
class TabStrip;
class YearCalendar;
} // namespace ui

// The calendar explorer of the daily diary: a modeless window over the
// main window showing the current diary's days on three tabs (a month
// calendar, a year calendar and a list), each coloured or filled the first
// time its tab shows. From any tab the chosen days are opened in the diary
// editor or moved to the recycle bin.
class frmCalendar : public ui::Form {
    Q_OBJECT
public:
    frmCalendar();
    ~frmCalendar() override;

    // True shows the month view, coloured; False the list of days.
    void CalendarMode(bool value);
    bool CalendarMode() const { return calendarMode_; }
    // Moves the days of the selected list items to the recycle bin, but
    // those open in the editor; True when at least one day went there.
    bool DoDeleteListView();

    // The bars, by index: the month bar (month tab), the explorer bar (list
    // tab) and the year bar (year tab).
    enum BarIndex { MonthBar = 0, ExplorerBar = 1, YearBar = 2 };
    // The panels, by index: month, year, list.
    enum PanelIndex { MonthPanel = 0, YearPanel = 1, ListPanel = 2 };

    ui::TabStrip* tabExplore;
    std::array<QWidget*, 3> picPanel{};
    ui::MonthCalendar* ssMonth;
    ui::YearCalendar* ssYear;
    ui::ListView* lvwDays;
    std::array<ui::CommandBar*, 3> abMonth{};
    ui::StatusBar* stbMonth;
    ui::ImageList imglstDaysBig;
    ui::ImageList imglstDaysSmall;

    // The text of the refused-days message for one day.
    static QString RefusedDayText(const QString& day);
    static const QString kMonthLayout;
    static const QString kExplorerLayout;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window and its bars.
    void BuildPanels();
    void BuildTabs();
    void ConnectBar(int index);
    void LoadToolbars();
    // Fills a bar's month and year combos and shows today's month and year.
    void FillCombos(int index);
    void ShowPanel(int index);
    void tabExplore_Click();
    void picPanel_Resize(int index);

    // Colouring.
    void ColorMonthView();
    void ColorYearView();
    void RecolorMonth();
    void RecolorYear();

    // The bars' events.
    void abMonth_Click(int index, ui::CommandBarTool* tool);
    void abMonth_ComboSelChange(int index, ui::CommandBarTool* tool);
    void abMonth_TextChange(int index, ui::CommandBarTool* tool);
    void abMonth_Reset(int index);
    // Moves a calendar to the first of the month and year its bar's combos
    // name; false when they name no date.
    bool MoveToCombos(int index, ui::CalendarView& view);
    void ToggleMultiSelect(ui::CommandBarTool* tool, ui::CalendarView& view);

    // The calendars' events.
    void ssMonth_SelChanged();
    void ssCalendar_DblClick();

    // The list of days.
    void SetupListView();
    void CreateDaysListView();
    void UpdateListTools();
    void lvwDays_ColumnClick(ui::ColumnHeader* column);
    void lvwDays_ItemClick(ui::ListItem* item);
    void lvwDays_MouseDown();
    void lvwDays_DblClick();

    // Opening and deleting the chosen days.
    void EditDays();
    void DoDeleteDays();
    bool DoDeleteCalendar(ui::CalendarView& calendar);
    // The dates chosen on the tab shown, as the editor takes them.
    QStringList ChosenDays() const;

    // Pushes the idle lock's deadline forward.
    static void LatchFreshen();

    bool mbMonthColored = false;
    bool mbYearColored = false;
    bool mbListLoaded = false;
    qint32 mlClickedItem = 0;
    bool calendarMode_ = true;
};
