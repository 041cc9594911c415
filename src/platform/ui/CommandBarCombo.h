#pragma once

#include <QComboBox>
#include <QWidgetAction>

namespace ui {

class CommandBarTool;

// The combo box that shows a combo tool; one per place the tool is shown.
class CommandBarComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CommandBarComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;

signals:
    void droppedDown();
};

// The action of a combo tool: makes a combo box for every menu or tool bar
// that shows the tool and reports what the user does in any of them.
class CommandBarComboAction : public QWidgetAction {
    Q_OBJECT
public:
    CommandBarComboAction(CommandBarTool* tool, QObject* parent);
    // Shows the tool's list, style and text in every combo box made so far
    // (but `except`, the one the user is typing in).
    void refresh(QWidget* except = nullptr);

signals:
    void droppedDown(ui::CommandBarTool* tool);
    void chosen(ui::CommandBarTool* tool);
    void edited(ui::CommandBarTool* tool);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void show(CommandBarComboBox* box);
    // Shows the tool's text in `box` when the handlers completed what the
    // user typed there, the completed part selected, or put another text in
    // its place.
    void showCompletion(CommandBarComboBox* box, const QString& typed);
    CommandBarTool* tool_;
    QWidget* typingIn_ = nullptr;
};

} // namespace ui
