#pragma once

#include "core/modDeclarationsEdit.h"
#include "exchange/frmFind.h"
#include "platform/ui/RichTextBox.h"
#include "support/MainWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The main window with a panel in front and the find window opened by the
// edit commands, worked with the keyboard and the mouse.
class FindFixture : public MainWindowFixture {
protected:
    void TearDown() override
    {
        if (frmFind* find = ui::loadedInstance<frmFind>()) find->Unload();
        MainWindowFixture::TearDown();
    }

    void inFront(long code) { gConductor->RecordHistory(code); }

    // Opens the find window as the main menu's Find (1) or Replace (2) does.
    frmFind& open(int mode)
    {
        if (mode == 1)
            modDeclarations::DoEditFind();
        else
            modDeclarations::DoEditReplace();
        frmFind* find = ui::loadedInstance<frmFind>();
        EXPECT_NE(find, nullptr);
        return *find;
    }

    // Types into a box of the dialog, over what it held.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The messages shown since the last call, as "title: prompt".
    QStringList takeMessages()
    {
        QStringList shown;
        for (const auto& m : hook_.messages) {
            EXPECT_EQ(m.style, ui::vbOKOnly | ui::vbInformation);
            shown << m.title + QStringLiteral(": ") + m.prompt;
        }
        hook_.messages.clear();
        return shown;
    }

    // The box's selection as "start+length".
    static QString selection(const ui::RichTextBox& box)
    {
        return QStringLiteral("%1+%2").arg(box.SelStart()).arg(box.SelLength());
    }

    static inline const QString kNotFound = QStringLiteral("Find: Search text was not found.");
};
