#pragma once

#include "editor/clsTextStyles.h"
#include "mainwindow/clsClipboard.h"
#include "platform/ui/CommandBarBand.h"
#include "support/DiaryEditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTextCursor>

// Names of their own, so that tests built with the other fixtures' like-named
// enums link into one program without clashing.
namespace editkeys {

enum class Editor { DailyDiary, FreeForm };
// The ways to the platform's undo: the key, the Edit menu, the main bar.
enum class Way { CtrlZ, EditMenu, MainBar };

inline const char* nameOf(Editor e) { return e == Editor::DailyDiary ? "DailyDiary" : "FreeForm"; }
inline const char* nameOf(Way w)
{
    switch (w) {
    case Way::CtrlZ: return "CtrlZ";
    case Way::EditMenu: return "EditMenu";
    case Way::MainBar: return "MainBar";
    }
    return "";
}
} // namespace editkeys
using namespace editkeys;

// The main window shown and active, with the account's style "Normal" and
// the item clipboard; the user's keys and clicks go where a user's would.
class EditKeysFixture : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(false);
        useTheNormalStyle();
        if (!gClipboard) gClipboard = std::make_unique<clsClipboard>();
        main->resize(1000, 700);
        main->show();
        activate();
    }

    void activate()
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    void TearDown() override
    {
        gClipboard.reset();
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    // Shows the editor with `text` loaded and the focus in its box.
    ui::RichTextBox* show(Editor editor, const QString& text)
    {
        if (editor == Editor::DailyDiary) {
            addDay(daily, QDate(2026, 12, 1), text);
            change(2, daily);
            open(QDate(2026, 12, 1));
            return focusOn(main->txtDiary);
        }
        addGarden(text);
        if (!openRoses()) return nullptr;
        return focusOn(main->rtfFreeForm);
    }

    // The user clicks back into the main window (the calendar beside the
    // daily diary may be the active window) and is in `box`.
    template <class Box>
    Box* focusOn(Box* box)
    {
        activate();
        box->setFocus();
        return box;
    }

    // Shows the biography holding `text`, the focus in its page.
    ui::RichTextBox* showBiography(const QString& text)
    {
        database().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, ?)"),
                           {user, richText(text), text});
        change(6);
        return focusOn(main->rtfBio);
    }

    // What the editor's table holds for the entry, as plain text.
    QString stored(Editor editor)
    {
        const QString table = editor == Editor::DailyDiary ? QStringLiteral("ddJournal") : QStringLiteral("ffGarden");
        return database().scalar(QStringLiteral("SELECT CleanText FROM %1").arg(table)).asText().trimmed();
    }

    // A key as the user presses it, to whatever has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = main->focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    void typeHere(const QString& text) { QTest::keyClicks(main->focusWidget(), text); }
    // Selects `count` characters to the left of the caret with Shift+Left.
    void selectLeft(int count)
    {
        for (int i = 0; i < count; ++i) press(Qt::Key_Left, Qt::ShiftModifier);
    }

    void undo(Way way)
    {
        switch (way) {
        case Way::CtrlZ: press(Qt::Key_Z, Qt::ControlModifier); break;
        case Way::EditMenu:
            main->abMainCoolbar->Band(QStringLiteral("POPUPEDIT"))->PopupMenu(-1, -1);
            EXPECT_TRUE(clickPopupItem(main->abMainCoolbar->ActivePopup(), QStringLiteral("mnuUndo")));
            break;
        case Way::MainBar: EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuUndo"))); break;
        }
    }

    // Opens the main window's Edit menu with a click on its title in the
    // menu bar, as the user does; the menu is left open.
    QMenu* openEditMenu()
    {
        QMenuBar* bar = main->abMainCoolbar->menuBar();
        if (!bar) return nullptr;
        for (QAction* title : bar->actions()) {
            if (title->data().toString() != QLatin1String("mnuEdit") || !title->menu()) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            return title->menu()->isVisible() ? title->menu() : nullptr;
        }
        return nullptr;
    }

    // Whether the menu lists the tool `name` enabled.
    static bool enabledIn(const QMenu* menu, const char* name)
    {
        for (QAction* action : menu->actions()) {
            if (action->data().toString() == QLatin1String(name)) return action->isEnabled();
        }
        ADD_FAILURE() << "the menu lists no " << name;
        return false;
    }
    // Whether the main bar's button of the tool `name` is enabled.
    bool enabledOnMainBar(const char* name) const
    {
        const QToolButton* button = barButton(main->abMainCoolbar, QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button && button->isEnabled();
    }

    // Whether the last `count` characters of the box are bold.
    static bool tailBold(ui::RichTextBox* box, int count)
    {
        QTextCursor c(box->document());
        c.movePosition(QTextCursor::End);
        bool bold = true;
        // A caret's format is that of the character before it.
        for (int i = 0; i < count; ++i) {
            bold = bold && c.charFormat().fontWeight() >= QFont::Bold;
            c.movePosition(QTextCursor::PreviousCharacter);
        }
        return bold;
    }
};
