// The box's edit history: the steps Undo takes back, and the edit points a
// caller can come back to.
#include "platform/ui/RichTextBox.h"

#include <QAbstractUndoItem>
#include <QKeyEvent>
#include <QTextDocument>

namespace ui {

namespace {

// A step of the edit history that changes nothing: it marks a point, and
// typing after it is not merged with typing before it. The document deletes
// it with its history.
class EditPointMarker : public QAbstractUndoItem {
public:
    explicit EditPointMarker(std::shared_ptr<bool> kept) : kept_(std::move(kept)) {}
    ~EditPointMarker() override { *kept_ = false; }
    void undo() override {}
    void redo() override {}

private:
    std::shared_ptr<bool> kept_;
};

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

void RichTextBox::stepAdded()
{
    const int length = document()->availableUndoSteps();
    // Steps above this one were undone and are gone from the history.
    steps_.erase(steps_.lower_bound(length), steps_.end());
    if (nextStep_ != StepKind::Other) steps_[length] = nextStep_;
    // Anything but a point or a typed character ends a run of typing.
    if (nextStep_ == StepKind::Other) typingEnd_ = -1;
}

void RichTextBox::forgetSteps()
{
    steps_.clear();
    typingEnd_ = -1;
}

// A key that puts its character in at the caret, as typing does.
bool RichTextBox::isTyping(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
}

// The box's own handling of a key, with the step it makes sorted: a typed
// character right after the last one goes on with the same run of typing.
void RichTextBox::typeKey(QKeyEvent* event)
{
    const bool typing = isTyping(event);
    const QTextCursor before = textCursor();
    const bool goesOn = typing && !before.hasSelection() && before.position() == typingEnd_;
    nextStep_ = goesOn ? StepKind::TypingOn : StepKind::Other;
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
        const auto found = steps_.find(length);
        const StepKind kind = found == steps_.end() ? StepKind::Other : found->second;
        QTextEdit::undo();
        if (doc->availableUndoSteps() >= length) break;
        // A point changes nothing; a typed character takes the one before it
        // with it, back to the start of the run.
        more = kind != StepKind::Other;
    }
    typingEnd_ = -1;
}

RichTextBox::EditPoint RichTextBox::MarkEditPoint()
{
    auto kept = std::make_shared<bool>(true);
    const StepKind next = nextStep_;
    nextStep_ = StepKind::EditPoint;
    document()->appendUndoItem(new EditPointMarker(kept));
    nextStep_ = next;
    return EditPoint{document()->availableUndoSteps(), kept};
}

bool RichTextBox::SwapWithEditPoint(EditPoint& point)
{
    if (!point.IsKept()) return false;
    QTextDocument* doc = document();
    const int left = doc->availableUndoSteps();
    // Step by step, and only while a step moves: the counts the document
    // gives of its redo steps are not always right.
    while (doc->availableUndoSteps() > point.steps) {
        const int before = doc->availableUndoSteps();
        doc->undo();
        if (doc->availableUndoSteps() >= before) break;
    }
    while (doc->availableUndoSteps() < point.steps) {
        const int before = doc->availableUndoSteps();
        doc->redo();
        if (doc->availableUndoSteps() <= before) break;
    }
    point.steps = left;
    return true;
}

} // namespace ui
