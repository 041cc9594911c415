#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace ui {

// Where the user is in a window: the control with the window's focus, and
// in a text control the caret and the selection (which end the caret is
// at). It holds no text. It finds the control again in the same window, or
// in a window of the same kind made again: by the object names and places
// of the control and the widgets it sits in.
class FocusPlace {
public:
    FocusPlace() = default;

    // The focus of `window` as it is now, also while the window is not the
    // active one. Empty when no control of it has the focus.
    static FocusPlace In(const QWidget& window);

    bool IsEmpty() const { return !taken_; }

    // Puts the focus back on the control in `window` (for the window's next
    // activation when it is not the active one), and the caret and the
    // selection back where they were once the control has the focus: what
    // the window does as a control takes the focus (selects all its text,
    // say) comes first. The caret is given back only in a text as long as
    // it was; a control not found, or disabled, gets nothing.
    void GiveBack(QWidget& window) const;

    // Calls `moved` each time code moves the caret or the selection of the
    // control, or changes its text, for as long as `context` lives. A
    // one-line box's selection let go with the caret staying is not told:
    // the box does that as it loses the focus.
    void WatchCaret(QObject& context, const std::function<void()>& moved) const;
    // Takes the caret and the selection of the control again, as they are
    // now; nothing changes when the control is gone.
    void TakeCaretAgain();

private:
    // One widget on the way from the window down to the control: its object
    // name, and which of its parent's child widgets of that name it is.
    struct Step {
        QString name;
        int ordinal = 0;
    };
    struct Caret {
        int anchor = 0;
        int position = 0;
        // The length of the text the places count in; -1 when the control
        // holds no text.
        int length = -1;
    };

    QWidget* find(QWidget& window) const;
    static Caret caretOf(const QWidget& control);
    // Sets the caret unless it already stands there.
    static void putCaret(QWidget& control, const Caret& caret);

    bool taken_ = false;
    QPointer<QWidget> control_;
    std::vector<Step> path_;
    Caret caret_;
};

} // namespace ui
