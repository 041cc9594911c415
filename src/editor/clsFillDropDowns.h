#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QComboBox;
class QListWidget;

namespace ui {
class CommandBar;
class CommandBarTool;
} // namespace ui

// Where a filler puts its items: a combo box, a list box or the item list of a
// bar's combo tool. None of the fillers clears its target first.
class ListTarget {
public:
    ListTarget(QComboBox* combo);
    ListTarget(QListWidget* list);
    ListTarget(ui::CommandBarTool* tool);
    explicit ListTarget(std::function<void(const QString&)> addItem) : addItem_(std::move(addItem)) {}

    void AddItem(const QString& item) const;
    void AddItem(int number) const { AddItem(QString::number(number)); }

private:
    std::function<void(const QString&)> addItem_;
};

// Fills drop-down lists with the fixed choices several windows offer, loads
// the account's text styles and paints a bar's style combo. Made for one task
// and dropped afterwards.
class clsFillDropDowns {
public:
    // The bar whose combos RepaintTextStyles, UpdateFonts (without a target)
    // and AddFontSizes fill; not owned.
    ui::CommandBar* abBar() const { return abBar_; }
    void SetabBar(ui::CommandBar* bar) { abBar_ = bar; }

    // Refills the "cboTextStyle" combo of abBar with the names of the global
    // text styles, in collection order.
    void RepaintTextStyles();
    // Builds a new global text-style collection from the logged-in account's
    // rows that are not in the recycle bin.
    void GetTextStyles();

    // Adds every name of the font name list, to target when given, else to
    // the "cboFonts" combo of abBar.
    void UpdateFonts();
    void UpdateFonts(const ListTarget& target);
    void DoDays(const ListTarget& target);
    void DoHours(const ListTarget& target);
    void DoMinutes(const ListTarget& target);
    // The month names, January first, when names is true; else 1 to 12.
    void DoMonths(const ListTarget& target, bool names);
    // The years from firstYear to lastYear, both included; nothing when
    // firstYear is greater.
    void DoYears(qint16 firstYear, qint16 lastYear, const ListTarget& target);
    // The sixteen usual sizes, to the "cboSizes" combo of abBar.
    void AddFontSizes();

private:
    ui::CommandBar* abBar_ = nullptr;
};
