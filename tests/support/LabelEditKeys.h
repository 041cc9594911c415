#pragma once

#include "platform/ui/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// The user renames the list's selected item with the keyboard: F2, the
// whole label typed over with `name`, Enter.
inline void renameByKeys(ui::ListView& list, const QString& name)
{
    QAbstractItemView* pane = list.ActivePane();
    QTest::keyClick(pane, Qt::Key_F2);
    ASSERT_TRUE(list.IsEditingLabel());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) editor = pane->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}
