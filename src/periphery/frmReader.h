#pragma once

#include "platform/ui/Form.h"

class QPushButton;
class QScrollArea;
namespace ui {
class CommandBar;
class RichTextBox;
class SplitFrame;
class StatusBar;
class TabStrip;
class TreeView;
} // namespace ui

// "Diary Reader": a text box beside a tree that indexes its words (see
// modWords); its one button starts a run.
class frmReader : public ui::Form {
    Q_OBJECT
public:
    frmReader();

    ui::SplitFrame* sfraReader;
    QScrollArea* pnlLeft;
    QScrollArea* pnlRight;
    QWidget* picLeftPanel;
    ui::TabStrip* tabReader;
    ui::TreeView* tvwWords;
    QWidget* picRightPanel;
    ui::RichTextBox* txtTemp;
    ui::StatusBar* StatusBar1;
    ui::CommandBar* abReader;
    QPushButton* Command1;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void picLeftPanel_Resize();
    void picRightPanel_Resize();
};
