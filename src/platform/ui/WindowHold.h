#pragma once

#include "platform/ui/FocusPlace.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Takes the program's windows out of everyone's reach for as long as it
// lives. Held are the top-level windows there are when the hold begins,
// but those `stays` names, and every window over one of them (a menu, a
// box, a tip), whenever it comes. A held window
// - is hidden and loses its window of the window system, and what was
//   painted of it is let go (the window system may keep it in a pixmap
//   any client can read): another client of the display that knew an id
//   finds nothing there to show;
// - takes no input: keys, clicks, the wheel, context menus, shortcuts,
//   drops, the input method and activation reach nothing in it, and nothing
//   in it has the focus. Every control keeps the enabled state the program
//   gave it: a window disabled and enabled again would enable what the
//   program had greyed (a menu takes the button that opens it along);
// - paints nothing, with its updates off; shown while held (another client
//   maps a window of the window system that code made for it since, or
//   code shows it), it is taken off the screen again at once.
// Windows that come later on their own are not held. When the hold ends,
// each window takes input again, with the focus where it was (the caret and
// the selection too, see FocusPlace) and its updates as they were; it stays
// hidden until its owner shows it, and is painted afresh then. Where code
// moved the caret or the selection while the window was held (code that
// goes on once control is back in its loop, after a window it showed was
// closed), they come back where that code left them; what the hold itself
// does to them (taking the focus away makes a one-line box let go of its
// selection) is not taken for the program's.
class WindowHold : public QObject {
public:
    explicit WindowHold(const std::function<bool(const QWidget&)>& stays);
    ~WindowHold() override;
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QWidget> window;
        // The window's focus when the hold began.
        FocusPlace focus;
        bool updatesDisabledBefore = false;
    };

    // Whether `object`, a widget or a window of the window system, is held.
    bool holds(const QObject* object) const;
    bool holdsWidget(const QWidget* widget) const;
    // Whether the owner of a shortcut (a widget, an action, a shortcut
    // object) belongs to a held window.
    bool holdsShortcutOf(const QObject* owner) const;
    // Hidden, and without a window of the window system nor what was
    // painted of it.
    void takeOffTheScreen(QWidget& window);
    // Lets go what was painted of the window; its window of the window
    // system must still be there (the store would make it again).
    static void forgetPicture(QWidget& window);
    // The same once control is back in the event loop: not inside the
    // event that showed it.
    void takeOffTheScreenSoon(QWidget& window);

    std::vector<Held> held_;
    // While the hold itself works on its windows (takes one off the screen,
    // gives the focus back): what that does to a caret is not the program's.
    bool ownWork_ = false;
};

} // namespace ui
