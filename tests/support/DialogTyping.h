#pragma once

#include "platform/ui/Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QtTest>
#include <gtest/gtest.h>

// A dialog shown "modally" by the recording hook becomes the active window,
// as it does for the user, so that its keys and focus act as they would.
inline void activateDialog(ui::Form& form)
{
    QCoreApplication::processEvents();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Types at the end of a box (a box may select its text as it takes the
// focus).
inline void typeAtEnd(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, text);
}
