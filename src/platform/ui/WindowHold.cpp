#include "platform/ui/WindowHold.h"

#include "platform/ui/Form.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {

// The top-level widget whose window of the window system `object` is (or
// a native child of), else the widget's own top-level window.
QWidget* topLevelOf(const QObject* object)
{
    if (object->isWidgetType()) return static_cast<const QWidget*>(object)->window();
    const auto* native = qobject_cast<const QWindow*>(object);
    if (!native) return nullptr;
    while (native->parent()) native = native->parent();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == native) return window;
    return nullptr;
}

} // namespace

WindowHold::WindowHold(const std::function<bool(const QWidget&)>& stays)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (stays(*window)) continue;
        held_.push_back({window, FocusPlace::In(*window), window->testAttribute(Qt::WA_ForceUpdatesDisabled)});
    }
    for (const Held& held : held_) {
        if (!held.window) continue;
        // Menus and lists open over a window close with it.
        takeOffTheScreen(*held.window);
        // Nothing of it is painted, nor what was painted before flushed to
        // the screen, whatever shows it.
        held.window->setUpdatesEnabled(false);
    }
    // From here on, what moves the caret in a held window is the program's
    // doing: the caret is given back where it leaves it.
    for (size_t i = 0; i < held_.size(); ++i)
        held_[i].focus.WatchCaret(*this, [this, i] {
            if (!ownWork_) held_[i].focus.TakeCaretAgain();
        });
    qApp->installEventFilter(this);
}

WindowHold::~WindowHold()
{
    ownWork_ = true;
    qApp->removeEventFilter(this);
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (!it->window) continue;
        if (!it->updatesDisabledBefore) it->window->setUpdatesEnabled(true);
        // The focus goes back for the next time the window is shown; a
        // one-line box let go of its selection as the hold took the focus.
        it->focus.GiveBack(*it->window);
    }
}

bool WindowHold::holdsWidget(const QWidget* widget) const
{
    // A window over a held one (its parent) is held with it.
    for (; widget; widget = widget->parentWidget())
        for (const Held& held : held_)
            if (held.window == widget) return true;
    return false;
}

bool WindowHold::holds(const QObject* object) const { return object && holdsWidget(topLevelOf(object)); }

bool WindowHold::holdsShortcutOf(const QObject* owner) const
{
    // An action's shortcut is the command of every window that shows it.
    if (const auto* action = qobject_cast<const QAction*>(owner)) {
        const QList<QObject*> places = action->associatedObjects();
        return std::any_of(places.begin(), places.end(), [this](const QObject* place) { return holds(place); });
    }
    if (const auto* shortcut = qobject_cast<const QShortcut*>(owner)) return holds(shortcut->parent());
    return holds(owner);
}

void WindowHold::takeOffTheScreen(QWidget& window)
{
    const QScopedValueRollback<bool> own(ownWork_, true);
    if (window.isVisible()) {
        // A window shown modally ends its modal show as if closed.
        if (auto* form = qobject_cast<Form*>(&window))
            form->Hide();
        else
            window.hide();
    }
    // Nothing in it has the keyboard, nor the input method's attention,
    // also where showing it made it the active window.
    if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    // Of a window Qt keeps hidden, another client of the display may still
    // map the window of the window system; gone, it cannot.
    if (QWindow* native = window.windowHandle(); native && native->handle()) {
        forgetPicture(window);
        native->destroy();
    }
}

void WindowHold::forgetPicture(QWidget& window)
{
    // Where the display shares no memory with the program (a remote one),
    // the toolkit keeps what it painted of a window in a pixmap in the X
    // server for as long as the window has it, for any client to read.
    // Empty, the window's store holds nothing; the next paint sizes it
    // again and paints the whole window.
    if (QBackingStore* store = window.backingStore()) store->resize(QSize(0, 0));
}

void WindowHold::takeOffTheScreenSoon(QWidget& window)
{
    QMetaObject::invokeMethod(
        this,
        [this, shown = QPointer<QWidget>(&window)] {
            if (shown) takeOffTheScreen(*shown);
        },
        Qt::QueuedConnection);
}

bool WindowHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Code showed a held window, or a window over one.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && holds(watched))
            takeOffTheScreenSoon(*static_cast<QWidget*>(watched));
        return false;
    case QEvent::Expose:
        // The window system shows it: another client mapped it.
        if (!holds(watched)) return false;
        if (QWidget* window = topLevelOf(watched)) takeOffTheScreenSoon(*window);
        return true;
    case QEvent::FocusIn:
        // Activated all the same (showing it does), a held window gives
        // the focus away again.
        if (!holds(watched)) return false;
        if (QWidget* window = topLevelOf(watched)) takeOffTheScreenSoon(*window);
        return true;
    case QEvent::Shortcut:
        // Sent to the action or shortcut object that owns it, not to a
        // window.
        return holdsShortcutOf(watched);
    case QEvent::WindowActivate:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
        return holds(watched);
    case QEvent::Close:
        // Another client's close (the program's own unload closes no window).
        if (!event->spontaneous() || !holds(watched)) return false;
        event->ignore();
        return true;
    default:
        // Keys (the shortcut's look-ahead too), the mouse, the wheel, touch,
        // context menus.
        return event->isInputEvent() && holds(watched);
    }
}

} // namespace ui
