#pragma once

#include <QPlainTextEdit>

namespace ui {

// A box of plain text over several lines. What the clipboard offers is
// pasted only when it offers something: a key or a middle click with an
// empty clipboard does nothing.
class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace ui
