// Paste where nothing was copied, and the Go menu's diary list from the
// keyboard, on a fresh account: nothing happens, nothing typed is lost.
#include "support/FreshAccountFixture.h"

#include "platform/ui/ListView.h"
#include "support/BarButtons.h"

#include <QMenu>
#include <QToolButton>
#include <QMimeData>

namespace {

enum class Box { Diary, DayNotes, NotesList };
enum class Way { CtrlV, EditMenu };

const char* nameOf(Box box)
{
    switch (box) {
    case Box::Diary: return "Diary";
    case Box::DayNotes: return "DayNotes";
    case Box::NotesList: return "StickyNotesList";
    }
    return "";
}

// A desktop where no program owns the clipboard: Qt offers an object with
// no formats at all.
void emptyTheClipboard() { QGuiApplication::clipboard()->setMimeData(new QMimeData); }

class EmptyClipboard : public FreshAccount, public testing::WithParamInterface<std::tuple<Box, Way>> {
protected:
    void paste(Way way)
    {
        if (way == Way::CtrlV) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            return;
        }
        const commandRoutes::Command editPaste{main->abMainCoolbar, QStringLiteral("POPUPEDIT"),
                                               QStringLiteral("mnuPaste"), QStringLiteral("Edit > Paste")};
        EXPECT_FALSE(commandRoutes::run(*main, editPaste).modalLoopLeftOpen);
    }

    long notes()
    {
        return static_cast<long>(
            database().scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES WHERE UserID = ?"), {gUserOptions->UserID()})
                .toLong());
    }
};

TEST_P(EmptyClipboard, PasteDoesNothingAndKeepsWhatWasTyped)
{
    const auto [box, way] = GetParam();
    openToday();
    QTest::keyClicks(main->txtDiary, QStringLiteral("hello"));
    const long notesBefore = notes();
    QWidget* target = main->txtDiary;
    if (box == Box::DayNotes) {
        target = main->rtfDiaryBottom;
        target->setFocus();
        QTest::keyClicks(target, QStringLiteral("milk"));
    } else if (box == Box::NotesList) {
        show(11);
        target = main->lvwNotes;
        target->setFocus();
    }
    emptyTheClipboard();

    paste(way);

    EXPECT_EQ(notes(), notesBefore);
    if (box == Box::DayNotes) {
        EXPECT_EQ(main->rtfDiaryBottom->Text().trimmed(), QStringLiteral("milk"));
    }
    EXPECT_TRUE(typeTodayAndSave(QStringLiteral(" world")).contains(QStringLiteral("hello world")));
}

INSTANTIATE_TEST_SUITE_P(EveryBox, EmptyClipboard,
                         testing::Combine(testing::Values(Box::Diary, Box::DayNotes, Box::NotesList),
                                          testing::Values(Way::CtrlV, Way::EditMenu)),
                         [](const testing::TestParamInfo<std::tuple<Box, Way>>& info) {
                             return std::string(nameOf(std::get<0>(info.param)))
                                 + (std::get<1>(info.param) == Way::CtrlV ? "_CtrlV" : "_EditPaste");
                         });

class PasteTools : public FreshAccount {
protected:
    // Paste's button on the main bar and on the diary's editing bar.
    QString pasteShown()
    {
        QCoreApplication::processEvents();
        const auto state = [](const ui::CommandBar* bar) {
            const QToolButton* button = barButton(bar, QStringLiteral("mnuPaste"));
            EXPECT_NE(button, nullptr);
            return QString::fromLatin1(button && button->isEnabled() ? "on" : "off");
        };
        return state(main->abMainCoolbar) + QLatin1Char(' ') + state(main->abEdit);
    }
};

// While nothing was copied, Paste is greyed on the main bar and on the
// diary's editing bar, in the entry and in the day's notes; a copy turns it
// on, and emptying the clipboard turns it off again.
TEST_F(PasteTools, AreEnabledOnlyWhileTheClipboardHoldsSomethingToPaste)
{
    openToday();
    for (ui::RichTextBox* box : {main->txtDiary, main->rtfDiaryBottom}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        emptyTheClipboard();
        EXPECT_EQ(pasteShown(), QStringLiteral("off off"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("tulips"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(pasteShown(), QStringLiteral("on on"));
        emptyTheClipboard();
        EXPECT_EQ(pasteShown(), QStringLiteral("off off"));
    }
}

// A list panel's Paste makes items of copied text: greyed while the
// clipboard holds none.
TEST_F(PasteTools, OnAListPanelFollowTheClipboardsText)
{
    show(11);
    const auto pasteOn = [this] {
        QCoreApplication::processEvents();
        const QToolButton* button = barButton(main->abNotes, QStringLiteral("mnuPaste"));
        EXPECT_NE(button, nullptr);
        return button && button->isEnabled();
    };
    emptyTheClipboard();
    EXPECT_FALSE(pasteOn());
    QGuiApplication::clipboard()->setText(QStringLiteral("milk"));
    EXPECT_TRUE(pasteOn());
    emptyTheClipboard();
    EXPECT_FALSE(pasteOn());
}

class GoMenu : public FreshAccount {};

// Alt+G opens the Go menu, D its diary list, which is filled as it opens.
TEST_F(GoMenu, DiariesFromTheKeyboardListsTheDiariesAndOpensOne)
{
    openToday();
    QTest::keyClicks(main->txtDiary, QStringLiteral("typed before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    auto* go = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(go, nullptr);
    QTest::keyClick(go, Qt::Key_D);
    auto* diaries = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(diaries, nullptr);
    ASSERT_NE(diaries, go);
    QStringList listed;
    for (QAction* entry : diaries->actions()) listed << entry->text();
    EXPECT_EQ(listed.size(), 2) << listed.join(QLatin1Char(',')).toStdString();

    // Down to the free-form diary and Enter: its panel shows; the day typed
    // before was saved on the way.
    const QString freeForm = database()
                                 .scalar(QStringLiteral("SELECT DiaryName FROM DIARY_MANAGER WHERE DiaryID = ?"),
                                         {static_cast<qint64>(diaryID(false))})
                                 .asText();
    for (int i = 0; i < 4 && !(diaries->activeAction() && diaries->activeAction()->text() == freeForm); ++i)
        QTest::keyClick(diaries, Qt::Key_Down);
    ASSERT_TRUE(diaries->activeAction());
    ASSERT_EQ(diaries->activeAction()->text(), freeForm);
    QTest::keyClick(diaries, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->Panels->CurrentPanelNumber(), 8);
    EXPECT_TRUE(storedToday().contains(QStringLiteral("typed before")));
}

} // namespace
