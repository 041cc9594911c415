// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both). Text dragged with the mouse into a box held to a length or
// to one line goes in as much as the box takes of it. A drag out of a rich
// text is a move; the box takes it as a move only when it takes all of it:
// one it takes a part of is a copy, one it takes nothing of is refused, so
// that where the text came from keeps every letter, on the screen and as
// saved. One Ctrl+Z in the box takes back what it took; one in the text a
// move took from brings the text back.
#include "diary/clsDays.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/RichTextBox.h"
#include "support/FreshAccountFixture.h"
#include "support/UnitLetters.h"
#include "wm/MouseDrag.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kLine = QStringLiteral("Dear diary wrongg today");

// Where the dragged text comes from.
enum class Source {
    RichText,  // a rich text's selected line: a drag that moves
    OneLine,   // another one-line box's selected text
    SameBox,   // the box's own selected text
};

// How much of the text the box has room for.
enum class Room {
    Whole,
    Part,        // the length leaves room for a part of it
    FirstLine,   // the text has two lines, the box takes one
    None,
};

const char* nameOf(Source source)
{
    switch (source) {
    case Source::RichText: return "a rich text";
    case Source::OneLine: return "a one-line box";
    case Source::SameBox: return "the same box";
    }
    return "";
}

const char* nameOf(Room room)
{
    switch (room) {
    case Room::Whole: return "room for all of it";
    case Room::Part: return "room for a part";
    case Room::FirstLine: return "two lines";
    case Room::None: return "a full box";
    }
    return "";
}

// What the box holds before the drag, for a box of `length` units.
QString boxHolding(Room room, int length)
{
    switch (room) {
    case Room::Whole:
    case Room::FirstLine: return QStringLiteral("mood;");
    case Room::Part: return unitLetters(length - 5);
    case Room::None: return unitLetters(length);
    }
    return {};
}

// What a move or a copy leaves: where the text came from, and the box.
struct After {
    QString source;
    QString box;
};


const QString kTwoLines = QStringLiteral("Dear diary\nwrongg today");

// As the user leaves the texts: all of the rich text selected, or the
// first four letters of a box, selected with the keys.
void selectAll(ui::RichTextBox& rich)
{
    ASSERT_TRUE(userinput::clickAt(rich.viewport()->mapToGlobal(QPoint(4, 8))));
    ASSERT_TRUE(waitFor([&] { return rich.hasFocus(); }));
    ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+shift+End")}));
    ASSERT_TRUE(waitFor([&] { return rich.textCursor().selectionEnd() - rich.textCursor().selectionStart() ==
                                     rich.document()->characterCount() - 1; }));
}

void selectFirstLetters(QLineEdit& box)
{
    ASSERT_TRUE(userinput::clickAt(box.mapToGlobal(QPoint(box.width() / 2, box.height() / 2))));
    ASSERT_TRUE(waitFor([&] { return box.hasFocus(); }));
    ASSERT_TRUE(userinput::press({QStringLiteral("Home"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                                  QStringLiteral("shift+Right"), QStringLiteral("shift+Right")}));
    ASSERT_TRUE(waitFor([&] { return box.selectedText().size() == 4; }));
}

// The rules of a box with a length.
enum class Rules { Length, LengthAndOneLine };

constexpr int kLength = 30;

// A window of the program's controls: a rich text, a box to drag from, and
// a box with each kind of rule.
class BoxDropCheck : public testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("Drops"));
        auto* layout = new QVBoxLayout(window_.get());
        rich_ = new ui::RichTextBox(window_.get());
        rich_->setMinimumHeight(80);
        from_ = new QLineEdit(window_.get());
        lengthBox_ = new QLineEdit(window_.get());
        ui::keepToLength(lengthBox_, kLength);
        bothBox_ = new QLineEdit(window_.get());
        ui::keepToOneLine(bothBox_);
        ui::keepToLength(bothBox_, kLength);
        for (QWidget* control : {static_cast<QWidget*>(rich_), static_cast<QWidget*>(from_),
                                 static_cast<QWidget*>(lengthBox_), static_cast<QWidget*>(bothBox_)})
            layout->addWidget(control);
        window_->resize(600, 300);
        window_->move(100, 100);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    QLineEdit* box(Rules rules) const { return rules == Rules::Length ? lengthBox_ : bothBox_; }

    std::unique_ptr<QWidget> window_;
    ui::RichTextBox* rich_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* lengthBox_ = nullptr;
    QLineEdit* bothBox_ = nullptr;
};

TEST_F(BoxDropCheck, ABoxTakesADragAsAMoveOnlyWhenItTakesAllOfIt)
{
    struct Row {
        Source source;
        Rules rules;
        Room room;
    };
    using enum Room;
    const Row rows[] = {
        {Source::RichText, Rules::Length, Whole},
        {Source::RichText, Rules::Length, Part},
        {Source::RichText, Rules::Length, None},
        {Source::RichText, Rules::LengthAndOneLine, Whole},
        {Source::RichText, Rules::LengthAndOneLine, Part},
        {Source::RichText, Rules::LengthAndOneLine, FirstLine},
        {Source::RichText, Rules::LengthAndOneLine, None},
        // A one-line box gives no text to a drag: the press there selects.
        {Source::OneLine, Rules::Length, Part},
        {Source::SameBox, Rules::LengthAndOneLine, Part},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.source)) + (row.rules == Rules::Length ? ", a box with a length, "
                                                                                    : ", a one-line box with a length, ") +
                     nameOf(row.room));
        QLineEdit& target = *box(row.rules);
        const QString held = boxHolding(row.room, kLength);
        const QString text = row.room == FirstLine ? kTwoLines : kLine;
        target.setText(held);
        rich_->SetText(text);
        from_->setText(kLine);

        QPoint grip;
        if (row.source == Source::RichText) {
            selectAll(*rich_);
            grip = userinput::onSelection(*rich_);
        } else {
            QLineEdit& source = row.source == Source::OneLine ? *from_ : target;
            selectFirstLetters(source);
            grip = userinput::onSelection(source);
        }
        if (HasFatalFailure()) return;
        const int richSteps = rich_->document()->availableUndoSteps();
        ASSERT_TRUE(userinput::dragWithMouse(grip, userinput::behindTheText(target)));

        // What the box takes: the first line, as many letters as fit.
        QString taken;
        if (row.source == Source::RichText) {
            taken = text.section(QLatin1Char('\n'), 0, 0);
            taken.truncate(kLength - held.size());
        }
        const bool moved = !taken.isEmpty() && taken == text;
        EXPECT_EQ(rich_->Text().replace(QLatin1String("\r\n"), QLatin1String("\n")), moved ? QString() : text);
        EXPECT_EQ(from_->text(), kLine);
        EXPECT_EQ(target.text(), held + taken);

        // Ctrl+Z in the box takes back what it took; in the rich text, it
        // brings back what a move took, and a copy left nothing to undo.
        if (!taken.isEmpty()) {
            ASSERT_TRUE(userinput::clickAt(target.mapToGlobal(QPoint(4, target.height() / 2))));
            ASSERT_TRUE(waitFor([&] { return target.hasFocus(); }));
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+z")}));
            EXPECT_TRUE(waitFor([&] { return target.text() == held; })) << target.text().toStdString();
        }
        if (moved) {
            ASSERT_TRUE(userinput::clickAt(rich_->viewport()->mapToGlobal(QPoint(4, 8))));
            ASSERT_TRUE(waitFor([&] { return rich_->hasFocus(); }));
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+z")}));
            EXPECT_TRUE(waitFor([&] { return rich_->Text() == text; })) << rich_->Text().toStdString();
        } else {
            EXPECT_EQ(rich_->document()->availableUndoSteps(), richSteps);
        }
    }
}

// In the main window: a line of the day or of its notes dragged into the
// day's Keywords box, then saved with Ctrl+S.
class KeywordsDropCheck : public FreshAccount {
protected:
    QString stored(const char* column)
    {
        return database()
            .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE DateVal = ? AND PendingDelete = 0")
                        .arg(QLatin1String(column), dailyTable()),
                    {os::isoText(kFreshAccountToday)})
            .asText();
    }
};

TEST_F(KeywordsDropCheck, WhatTheBoxCannotTakeStaysInTheDayAndItsNotesAsShownAndAsSaved)
{
    openToday();
    QLineEdit& keywords = *main->txtDiaryBottom[0];
    const struct {
        const char* name;
        ui::RichTextBox* source;
    } sources[] = {{"the day", main->txtDiary}, {"the day's notes", main->rtfDiaryBottom}};
    for (const auto& from : sources) {
        for (Room room : {Room::Whole, Room::Part, Room::None}) {
            SCOPED_TRACE(std::string(from.name) + ", " + nameOf(room));
            ui::RichTextBox& source = *from.source;
            // The day as saved before: the line in the text the drag starts
            // from, the box holding what the row says.
            source.SetText(kLine);
            const QString held = boxHolding(room, clsDays::kMaxKeywords);
            ASSERT_TRUE(userinput::clickAt(keywords.mapToGlobal(QPoint(4, keywords.height() / 2))));
            ASSERT_TRUE(waitFor([&] { return keywords.hasFocus(); }));
            keywords.setText(held);
            keywords.setModified(true);
            ASSERT_TRUE(userinput::press({QStringLiteral("End"), QStringLiteral("ctrl+s")}));
            ASSERT_TRUE(waitFor([&] { return stored("Caption") == held; })) << stored("Caption").toStdString();

            selectAll(source);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(userinput::dragWithMouse(userinput::onSelection(source), userinput::behindTheText(keywords)));
            const qsizetype roomLeft = clsDays::kMaxKeywords - held.size();
            const After expected = roomLeft >= kLine.size() ? After{QString(), held + kLine}
                                                            : After{kLine, held + kLine.first(std::max<qsizetype>(0, roomLeft))};
            EXPECT_EQ(source.Text(), expected.source);
            EXPECT_EQ(keywords.text(), expected.box);

            ASSERT_TRUE(userinput::clickAt(keywords.mapToGlobal(QPoint(4, keywords.height() / 2))));
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+s")}));
            EXPECT_TRUE(waitFor([&] { return stored("Caption") == expected.box.trimmed(); })) << stored("Caption").toStdString();
            const QString day = from.source == main->txtDiary ? stored("CleanText") : stored("Notes");
            EXPECT_EQ(day.contains(kLine), !expected.source.isEmpty()) << day.toStdString();

            // One Ctrl+Z in the box takes back what the drop put in.
            if (expected.box != held) {
                ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+z")}));
                EXPECT_TRUE(waitFor([&] { return keywords.text() == held; })) << keywords.text().toStdString();
            }
        }
    }
}

} // namespace
