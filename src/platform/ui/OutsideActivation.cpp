#include "platform/ui/OutsideActivation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Takes `window` and the windows gone out of `windows`.
void dropGoneAnd(std::vector<QPointer<QWidget>>& windows, const QWidget* window)
{
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const QPointer<QWidget>& listed) { return !listed || listed == window; }),
                  windows.end());
}

// The window system tells the program it has no active window once the
// focus has left all its windows (on X, a moment after the focus went to
// another client, unless one of the program's windows took it meanwhile);
// the application is inactive then. The activation that ends that state
// is the one that comes from outside: the application turns active just
// before the window's activation and its focus are delivered, and the
// change of the focus window is told once they are.
class OutsideActivation : public QObject {
public:
    explicit OutsideActivation(QApplication& app) : QObject(&app)
    {
        connect(&app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { returning_ = state == Qt::ApplicationActive; });
        connect(&app, &QGuiApplication::focusWindowChanged, this, [this] { activationDone(); });
        app.installEventFilter(this);
    }

    bool FromOutside(const QWidget& window) const
    {
        return returning_ && window.isWindow() && !shownSinceActive(window);
    }

    QWidget* LastUsedBesides(const QWidget* besides) const
    {
        for (auto it = used_.rbegin(); it != used_.rend(); ++it) {
            QWidget* window = *it;
            if (window && window != besides && window->isVisible() && !window->isMinimized()) return window;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window of the program loses the focus of the window system, and
        // no other window of the program has it: another program took it.
        // Told before the toolkit turns the program inactive.
        if (event->type() == QEvent::FocusOut && watched->isWindowType() && event->spontaneous()
            && !QGuiApplication::focusWindow()) {
            letGo();
            return false;
        }
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // The program showed a window: not the window system giving
            // back one it had taken from the screen.
            if (widget->isWindow() && !event->spontaneous() && !shownSinceActive(*widget)) shown_.emplace_back(widget);
            return false;
        case QEvent::FocusIn:
            if (!focusedFromOutside(*widget, *static_cast<QFocusEvent*>(event))) return false;
            // The control's own handling (its caret shows again), and none
            // of the handlers watching it.
            static_cast<QObject*>(widget)->event(event);
            return true;
        default:
            return false;
        }
    }

private:
    bool shownSinceActive(const QWidget& window) const
    {
        return std::any_of(shown_.begin(), shown_.end(), [&](const QPointer<QWidget>& shown) { return shown == &window; });
    }

    void activationDone()
    {
        returning_ = false;
        QWidget* active = QApplication::activeWindow();
        dropGoneAnd(shown_, active);
        dropGoneAnd(used_, active);
        if (active) used_.emplace_back(active);
    }

    // Closes the open menus and lists as Esc does, the last opened first,
    // and takes the menu bar out of its keyboard mode: Esc there gives the
    // focus back to where it was.
    static void letGo()
    {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(popup, &escape);
            if (QApplication::activePopupWidget() == popup) popup->close();
        }
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &escape);
        }
    }

    // The application turned active, and the activation that made it so
    // is being delivered.
    bool returning_ = false;
    // Windows the program showed that have not been active since.
    std::vector<QPointer<QWidget>> shown_;
    // The windows that were active, the last one last.
    std::vector<QPointer<QWidget>> used_;
};

OutsideActivation*& following()
{
    static OutsideActivation* instance = nullptr;
    return instance;
}

} // namespace

void followOutsideActivation()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (following() || !app) return;
    following() = new OutsideActivation(*app);
    // Gone with the application object; a later one is followed anew.
    QObject::connect(following(), &QObject::destroyed, [] { following() = nullptr; });
}

bool activatedFromOutside(const QWidget& window) { return following() && following()->FromOutside(window); }

bool focusedFromOutside(const QWidget& control, const QFocusEvent& event)
{
    return event.reason() == Qt::ActiveWindowFocusReason && activatedFromOutside(*control.window());
}

QWidget* lastWindowInUse(const QWidget* besides) { return following() ? following()->LastUsedBesides(besides) : nullptr; }

} // namespace ui
