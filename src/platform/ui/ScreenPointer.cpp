#include "platform/ui/ScreenPointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {
Pointer gPointer = Pointer::Default;

Qt::CursorShape shapeOf(Pointer pointer)
{
    switch (pointer) {
    case Pointer::Hourglass: return Qt::WaitCursor;
    case Pointer::ArrowHourglass: return Qt::BusyCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

void setScreenPointer(Pointer pointer)
{
    const bool guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (guiApp) {
        if (pointer == Pointer::Default) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        } else if (QGuiApplication::overrideCursor()) {
            QGuiApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
        } else {
            QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
        }
    }
    gPointer = pointer;
}

Pointer screenPointer() { return gPointer; }

// Painting, timers and posted work run; keys, clicks and drops stay queued
// until the handler that yields has returned, so that they are handled in
// the order the user gave them.
void DoEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void WaitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace ui
