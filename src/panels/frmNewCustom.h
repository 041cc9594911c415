#pragma once

#include "panels/PanelDialog.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class RichTextBox;
}

// The dialog of a contact's custom item: a caption and a definition. New
// items ("New Custom Item(s)", several in a row with "Add Multiple Items")
// or one item's properties ("Custom Item Properties"). It hands back the
// saved items as custom-fields text lines through Results. A caption must
// hold at least one character and no "|"; line breaks of a definition are
// stored as blanks. OK, Close and the close box only hide the dialog; the
// close box acts as Close.
//
// New items:  SetMode(1); Show(vbModal); Results().
// An edit:    SetMode(2); SetEditFields(caption, definition); Show(vbModal);
//             Results().
class frmNewCustom : public PanelDialog {
    Q_OBJECT
public:
    frmNewCustom();

    // 1 new items, 2 edit one item. Setting it starts a use: caption, check
    // box, both boxes and the change mark are reset.
    int Mode() const { return mode_; }
    void SetMode(int mode);
    // The item to edit: shown in the boxes and remembered to tell edits.
    void SetEditFields(const QString& caption, const QString& definition);
    // The lines saved in this use; reading empties them.
    QString Results();

    QLabel* imgWizard = nullptr;
    QLabel* lblCaption0 = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLabel* lblCaption1 = nullptr;
    ui::RichTextBox* txtDescription = nullptr;
    QFrame* lblSplit = nullptr;
    QCheckBox* chkMultiple = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void CloseBoxClicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveData();
    void SetupRTF();
    void ClearFields();
    bool CaptionEntered() const;
    void cmdAction_Click(int index);
    // After a key in the caption box (or the definition box).
    void BoxEdited(bool caption);

    int mode_ = 0;
    QString results_;
    bool changed_ = false;
    QString givenCaption_;
    QString givenDefinition_;
};
