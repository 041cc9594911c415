#include "platform/ui/ScreenPointer.h"

#include "platform/ui/EventLoopDepth.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {
Pointer gPointer = Pointer::Default;
bool displayGone = false;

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
    if (guiApp && !displayGone) {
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

void DisplayGone() { displayGone = true; }

bool DisplayIsGone() { return displayGone; }

// Painting, timers and posted work run; keys, clicks and drops stay queued
// until the handler that yields has returned, so that they are handled in
// the order the user gave them.
void DoEvents()
{
    // With the display gone, events would only end the program under the caller.
    if (displayGone) return;
    const YieldScope yielding;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitForEvents()
{
    if (displayGone) return;
    const YieldScope yielding;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace ui
