/*
 * Drives the small widgets and UI helper functions directly and checks what they report back.
 * Tabs, panels and combo items are numbered from 1, while the Qt children underneath count from 0,
 * so several checks cross between the two. Signals are counted with QSignalSpy, which shows when a
 * change made by code raises the same event as a user's click. The last test covers free functions
 * that translate colours, lengths, keys, buttons and the pointer between Visual Basic values and
 * Qt's; the pointer is application-wide state, so it is put back to Default at the end.
 */
#include "platform/ui/BusyAnimation.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(TabStrip, CodeAndUserSelectionsRaiseClick)
{
    ui::TabStrip tabs;
    QSignalSpy clicks(&tabs, &ui::TabStrip::Click);
    EXPECT_EQ(tabs.SelectedIndex(), 0);
    EXPECT_EQ(tabs.AddTab(QStringLiteral("No Open Entries")), 1);
    EXPECT_EQ(tabs.AddTab(QStringLiteral("Monday"), QStringLiteral("D1")), 2);
    // The third argument is the place to insert at: Sunday takes 2 and pushes Monday to 3. The key
    // "D1" moves with its tab and is found whatever its case; 0 means no tab has the key.
    EXPECT_EQ(tabs.AddTab(QStringLiteral("Sunday"), QStringLiteral("D0"), 2), 2);
    // Adding tabs raises no Click, not even for the first one.
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(tabs.TabCaption(3), "Monday");
    EXPECT_EQ(tabs.TabIndex(QStringLiteral("d1")), 3);
    EXPECT_EQ(tabs.TabIndex(QStringLiteral("none")), 0);

    tabs.SelectTab(3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(tabs.SelectedIndex(), 3);
    tabs.SelectTab(3);  // the same tab again
    // Selecting the tab that is already current still raises Click, so a handler runs again on
    // reselection.
    EXPECT_EQ(clicks.count(), 2);

    tabs.resize(400, 200);
    tabs.show();
    // The tab bar counts from 0, so rectangle 1 belongs to tab 2. Tab 3 is current before the
    // click, which makes this a real change of tab.
    const QRect second = tabs.tabBar()->tabRect(1);
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(tabs.SelectedIndex(), 2);
    EXPECT_EQ(clicks.count(), 3);

    tabs.SetTabTag(2, 42);
    EXPECT_EQ(tabs.TabTag(2).toInt(), 42);
    tabs.RemoveTab(1);
    EXPECT_EQ(tabs.TabCount(), 2);
    // Removing tab 1 shifts the rest down, so Sunday goes from 2 to 1.
    EXPECT_EQ(tabs.TabCaption(1), "Sunday");
    EXPECT_GT(tabs.ClientTop(), 0);
    // Top and height of the client area add up to the whole control, 200 pixels in twips; the 1
    // allows for rounding.
    EXPECT_NEAR(tabs.ClientTop() + tabs.ClientHeight(), ui::toTwipsY(200), 1);
    tabs.ClearTabs();
    EXPECT_EQ(tabs.TabCount(), 0);
}

TEST(StatusBar, PanelsTextsAndClickablePanel)
{
    ui::StatusBar bar;
    EXPECT_EQ(bar.AddPanel(QStringLiteral("Ready")), 1);
    EXPECT_EQ(bar.AddPanel(QStringLiteral("Page 1"), 1440), 2);
    bar.SetPanelText(1, QStringLiteral("Saving..."));
    EXPECT_EQ(bar.PanelText(1), "Saving...");
    // Reading past the last panel gives an empty text and raises no error.
    EXPECT_EQ(bar.PanelText(3), "");
    bar.SetPanelClickable(2, true);
    EXPECT_TRUE(bar.PanelClickable(2));
    // Labels are found in the order the panels were added, so label 1 is panel 2.
    auto* page = bar.findChildren<QLabel*>().at(1);
    EXPECT_TRUE(page->font().underline());
    EXPECT_EQ(page->cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy clicks(&bar, &ui::StatusBar::PanelClick);
    bar.show();
    QTest::mouseClick(page, Qt::LeftButton);
    // An assertion, because the next line reads the first signal and must not run on an empty
    // list.
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
}

// A panel shows its text as written: a diary's or a search's name that looks
// like markup is none.
TEST(StatusBar, APanelShowsItsTextAsWritten)
{
    ui::StatusBar bar;
    bar.AddPanel(QStringLiteral("<b>Ready</b>"));
    const QString name = QStringLiteral("Searching <i>y</i> Дневник &amp;");
    bar.SetPanelText(1, name);
    const auto* panel = bar.findChild<QLabel*>();
    ASSERT_NE(panel, nullptr);
    // The format is what matters here: text() gives back the string it was handed in any format,
    // while QLabel's default, AutoText, would take the tags for rich text.
    EXPECT_EQ(panel->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->text(), name);
}

TEST(ImageCombo, ItemsWithIconsAndSelection)
{
    // Declared before the combo, which gets a pointer to it, so the list is destroyed after the
    // combo.
    ui::ImageList icons;
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    icons.Add(QStringLiteral("printerd"), QIcon(dot));
    icons.Add(QStringLiteral("printer"), QIcon(dot));
    ui::ImageCombo combo;
    combo.SetImageList(&icons);
    combo.AddItem(QStringLiteral("Office"), QStringLiteral("printer"));
    combo.AddItem(QStringLiteral("PDF"), QStringLiteral("printerd"));
    combo.SelectItem(2);
    EXPECT_EQ(combo.SelectedIndex(), 2);
    EXPECT_EQ(combo.Text(), "PDF");
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    // There is no item 9, so the call is ignored and item 2 stays selected.
    combo.SelectItem(9);
    EXPECT_EQ(combo.SelectedIndex(), 2);
    // Keys match whatever their case, and an unknown key gives a null icon.
    EXPECT_TRUE(icons.Contains(QStringLiteral("PRINTER")));
    EXPECT_TRUE(icons.Icon(QStringLiteral("missing")).isNull());
}

TEST(ProgressAndAnimation, RangesClipsAndFrames)
{
    ui::ProgressBar bar;
    bar.SetMax(10);
    // A value above the maximum is cut to it: 11 becomes 10.
    bar.SetValue(11);
    EXPECT_EQ(bar.Value(), 10);

    ui::BusyAnimation animation;
    animation.Play(163);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_EQ(animation.Clip(), 163);
    animation.Tick();
    animation.Tick();
    // Frames count from 0 when a clip starts, so two ticks give 2.
    EXPECT_EQ(animation.Frame(), 2);
    // 7 is not a known clip number, so clip 150 plays in its place.
    animation.Play(7);
    EXPECT_EQ(animation.Clip(), 150);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(ui::BusyAnimation::motifOf(151), ui::BusyAnimation::Search);
    EXPECT_EQ(ui::BusyAnimation::motifOf(161), ui::BusyAnimation::Transfer);
    EXPECT_EQ(ui::BusyAnimation::motifOf(162), ui::BusyAnimation::Delete);
    // Every clip paints without trouble.
    animation.resize(96, 48);
    // grab() paints the widget without showing it, but needs the size set above, since an empty
    // widget gives a null pixmap. Each clip is advanced kFrames ticks before it is painted.
    for (int clip = 150; clip <= 164; ++clip) {
        animation.Play(clip);
        for (int i = 0; i < ui::BusyAnimation::kFrames; ++i) animation.Tick();
        EXPECT_FALSE(animation.grab().isNull());
    }
}

TEST(UiServices, ColoursTwipsKeysAndPointer)
{
    // An OLE colour holds red in its lowest byte and blue in its third, the reverse of the usual
    // RRGGBB. So 255 is pure red, 0xFF0000 pure blue, and cyan (0, 255, 255) becomes 0xFFFF00.
    EXPECT_EQ(ui::oleColor(255), QColor(255, 0, 0));
    EXPECT_EQ(ui::oleColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ui::toOleColor(QColor(0, 255, 255)), 0xFFFF00);
    // System colours are looked up in the application's palette, so the expected values are read
    // from there too and hold under any theme.
    EXPECT_EQ(ui::oleColor(ui::kSystemWindow), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ui::oleColor(ui::kSystemButtonFace), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(ui::isSystemColor(ui::kSystemWindow));
    EXPECT_FALSE(ui::isSystemColor(0xC0FFFF));

    EXPECT_EQ(ui::twips(ui::toTwips(100)), 100);
    // 96 and 1440 cancel out, which leaves toTwips(1) / twipsPerPixelX() = 1 at any screen
    // resolution.
    EXPECT_NEAR(ui::toTwips(1) * 96 / 1440.0 * (1440.0 / ui::twipsPerPixelX()) / 96, 1.0, 1e-9);

    struct KeyCase {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // The digit 5 has two codes, 53 from the main keys and 101 from the keypad, told apart only by
    // KeypadModifier. A key without a code, such as é, gives 0.
    const KeyCase keys[] = {{Qt::Key_Escape, {}, 27},  {Qt::Key_Space, {}, 32},    {Qt::Key_Insert, {}, 45},
                            {Qt::Key_Delete, {}, 46},  {Qt::Key_F2, {}, 113},      {Qt::Key_A, {}, 65},
                            {Qt::Key_5, {}, 53},       {Qt::Key_5, Qt::KeypadModifier, 101},
                            {Qt::Key_Return, {}, 13},  {Qt::Key_Down, {}, 40},     {Qt::Key_Eacute, {}, 0}};
    for (const KeyCase& k : keys) {
        EXPECT_EQ(ui::vbKeyCode(k.qtKey, k.modifiers), k.code) << k.qtKey;
        // The way back carries no modifiers, so the keypad's 101 is left out: Key_5 alone gives
        // 53. Code 0 names no key to return to.
        if (k.code && !(k.modifiers & Qt::KeypadModifier)) {
            EXPECT_EQ(ui::vbKeyCode(ui::qtKeyFromVb(k.code)), k.code);
        }
    }
    // Shift, Ctrl and Alt are the bits 1, 2 and 4, so Ctrl with Alt is 6. Left, right and middle
    // button are 1, 2 and 4, so left with middle is 5.
    EXPECT_EQ(ui::vbShiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(ui::vbShiftState(Qt::ControlModifier | Qt::AltModifier), 6);
    EXPECT_EQ(ui::vbButtons(Qt::RightButton), 2);
    EXPECT_EQ(ui::vbButtons(Qt::LeftButton | Qt::MiddleButton), 5);

    ui::setScreenPointer(ui::Pointer::Hourglass);
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    ui::setScreenPointer(ui::Pointer::Default);  // one assignment undoes both
    // Qt keeps override cursors on a stack and returns null only when it is empty, so an entry
    // left over from Hourglass would show here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
}
