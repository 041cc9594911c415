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

// Types `text` into `box` a key for each character, as a keyboard in any
// language gives it: an ASCII character with its key, any other (Cyrillic,
// CJK, an emoji's two halves together) with its text alone.
// QTest::keyClicks cannot type a character outside Latin-1.
inline void typeText(QWidget* box, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, static_cast<char>(c.unicode()));
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Types at the end of a box (a box may select its text as it takes the
// focus).
inline void typeAtEnd(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End);
    typeText(box, text);
}
