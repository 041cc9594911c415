#include "platform/ui/WorkingFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace ui {

namespace {

bool isMenu(const QWidget* widget) { return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget); }

// The control that had the focus when a menu bar or menu last took it.
QPointer<QWidget>& focusBeforeMenu()
{
    static QPointer<QWidget> widget;
    return widget;
}

// A one-line box keeps its selection while the menu bar holds the
// keyboard, as it does while a menu pops up: Alt+E, then Copy, copies it.
class SelectionKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !qobject_cast<QLineEdit*>(watched)) return false;
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) return false;
        QFocusEvent asForAPopup(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(watched, &asForAPopup);
        return true;
    }
};

} // namespace

void followWorkingFocus()
{
    static bool following = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (following || !app) return;
    following = true;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
        if (isMenu(now) && old && !isMenu(old)) focusBeforeMenu() = old;
    });
    app->installEventFilter(new SelectionKeeper(app));
}

QWidget* workingFocusOf(const QWidget* window)
{
    followWorkingFocus();
    if (!window) return nullptr;
    QWidget* focused = window->focusWidget();
    QWidget* before = focusBeforeMenu();
    if (isMenu(focused) && before && before->window() == window->window()) return before;
    return focused;
}

} // namespace ui
