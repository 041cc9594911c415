#include "platform/ui/TextFields.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

QWidget* editableTextOf(QWidget* widget)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled()) return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable() ? editableTextOf(combo->lineEdit()) : nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->isReadOnly() ? nullptr : editableTextOf(spin->findChild<QLineEdit*>());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->isReadOnly() ? nullptr : line;
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) return edit->isReadOnly() ? nullptr : edit;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->isReadOnly() ? nullptr : plain;
    return nullptr;
}

} // namespace ui
