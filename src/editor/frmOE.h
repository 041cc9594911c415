#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class frmOEFileList;

namespace ui {
class RichTextBox;
}

// The folder the object explorer showed when it was last closed; the next
// opening in the same run starts there.
extern QString LastOEPath;

// The object explorer: a modal dialog for finding a picture, a movie or a
// sound on the mounted volumes and putting it into an entry. Pictures go
// into the text as pictures; any other file is embedded as an object. A
// file can also be dragged out of its file list onto the entry.
class frmOE : public ui::Form {
    Q_OBJECT
public:
    frmOE();

    // The box that receives the object; released when the dialog unloads.
    QPointer<ui::RichTextBox> rtfTarget;

    // Picture mode: pictures and movies; shows the dialog modally.
    void ShowGraphics();
    // Sound mode: sounds, which Play opens; shows the dialog modally.
    void ShowSound();

    // The folder the folder list shows and the file list's pattern.
    QString Path() const { return path_; }
    QString Pattern() const { return pattern_; }
    // The selected file with its folder; "" when none is selected.
    QString SelectedFile() const;

    // Handlers of the controls.
    void cboType_Click();
    void cboType_KeyDown(int& keyCode, int shift);
    void drvOLE_Change();
    void dirOLE_Change();
    void filOLE_Click();
    void filOLE_CompleteDrag();
    void cmdPlay_Click();
    // 0 OK, 1 Cancel, 2 Apply.
    void cmdAction_Click(int index);

    QComboBox* drvOLE = nullptr;
    QListWidget* dirOLE = nullptr;
    frmOEFileList* filOLE = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cboType = nullptr;
    QGroupBox* fraPreview = nullptr;
    QLabel* imgPreview = nullptr;
    QLabel* lblCaptions = nullptr;
    QPushButton* cmdPlay = nullptr;
    std::array<QPushButton*, 3> cmdAction{};

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();
    void FillTypes(const QStringList& items);
    // Shows a folder in the folder and file lists; throws when it cannot
    // be read.
    void SetPath(const QString& folder);
    void FillFiles();
    void FillDrives();
    // Shows the folder the lists show in the drive list, chosen.
    void SelectDriveOfPath();
    void SetPattern(const QString& pattern);
    void ShowPreview(const QString& file);
    // Puts the selected file into the box; false when none is selected.
    bool InsertSelected();

    bool mbGraphics = false;
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};
