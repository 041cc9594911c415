#include "platform/ui/FocusPlace.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

// The child widgets of `parent` named `name`, in the order they were made.
std::vector<QWidget*> childrenNamed(const QWidget& parent, const QString& name)
{
    std::vector<QWidget*> named;
    for (QObject* child : parent.children())
        if (child->isWidgetType() && child->objectName() == name) named.push_back(static_cast<QWidget*>(child));
    return named;
}

// The one-line box the caret of `control` is in: the box itself, or the
// box an editable combo types into.
QLineEdit* lineOf(const QWidget& control)
{
    if (auto* line = qobject_cast<QLineEdit*>(const_cast<QWidget*>(&control))) return line;
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->lineEdit();
    return nullptr;
}

QTextDocument* documentOf(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(&control)) return edit->document();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&control)) return plain->document();
    return nullptr;
}

QTextCursor cursorOf(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(&control)) return edit->textCursor();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&control)) return plain->textCursor();
    return {};
}

void setCursorOf(QWidget& control, const QTextCursor& cursor)
{
    if (auto* edit = qobject_cast<QTextEdit*>(&control))
        edit->setTextCursor(cursor);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&control))
        plain->setTextCursor(cursor);
}

} // namespace

FocusPlace FocusPlace::In(const QWidget& window)
{
    FocusPlace place;
    QWidget* control = window.focusWidget();
    if (!control || control->window() != &window) return place;
    place.taken_ = true;
    place.control_ = control;
    for (const QWidget* widget = control; widget != &window; widget = widget->parentWidget()) {
        const std::vector<QWidget*> named = childrenNamed(*widget->parentWidget(), widget->objectName());
        const auto at = std::find(named.begin(), named.end(), widget);
        place.path_.insert(place.path_.begin(), Step{widget->objectName(), static_cast<int>(at - named.begin())});
    }
    place.caret_ = caretOf(*control);
    return place;
}

QWidget* FocusPlace::find(QWidget& window) const
{
    if (control_ && control_->window() == &window) return control_;
    QWidget* widget = &window;
    for (const Step& step : path_) {
        const std::vector<QWidget*> named = childrenNamed(*widget, step.name);
        if (step.ordinal >= static_cast<int>(named.size())) return nullptr;
        widget = named[static_cast<size_t>(step.ordinal)];
    }
    return widget;
}

FocusPlace::Caret FocusPlace::caretOf(const QWidget& control)
{
    Caret caret;
    if (const QLineEdit* line = lineOf(control)) {
        caret.length = static_cast<int>(line->text().size());
        caret.position = line->cursorPosition();
        caret.anchor = caret.position;
        if (line->hasSelectedText()) {
            const int start = line->selectionStart();
            caret.anchor = caret.position == start ? line->selectionEnd() : start;
        }
    } else if (const QTextDocument* document = documentOf(control)) {
        const QTextCursor cursor = cursorOf(control);
        caret.length = document->characterCount();
        caret.anchor = cursor.anchor();
        caret.position = cursor.position();
    }
    return caret;
}

void FocusPlace::putCaret(QWidget& control, const Caret& caret)
{
    if (caret.length < 0) return;
    const Caret now = caretOf(control);
    // Another text: the places mean nothing in it.
    if (now.length != caret.length) return;
    // Set again, a text box would scroll to its caret.
    if (now.anchor == caret.anchor && now.position == caret.position) return;
    if (QLineEdit* line = lineOf(control)) {
        if (caret.anchor == caret.position)
            line->setCursorPosition(caret.position);
        else
            line->setSelection(caret.anchor, caret.position - caret.anchor);
        return;
    }
    QTextCursor cursor = cursorOf(control);
    cursor.setPosition(caret.anchor);
    cursor.setPosition(caret.position, QTextCursor::KeepAnchor);
    setCursorOf(control, cursor);
}

void FocusPlace::WatchCaret(QObject& context, const std::function<void()>& moved) const
{
    if (!control_) return;
    if (QLineEdit* line = lineOf(*control_)) {
        // A one-line box lets go of its selection, the caret staying, as it
        // loses the focus (the box tells it once control is back in the
        // event loop): that is no move.
        QObject::connect(line, &QLineEdit::cursorPositionChanged, &context, moved);
        QObject::connect(line, &QLineEdit::textChanged, &context, moved);
    } else if (auto* edit = qobject_cast<QTextEdit*>(control_.data())) {
        QObject::connect(edit, &QTextEdit::cursorPositionChanged, &context, moved);
        QObject::connect(edit, &QTextEdit::selectionChanged, &context, moved);
        QObject::connect(edit, &QTextEdit::textChanged, &context, moved);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control_.data())) {
        QObject::connect(plain, &QPlainTextEdit::cursorPositionChanged, &context, moved);
        QObject::connect(plain, &QPlainTextEdit::selectionChanged, &context, moved);
        QObject::connect(plain, &QPlainTextEdit::textChanged, &context, moved);
    }
}

void FocusPlace::TakeCaretAgain()
{
    if (control_) caret_ = caretOf(*control_);
}

void FocusPlace::GiveBack(QWidget& window) const
{
    if (!taken_) return;
    QWidget* control = find(window);
    if (!control || !control->isEnabled()) return;
    putCaret(*control, caret_);
    if (control->hasFocus()) return;
    // The focus comes to the control as its window is activated: the caret
    // is set again after the control has taken it. Should the focus first
    // go to another control of the window, the user has moved on.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto* waiting = new QObject(control);
        auto done = std::make_shared<bool>(false);
        QObject::connect(app, &QApplication::focusChanged, waiting,
                         [waiting, done, target = QPointer<QWidget>(control), caret = caret_](QWidget*, QWidget* now) {
                             if (*done || !target || !now || now->window() != target->window()) return;
                             *done = true;
                             if (now == target) putCaret(*target, caret);
                             waiting->deleteLater();
                         });
    }
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
