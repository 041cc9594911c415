#include "platform/ui/CommandBarCombo.h"

#include "platform/ui/PlainTip.h"

#include "platform/ui/CommandBarTool.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

namespace ui {

void CommandBarComboBox::showPopup()
{
    emit droppedDown();
    fitListToEntries(this);
    QComboBox::showPopup();
}

CommandBarComboAction::CommandBarComboAction(CommandBarTool* tool, QObject* parent)
    : QWidgetAction(parent), tool_(tool)
{
}

QWidget* CommandBarComboAction::createWidget(QWidget* parent)
{
    auto* box = new CommandBarComboBox(parent);
    box->setObjectName(tool_->Name());
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    show(box);
    connect(box, &CommandBarComboBox::droppedDown, this, [this] { emit droppedDown(tool_); });
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, box](int index) {
        tool_->storeUserText(box->itemText(index));
        refresh();
        emit chosen(tool_);
    });
    return box;
}

void CommandBarComboAction::show(CommandBarComboBox* box)
{
    const QSignalBlocker blocker(box);
    const bool editable = tool_->Style() == CommandBarTool::ComboStyle::Editable;
    if (box->isEditable() != editable) {
        box->setEditable(editable);
        if (editable) {
            // What is typed is what is taken: a completion comes only from
            // the handlers (a font's name), never one of Qt's own from the
            // list, which would make a typed size of 1 into 10.
            box->setCompleter(nullptr);
            // Only what the user types: text set by the program raises nothing.
            connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box](const QString& text) {
                tool_->storeUserText(text);
                refresh(box);
                // The box being typed in is left alone while the handlers
                // run; a text they complete shows afterwards, its added
                // tail selected so that the next letter replaces it.
                const QPointer<CommandBarComboBox> typedIn(box);
                typingIn_ = box;
                emit edited(tool_);
                typingIn_ = nullptr;
                if (typedIn) showCompletion(box, text);
            });
        }
    }
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    if (shown != tool_->List()) {
        box->clear();
        box->addItems(tool_->List());
    }
    const int index = tool_->List().indexOf(tool_->Text());
    box->setCurrentIndex(index);
    if (editable && box->currentText() != tool_->Text()) box->setEditText(tool_->Text());
    if (tool_->ComboWidth() > 0) box->setFixedWidth(twips(tool_->ComboWidth()));
    box->setEnabled(tool_->Enabled());
    box->setToolTip(plainTip(tool_->ToolTipText()));
}

void CommandBarComboAction::showCompletion(CommandBarComboBox* box, const QString& typed)
{
    const QString full = tool_->Text();
    QLineEdit* edit = box->lineEdit();
    if (!edit || full == typed) return;
    if (!full.startsWith(typed, Qt::CaseInsensitive)) {
        // The handlers put another text in place of the typed one.
        show(box);
        return;
    }
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(tool_->List().indexOf(full));
    edit->setText(full);
    edit->setSelection(static_cast<int>(full.size()), -static_cast<int>(full.size() - typed.size()));
}

void CommandBarComboAction::refresh(QWidget* except)
{
    for (QWidget* widget : createdWidgets()) {
        if (widget == except || widget == typingIn_) continue;
        if (auto* box = qobject_cast<CommandBarComboBox*>(widget)) show(box);
    }
}

} // namespace ui
