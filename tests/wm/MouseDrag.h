#pragma once

// A drag with the mouse as the user makes it, through the display's test
// extension: the left button pressed at one point of the screen, the
// pointer moved off it far enough to start a drag and on to another point,
// and the button let go there. The program runs its event loop meanwhile,
// as it does under a user's hand.
#include "wm/OtherClient.h"

#include <QLineEdit>
#include <QPoint>
#include <QProcess>
#include <QTextEdit>

namespace userinput {

inline bool dragWithMouse(const QPoint& from, const QPoint& to)
{
    const auto n = [](int value) { return QString::number(value); };
    const QString pause = QStringLiteral("0.3");
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), n(from.x()), n(from.y()),
                QStringLiteral("sleep"), pause, QStringLiteral("mousedown"), QStringLiteral("1"),
                QStringLiteral("sleep"), pause, QStringLiteral("mousemove"), n(from.x() + 12), n(from.y() + 4),
                QStringLiteral("sleep"), pause, QStringLiteral("mousemove"), n(from.x() + 30), n(from.y() + 8),
                QStringLiteral("sleep"), pause, QStringLiteral("mousemove"), n(to.x() - 6), n(to.y()),
                QStringLiteral("sleep"), pause, QStringLiteral("mousemove"), n(to.x()), n(to.y()),
                QStringLiteral("sleep"), pause, QStringLiteral("mouseup"), QStringLiteral("1")});
    const bool ended = waitFor([&] { return tool.state() == QProcess::NotRunning; }, 60000);
    // The drop has been taken in before the test looks.
    QTest::qWait(300);
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Where the pointer takes hold of the selection of a text control: in the
// middle of the selected letters, on the screen.
inline QPoint onSelection(const QTextEdit& edit)
{
    QTextCursor middle = edit.textCursor();
    middle.setPosition((middle.selectionStart() + middle.selectionEnd()) / 2);
    return edit.viewport()->mapToGlobal(edit.cursorRect(middle).center());
}

inline QPoint onSelection(QLineEdit& box)
{
    const int middle = box.selectionStart() + box.selectionLength() / 2;
    int x = 0;
    while (x < box.width() && box.cursorPositionAt(QPoint(x, box.height() / 2)) < middle) ++x;
    return box.mapToGlobal(QPoint(x, box.height() / 2));
}

// Behind the last letter a box shows, on the screen.
inline QPoint behindTheText(const QLineEdit& box) { return box.mapToGlobal(QPoint(box.width() - 4, box.height() / 2)); }

} // namespace userinput
