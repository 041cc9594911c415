#pragma once

#include "platform/ui/ListView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

// The clipboard holds plain text only, as another program leaves it.
inline void copyElsewhere(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Text copied in another program, then, back in the list's window, Ctrl+V
// with the focus in the list.
inline void pasteFromElsewhere(ui::ListView* list, const QString& text)
{
    copyElsewhere(text);
    QWidget* window = list->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    list->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == list || list->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
}
