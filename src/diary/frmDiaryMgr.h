#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace ui {
class CommandBar;
class CommandBarTool;
class ListItem;
class ListView;
class StatusBar;
} // namespace ui

// "Diary Manager": the account's diaries as large icons. Creates (through
// the new-diary dialog), renames in place, deletes, undeletes and exports
// diaries, and chooses each diary's default template. Shown modally by the
// main window, which reads IsDirty afterwards and rebuilds its side bar
// when the diaries changed.
class frmDiaryMgr : public ui::Form {
    Q_OBJECT
public:
    frmDiaryMgr();
    ~frmDiaryMgr() override;

    // True once the dialog created, deleted, undeleted or renamed a diary.
    bool IsDirty() const { return dirty_; }

    // The bar's command for a tool, by its name.
    void abDiaryMgr_Click(ui::CommandBarTool* tool);

    ui::ListView* lvwDiaryMgr = nullptr;
    ui::ImageList imglstDiary;
    // Tools and bands are made here: tool bar "tbActions", popups
    // "popupRightMenu", "popupRightListview" and "popupGhosted".
    ui::CommandBar* abDiaryMgr = nullptr;
    ui::StatusBar* StatusBar1 = nullptr;

    // An item's key: "D" followed by its DiaryID.
    static QString ItemKey(long diaryID);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;

private:
    // One DIARY_MANAGER row as the list shows it.
    struct DiaryRow {
        long id = 0;
        QString name;
        bool daily = false;
        bool deleted = false;
        long defaultTemplateID = 0;
    };

    void BuildBar();
    void SetupListView();
    void GetDiaryNames();
    void LoadTemplateNames();
    void DoNew();
    void DoSaveAs();
    void DoDelete();
    void DoUndelete();
    void DoRename();

    void lvwDiaryMgr_ItemClick(ui::ListItem* item);
    void lvwDiaryMgr_AfterLabelEdit(int& cancel, QString& newString);
    void lvwDiaryMgr_KeyUp(int keyCode, int shift);
    void lvwDiaryMgr_MouseDown(int button, int shift, double x, double y);
    void lvwDiaryMgr_MouseUp(int button, int shift, double x, double y);
    void cboTemplate_Chosen(ui::CommandBarTool* tool);
    // Shows the diary's stored default template in the bar's combo.
    void ShowDefaultTemplate(long diary);

    // The DiaryID of the list's selected item; none when no item is selected.
    std::optional<long> SelectedDiaryID() const;

    bool dirty_ = false;
    // The last item clicked (its Index), -1 after a press on the list; 0
    // before the first press, when the commands act on the selected item.
    int ClickedIndex = 0;
    bool ShowDeleted = false;
    QHash<long, DiaryRow> rows_;
    // The template ID of each entry of the combo tool, in its order; entry 0
    // is "[No Template]".
    std::vector<long> templateIDs_;
};
