#include "platform/ui/LineEditIntake.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace ui {

namespace {

// Whether the box puts the key's text in, as it does for any key that is
// none of its shortcuts and gives a letter, a mark, a format character or
// an emoji, unless Ctrl alone or with Shift is held.
bool typesText(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers held = key.modifiers();
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// What a paste key pastes: Ctrl+Shift+Insert the selection, on a desktop
// that has one besides the clipboard; every other paste key the clipboard.
QClipboard::Mode pastedFrom(const QKeyEvent& key)
{
    const bool selection = key.key() == Qt::Key_Insert &&
                           key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                           QGuiApplication::clipboard()->supportsSelection();
    return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

// The standard menu's Paste, by its name where the toolkit gives its items
// names, by its text where it does not.
bool isPasteItem(const QAction& item)
{
    return item.objectName() == QLatin1String("edit-paste") ||
           item.text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

// An event made here for the box, handed to the box itself: the filters
// have seen the event it stands for.
void deliver(QLineEdit* box, QEvent* event) { static_cast<QObject*>(box)->event(event); }

class Intake : public QObject {
public:
    Intake(QLineEdit* box, IntakeRule rule) : QObject(box), box_(box), rule_(std::move(rule))
    {
        box->installEventFilter(this);
    }

    // The clipboard pasted as the box's paste keys paste it.
    void pasteClipboard()
    {
        if (box_->isReadOnly() || !pasted(QClipboard::Clipboard)) box_->paste();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_ || box_->isReadOnly()) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(*static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonRelease:
            return middleClicked(*static_cast<QMouseEvent*>(event));
        case QEvent::DragMove:
            return draggedOver(*static_cast<QDragMoveEvent*>(event));
        case QEvent::Drop:
            return dropped(*static_cast<QDropEvent*>(event));
        case QEvent::InputMethod:
            keepCommitted(*static_cast<QInputMethodEvent*>(event));
            return false;
        case QEvent::ContextMenu:
            return showMenu(*static_cast<QContextMenuEvent*>(event));
        default:
            return false;
        }
    }

private:
    QLineEdit* box_;
    IntakeRule rule_;

    // What the rule takes of `incoming` at `at` of the box's text, in place
    // of the `replaced` units there.
    QString takenAt(const QString& text, qsizetype at, qsizetype replaced, const QString& incoming) const
    {
        return rule_(QStringView(text).first(at), incoming, QStringView(text).sliced(at + replaced));
    }

    // What the rule takes of `incoming` in place of the selection, or at
    // the cursor.
    QString takenAtCursor(const QString& incoming) const
    {
        const QString text = box_->text();
        if (box_->hasSelectedText())
            return takenAt(text, box_->selectionStart(), box_->selectionLength(), incoming);
        return takenAt(text, box_->cursorPosition(), 0, incoming);
    }

    bool keyPressed(const QKeyEvent& key)
    {
        if (key.matches(QKeySequence::Paste)) return pasted(pastedFrom(key));
        if (!typesText(key)) return false;
        const QString typed = key.text();
        const QString taken = takenAtCursor(typed);
        if (taken == typed) return false;
        // A typed text replaces the selection, as much of it as is taken.
        if (!taken.isEmpty() || box_->hasSelectedText()) box_->insert(taken);
        return true;
    }

    // Whether the paste was handled here, what the rule takes of the text
    // on the clipboard put in; when the rule takes all of it, the box
    // pastes it itself.
    bool pasted(QClipboard::Mode mode)
    {
        const QString incoming = QGuiApplication::clipboard()->text(mode);
        const QString taken = takenAtCursor(incoming);
        if (taken == incoming) return false;
        putInAsPaste(taken);
        return true;
    }

    // `taken` in place of the selection as a paste goes in: a step of its
    // own in the box's undo, the step before it and the one after it ended.
    // With no selection and nothing taken, nothing happens.
    void putInAsPaste(const QString& taken)
    {
        if (taken.isEmpty() && !box_->hasSelectedText()) return;
        endUndoStep();
        box_->insert(taken);
        endUndoStep();
    }

    // The box ends the step its undo takes back at once where its cursor
    // moves, as it does where it is emptied, and where a selection is
    // replaced; this moves the cursor there and back, or empties an empty
    // box.
    void endUndoStep()
    {
        if (box_->hasSelectedText()) return;
        const qsizetype length = box_->text().size();
        if (length == 0) {
            box_->clear();
            return;
        }
        const int at = box_->cursorPosition();
        box_->setCursorPosition(at == 0 ? int(length) : 0);
        box_->setCursorPosition(at);
    }

    // The middle button pastes the selection at the cursor, where its
    // press put it, on a desktop that has one.
    bool middleClicked(const QMouseEvent& click)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (click.button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
        const QString incoming = clipboard->text(QClipboard::Selection);
        const QString taken = takenAt(box_->text(), box_->cursorPosition(), 0, incoming);
        if (taken == incoming) return false;
        box_->deselect();
        putInAsPaste(taken);
        return true;
    }

    // What the rule takes of a dragged text dropped where `drop` is, where
    // it goes in without taking the place of the selection.
    QString takenByDrop(const QDropEvent& drop, const QString& incoming) const
    {
        return takenAt(box_->text(), box_->cursorPositionAt(drop.position().toPoint()), 0, incoming);
    }

    // A drop the box takes only part of is taken as a copy: a move would
    // take from its source all that was dragged, the part the box left out
    // with it. Where the source offers no copy, the drop is refused.
    static bool takeAsCopy(QDropEvent& drop)
    {
        if (!(drop.possibleActions() & Qt::CopyAction)) return false;
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        return true;
    }

    // The drop's place is no longer shown in the box.
    void refuse(QDropEvent& drop)
    {
        drop.ignore();
        QDragLeaveEvent left;
        deliver(box_, &left);
    }

    // While a text is dragged over the box, the pointer shows what its drop
    // there would do: a copy where the box would take only part of it, no
    // drop where it would take none.
    bool draggedOver(QDragMoveEvent& drag)
    {
        const QString incoming = drag.mimeData()->text();
        if (incoming.isNull()) return false;
        const QString taken = takenByDrop(drag, incoming);
        if (taken == incoming) return false;
        deliver(box_, &drag);
        if (!drag.isAccepted()) return true;
        if (taken.isEmpty() || !takeAsCopy(drag)) refuse(drag);
        return true;
    }

    // A drop puts its text where it is dropped, the selection left as it
    // is. The box takes the drop of what the rule takes, as it takes any
    // drop, as a copy when the rule cuts it; a drop of which the rule takes
    // nothing is refused. Either way its source keeps all that was dragged.
    bool dropped(QDropEvent& drop)
    {
        const QString incoming = drop.mimeData()->text();
        if (incoming.isNull()) return false;
        const QString taken = takenByDrop(drop, incoming);
        if (taken == incoming) return false;
        if (taken.isEmpty() || !(drop.possibleActions() & Qt::CopyAction)) {
            refuse(drop);
            return true;
        }
        QMimeData data;
        data.setText(taken);
        QDropEvent cut(drop.position(), Qt::CopyAction, &data, drop.buttons(), drop.modifiers());
        cut.setDropAction(Qt::CopyAction);
        deliver(box_, &cut);
        if (cut.isAccepted())
            takeAsCopy(drop);
        else
            drop.ignore();
        return true;
    }

    // An input method's text goes in in place of the selection and of the
    // text it says it replaces; the event keeps what the rule takes of it.
    void keepCommitted(QInputMethodEvent& input) const
    {
        const QString committed = input.commitString();
        if (committed.isEmpty()) return;
        QString text = box_->text();
        qsizetype at = box_->cursorPosition();
        if (box_->hasSelectedText()) {
            at = box_->selectionStart();
            text.remove(at, box_->selectionLength());
        }
        at = std::clamp<qsizetype>(at + input.replacementStart(), 0, text.size());
        const qsizetype replaced = std::clamp<qsizetype>(input.replacementLength(), 0, text.size() - at);
        const QString taken = takenAt(text, at, replaced, committed);
        if (taken != committed) input.setCommitString(taken, input.replacementStart(), input.replacementLength());
    }

    // The box's own menu, its Paste taking what the rule takes.
    bool showMenu(const QContextMenuEvent& asked)
    {
        if (box_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu* menu = box_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (!isPasteItem(*action)) continue;
            disconnect(action, nullptr, box_, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (!pasted(QClipboard::Clipboard)) box_->paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(asked.globalPos());
        return true;
    }
};

} // namespace

void filterIntake(QLineEdit* box, IntakeRule rule) { new Intake(box, std::move(rule)); }

void pasteClipboard(QLineEdit* box)
{
    for (QObject* child : box->children()) {
        if (auto* intake = dynamic_cast<Intake*>(child)) {
            intake->pasteClipboard();
            return;
        }
    }
    box->paste();
}

} // namespace ui
