#pragma once

#include "core/frmAddRTF.h"
#include "periphery/frmOptions.h"
#include "platform/ui/ListView.h"
#include "support/DialogTyping.h"
#include "support/FreshAccountFixture.h"
#include "support/PasteFromElsewhere.h"

#include <QPushButton>
#include <QTabBar>

// The ways a user's text comes into a fresh account's main window: pasted
// from another program into a list panel, typed into the Add prompt, added
// as a user-defined string in Options.
class TextWaysIn : public FreshAccount {
protected:
    // The main window in front again, as the user comes back to it.
    void backToTheMainWindow()
    {
        main->activateWindow();
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Ctrl+V with the focus in the panel's list.
    void pasteIntoList(long panel, ui::ListView* list, const QString& text)
    {
        backToTheMainWindow();
        show(panel);
        pasteFromElsewhere(list, text);
    }

    // The Add prompt as the user meets it: the text typed, then OK.
    void answerAddPrompt(const QString& text)
    {
        hook.modalScripts[QStringLiteral("frmAddRTF")] = [text](ui::Form& form) {
            auto& prompt = static_cast<frmAddRTF&>(form);
            activateDialog(prompt);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == prompt.rtfEdit || prompt.rtfEdit->isAncestorOf(focus));
            typeText(focus, text);
            QTest::mouseClick(prompt.cmdEdit[0], Qt::LeftButton);
        };
    }

    // Options, the user-defined strings' tab, Add: the text typed, OK.
    void addUserString(const QString& text)
    {
        answerAddPrompt(text);
        hook.modalScripts[QStringLiteral("frmOptions")] = [](ui::Form& form) {
            auto& options = static_cast<frmOptions&>(form);
            activateDialog(options);
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
            QTest::mouseClick(options.cmdUDS[0], Qt::LeftButton);
            QTest::mouseClick(options.cmdOK, Qt::LeftButton);
        };
        ui::defaultInstance<frmOptions>().Show(ui::vbModal);
        if (frmOptions* left = ui::loadedInstance<frmOptions>()) left->Unload();
    }
};
