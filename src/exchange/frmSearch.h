#pragma once

#include "exchange/clsFind.h"
#include "platform/db/Value.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SearchWarmer;
namespace db {
class Recordset;
}
namespace ui {
class BusyAnimation;
class CommandBar;
class CommandBarTool;
class DateCombo;
class ListItem;
class ListView;
class StatusBar;
class TabStrip;
} // namespace ui

// "Search Quillory": the account's panels and diaries searched for a text
// with date, goal and author conditions; the matches listed with their type,
// preview and dates, opened in their panel or moved to the recycle bin.
// One instance at a time, made when first shown and released when closed.
class frmSearch : public ui::Form {
    Q_OBJECT
public:
    frmSearch();
    ~frmSearch() override;

    // The fixed scopes, in the order the scope list holds them.
    static const QString kAllData;
    static const QString kAllDiaries;
    static const QStringList& PanelScopes();
    // The kinds of result the recycle bin takes.
    static bool IsDeletableType(const QString& type);

    // Controls, named as the window's code reads them.
    ui::TabStrip* tabFind = nullptr;
    std::array<QWidget*, 3> picPanels{};
    std::array<QLabel*, 4> lblCaptions{};
    QComboBox* cboSearchItems = nullptr;
    QLineEdit* txtContaining = nullptr;
    QCheckBox* chkPreviewResults = nullptr;
    std::array<QCheckBox*, 2> chkUseDates{};
    std::array<QComboBox*, 2> cboOperator{};
    std::array<ui::DateCombo*, 2> cboDate{};
    std::array<QCheckBox*, 2> chkGoals{};
    QLineEdit* txtDueDateDays = nullptr;
    QComboBox* cboGoalStatuses = nullptr;
    QCheckBox* chkPublicUser = nullptr;
    QComboBox* cboPublicUserID = nullptr;
    QWidget* picButtons = nullptr;
    std::array<QPushButton*, 2> cmdAction{};
    ui::BusyAnimation* aniSearch = nullptr;
    QWidget* picListview = nullptr;
    ui::ListView* lvwSearch = nullptr;
    ui::StatusBar* stbFind = nullptr;
    ui::CommandBar* abFind = nullptr;
    ui::ImageList imglstSmallIcons;

    // The row last clicked (its index), -1 after a press elsewhere.
    int ClickedRow() const { return clickedRow_; }
    // The idle warm-up of the database's pages behind the search.
    SearchWarmer& Warmer() { return *warmer_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;

private:
    // The window (frmSearch.cpp).
    void BuildControls();
    void FillCombos();
    void SetupListView();
    void LoadToolbar();
    void ResetFind();
    void chkUseDates_Click(int index);
    void tabFind_Click();
    void cmdAction_Click(int index);
    void lvwSearch_MouseDown();
    void lvwSearch_ItemClick(ui::ListItem* item);
    void lvwSearch_DblClick();
    void lvwSearch_KeyDown(int keyCode);
    void lvwSearch_MouseUp(int button);
    void abFind_Click(ui::CommandBarTool* tool);
    void abFind_Reset();
    void txtContaining_Change();
    static void LatchFreshen();

    // The search (frmSearchFind.cpp).
    void Find();
    // Each finder reads its rows at once and gives back what adds them to
    // the list, so a scope's finders can all read before the rows are added
    // in the scope's order.
    using AddRows = std::function<void()>;
    AddRows FindBio();
    AddRows FindContacts();
    AddRows FindGoals();
    AddRows FindTallyforge();
    AddRows FindNotes();
    AddRows FindPublic();
    AddRows FindScrapbook();
    AddRows FindHoardbox();
    // A daily diary's days are read on the search's readers in the
    // background until its rows are added.
    AddRows FindDiary(const QString& diaryName, long diaryID = 0);
    QString FindPreviewRTf(const db::Value& value) const;
    // The characters of a found text a result's preview shows.
    static constexpr int kPreviewLength = 25;
    // A stored date in the general date form ("" for Null).
    static QString DateText(const db::Value& value);
    // The day of a stored date in ISO form, four-digit year ("" for Null).
    static QString IsoDay(const db::Value& value);
    // The conditions read from the window: typed, compared by day.
    FindClause DateCreateClause() const;
    FindClause DateUpdatedClause() const;
    // Goals due from today to the last day given, both whole.
    std::optional<std::pair<QDate, QDate>> DateDueClause() const;
    FindClause DateClause(int index) const;
    int GoalStatus() const;
    long PublicAuthor() const;
    void StartAnimation();
    void StopAnimation();
    void ShowStatus(const QString& text);
    // Adds one result row; the preview is made from `previewSource`.
    ui::ListItem* AddResult(const QString& text, const QString& image, const QString& type,
                            const db::Value& previewSource, const db::Value& created, const db::Value& updated,
                            const QString& tag);
    // Runs a finder's rows through `addRow`, counting them once first.
    // Rows the finder's test turns down are passed over.
    void EachRow(db::Recordset* rows, const std::function<void(db::Recordset&)>& addRow,
                 const std::function<bool(const db::Recordset&)>& test = nullptr);

    // The result actions (frmSearchActions.cpp).
    void OpenItem();
    void DeleteItems();
    void ShowSaveAsNotice();
    void ShowPrintNotice();

    int clickedRow_ = -1;
    std::unique_ptr<SearchWarmer> warmer_;
};
