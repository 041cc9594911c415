// The box's edit history: the steps Undo takes back and Redo does again,
// the commands joined into one step, and the edit points a caller can come
// back to.
#include "platform/ui/RichTextBox.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace ui {

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

} // namespace

// The document outlives the box's own members while the box is destroyed:
// nothing it does then reaches them.
RichTextBox::~RichTextBox() { disconnect(document(), nullptr, this, nullptr); }

RichTextBox::EditStep::EditStep(RichTextBox& box) : cursor_(box.document()) { cursor_.beginEditBlock(); }

RichTextBox::EditStep::~EditStep() { cursor_.endEditBlock(); }

void RichTextBox::stepAdded()
{
    const int length = document()->availableUndoSteps();
    // Steps above this one were undone and are gone from the history, and
    // so are the points that stood among them.
    steps_.erase(steps_.lower_bound(length), steps_.end());
    steps_[length] = nextStep_;
    for (const auto& held : points_) {
        if (const auto point = held.lock(); point && point->steps >= length) point->kept = false;
    }
    // Anything but a typed character ends a run of typing.
    if (nextStep_ == StepKind::Other) typingEnd_ = -1;
}

void RichTextBox::forgetSteps()
{
    steps_.clear();
    typingEnd_ = -1;
    for (const auto& held : points_) {
        if (const auto point = held.lock()) point->kept = false;
    }
    points_.clear();
}

RichTextBox::StepKind RichTextBox::kindOf(int length) const
{
    const auto found = steps_.find(length);
    return found == steps_.end() ? StepKind::Other : found->second;
}

// A key that puts its character in at the caret, as typing does.
bool RichTextBox::isTyping(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
}

// The platform's two keys for Redo, whichever its key bindings name.
bool RichTextBox::isRedoKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && held == Qt::ControlModifier)
        || (event->key() == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier));
}

// The box's own handling of a key, with the step it makes sorted: a typed
// character right after the last one goes on with the same run of typing.
void RichTextBox::typeKey(QKeyEvent* event)
{
    const bool typing = isTyping(event);
    const QTextCursor before = textCursor();
    const bool goesOn = typing && !before.hasSelection() && before.position() == typingEnd_;
    nextStep_ = goesOn ? StepKind::TypingOn : StepKind::Other;
    // A character that starts a new run is a step of its own: the document
    // would join it to the typing before it when it stands right after it,
    // whatever keys came between.
    if (typing && !goesOn) document()->setModified(false);
    QTextEdit::keyPressEvent(event);
    nextStep_ = StepKind::Other;
    // Any other key (a caret move, a deletion, a shortcut) ends the run;
    // Shift and the other modifiers held for the next key do not.
    if (typing) typingEnd_ = textCursor().position();
    else if (!isModifier(event->key())) typingEnd_ = -1;
}

void RichTextBox::Undo()
{
    QTextDocument* doc = document();
    for (bool more = true; more;) {
        const int length = doc->availableUndoSteps();
        if (length == 0) break;
        const StepKind kind = kindOf(length);
        QTextEdit::undo();
        if (doc->availableUndoSteps() >= length) break;
        // A typed character takes the one before it with it, back to the
        // start of the run.
        more = kind == StepKind::TypingOn;
    }
    typingEnd_ = -1;
}

void RichTextBox::Redo()
{
    QTextDocument* doc = document();
    for (bool first = true; doc->isRedoAvailable(); first = false) {
        const int length = doc->availableUndoSteps();
        // The step after this one, which the redo would do: a step of its
        // own unless it goes on with a run of typing.
        const auto next = steps_.upper_bound(length);
        if (!first && (next == steps_.end() || next->second != StepKind::TypingOn)) break;
        QTextEdit::redo();
        if (doc->availableUndoSteps() <= length) break;
    }
    typingEnd_ = -1;
}

RichTextBox::EditPoint RichTextBox::MarkEditPoint()
{
    // A document not modified since a point joins no later change to the
    // step before it, so the point stays between the two; nothing is added
    // to the history, and what Redo has left to do stays.
    document()->setModified(false);
    std::erase_if(points_, [](const std::weak_ptr<EditPoint::State>& held) { return held.expired(); });
    EditPoint point;
    point.state_ = std::make_shared<EditPoint::State>();
    point.state_->steps = document()->availableUndoSteps();
    points_.push_back(point.state_);
    return point;
}

bool RichTextBox::SwapWithEditPoint(EditPoint& point)
{
    if (!point.IsKept()) return false;
    QTextDocument* doc = document();
    const int left = doc->availableUndoSteps();
    // Step by step, and only while a step moves.
    while (doc->availableUndoSteps() > point.state_->steps) {
        const int before = doc->availableUndoSteps();
        doc->undo();
        if (doc->availableUndoSteps() >= before) break;
    }
    while (doc->availableUndoSteps() < point.state_->steps) {
        const int before = doc->availableUndoSteps();
        doc->redo();
        if (doc->availableUndoSteps() <= before) break;
    }
    point.state_->steps = left;
    return true;
}

} // namespace ui
