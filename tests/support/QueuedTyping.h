#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// Typing as fast as a real typist: while one key is being handled, the next
// is already waiting in the window system's queue, as the X server delivers
// it. Characters are taken in pairs: the second is queued first, then the
// first is typed with QTest::keyClicks; the queued key is handled when the
// event loop next runs with user input allowed - after the first key's
// handlers have returned, unless one of them lets user input through while it
// yields.
namespace queuedTyping {

// A paragraph of words, capitals, digits and punctuation in which no word is
// one auto-correct changes.
inline const QString kParagraph = QStringLiteral("Alpha-1 bravo-2 charlie, delta; echo. Foxtrot golf? Hotel india "
                                                 "juliet (kilo) lima mike: november oscar papa quebec 42 romeo!");

// Puts a key press and release for `c` into the window system's queue of
// the window that holds `target` (the key goes to that window's focus).
inline void queueKey(QWidget* target, QChar c)
{
    QWindow* window = target->window()->windowHandle();
    const int key = c.unicode() < 0x80 ? QTest::asciiToKey(static_cast<char>(c.unicode())) : 0;
    const QString text(c);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyPress,
                                                                                         key, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyRelease,
                                                                                         key, Qt::NoModifier, text);
}

// Puts a left click on the middle of `target` into the window system's queue
// of its window, as a click the user made while the program was busy.
inline void queueClick(QWidget* target)
{
    QWindow* window = target->window()->windowHandle();
    const QPoint centre = target->rect().center();
    const QPointF local = target->mapTo(target->window(), centre);
    const QPointF global = target->mapToGlobal(centre);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The event loop's next pass after a key's handlers have returned: what waits
// in the window system's queue is handled now, in its order.
// A yield that holds user input back (processEvents with
// ExcludeUserInputEvents) still uses up the loop's wake-up, and the glib
// dispatcher looks at the window system's queue only after a wake-up, so a
// held-back key waits for the next one. Under X that is the next event from
// the server (the key's release, the next key) or posted work, and every key
// comes through the same queue, so none overtakes it. A QTest key is sent
// straight to the widget and would: the loop is woken here as the server's
// next event would wake it, before the next key is typed.
inline void runLoopWithInput()
{
    for (int pass = 0; pass < 100 && QWindowSystemInterface::windowSystemEventsQueued(); ++pass) {
        QCoreApplication::eventDispatcher()->wakeUp();
        QCoreApplication::processEvents();
    }
}

// Types `text` into `target` (which must have the focus in a shown window),
// each QTest key with the next character queued behind it.
inline void type(QWidget* target, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); i += 2) {
        if (i + 1 < text.size()) queueKey(target, text.at(i + 1));
        QTest::keyClicks(target, text.mid(i, 1));
        runLoopWithInput();
    }
}

} // namespace queuedTyping
