#pragma once

#include "core/Globals.h"
#include "core/StoredOptions.h"
#include "core/clsDateOptions.h"
#include "core/clsUserOptions.h"
#include "periphery/clsPlumeToday.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScreenPointer.h"
#include "WelcomeFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// The "Customize Quillory Today" dialog of a logged-in account whose goals
// look 90 days ahead, over a store of two quotes and one tip, and the ways a
// user types in it.
class CustomizeFixture : public WelcomeFixture {
protected:
    void SetUp() override
    {
        WelcomeFixture::SetUp();
        user = addAccount({QStringLiteral("ann")});
        gUserOptions->UserID(user);
        gDateOptions->GoalsAheadDays(90);
        gUserOptions->ConfirmDeletes(true);
        // As the log-in leaves them: the options noted as read.
        StoredOptions::Remember();
        setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("first quote")}, {2, QStringLiteral("second quote")}});
        setRows(QStringLiteral("TIPS"), {{1, QStringLiteral("first tip")}});
    }

    // Opens the dialog as the customise command does; `act` runs once the
    // window is up and its grids are filled.
    void customize(const std::function<void(frmCustomizePlumeToday&)>& act)
    {
        bool ran = false;
        hook_.modalScripts[QStringLiteral("frmCustomizePlumeToday")] = [&](ui::Form& form) {
            auto& d = static_cast<frmCustomizePlumeToday&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            // Filled on the timer's first tick, once the window is shown.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.grdQuotes->isVisible() && d.grdTips->isVisible(); }));
            EXPECT_FALSE(d.tmrGetData->isActive());
            EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
            act(d);
            ran = true;
        };
        clsPlumeToday().CustomizeShow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ran);
    }

    // Clicks into the day count from another control (the box selects its
    // whole text as it gets the focus) and types.
    static void typeDays(frmCustomizePlumeToday& d, const QString& text)
    {
        QTest::mouseClick(d.grdTips->viewport(), Qt::LeftButton, {}, QPoint(2, d.grdTips->viewport()->height() - 2));
        EXPECT_FALSE(d.txtDays->hasFocus());
        QTest::mouseClick(d.txtDays, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.txtDays->selectedText(), d.txtDays->text());
        if (text.isEmpty())
            QTest::keyClick(d.txtDays, Qt::Key_Delete);
        else
            QTest::keyClicks(d.txtDays, text);
    }

    static QPoint cell(ui::DataGrid* grid, int row, int column)
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    // Clicks a cell and types into it: the first key opens the cell's
    // editor, the rest go to the editor, which has the focus then. The
    // editor stays open.
    static QWidget* startTyping(ui::DataGrid* grid, int row, int column, const QString& text)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, row, column));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        EXPECT_NE(editor, grid) << "typing opens the cell's editor";
        if (editor == grid) return nullptr;
        QTest::keyClicks(editor, text.mid(1));
        return editor;
    }
    // The same, ended with Enter.
    static void typeInto(ui::DataGrid* grid, int row, int column, const QString& text)
    {
        QWidget* editor = startTyping(grid, row, column, text);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The account's day count as stored.
    long storedDays()
    {
        return valueOf(QStringLiteral("SELECT GoalsAheadDays FROM OPTIONS WHERE UserID = ?"), user).toLong();
    }

    long user = 0;
};
