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
enum class Room { Whole, Part, None };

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
    case Room::None: return "a full box";
    }
    return "";
}

// What the box holds before the drag, for a box of `length` units and a
// dragged text of `dragged` units.
QString boxHolding(Room room, int length, qsizetype dragged)
{
    switch (room) {
    case Room::Whole: return QStringLiteral("mood;");
    case Room::Part: return unitLetters(static_cast<int>(length - 5));
    case Room::None: return unitLetters(length);
    }
    Q_UNUSED(dragged);
    return {};
}

// What a move or a copy leaves: where the text came from, and the box.
struct After {
    QString source;
    QString box;
};

// As the user leaves the texts: a selected line of the rich text, or the
// first four letters of a box, selected with the keys.
void selectLine(ui::RichTextBox& rich)
{
    ASSERT_TRUE(userinput::clickAt(rich.viewport()->mapToGlobal(QPoint(4, 8))));
    ASSERT_TRUE(waitFor([&] { return rich.hasFocus(); }));
    ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+Home"), QStringLiteral("shift+End")}));
    ASSERT_TRUE(waitFor([&] { return rich.textCursor().selectedText() == kLine; }));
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
    std::vector<Row> rows;
    for (Source source : {Source::RichText, Source::OneLine, Source::SameBox})
        for (Rules rules : {Rules::Length, Rules::LengthAndOneLine})
            for (Room room : {Room::Whole, Room::Part, Room::None}) rows.push_back({source, rules, room});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.source)) + (row.rules == Rules::Length ? ", a box with a length, "
                                                                                    : ", a one-line box with a length, ") +
                     nameOf(row.room));
        QLineEdit& target = *box(row.rules);
        const QString held = boxHolding(row.room, kLength, kLine.size());
        target.setText(held);
        rich_->SetText(kLine);
        from_->setText(kLine);

        QPoint grip;
        QString dragged;
        if (row.source == Source::RichText) {
            selectLine(*rich_);
            grip = userinput::onSelection(*rich_);
            dragged = kLine;
        } else {
            QLineEdit& source = row.source == Source::OneLine ? *from_ : target;
            selectFirstLetters(source);
            grip = userinput::onSelection(source);
            dragged = source.selectedText();
        }
        if (HasFatalFailure()) return;
        const int richSteps = rich_->document()->availableUndoSteps();
        ASSERT_TRUE(userinput::dragWithMouse(grip, userinput::behindTheText(target)));

        const qsizetype room = kLength - held.size();
        const bool moves = row.source == Source::RichText;
        After expected;
        if (!moves) {
            // A one-line box gives no text to a drag: the press selects.
            expected = {row.source == Source::OneLine ? kLine : held, held};
        } else if (room >= dragged.size()) {
            expected = {QString(), held + dragged};
        } else {
            expected = {kLine, held + dragged.first(room)};
        }
        EXPECT_EQ(rich_->Text(), moves ? expected.source : kLine);
        if (row.source == Source::OneLine) {
            EXPECT_EQ(from_->text(), expected.source);
        }
        EXPECT_EQ(target.text(), expected.box);

        // Ctrl+Z in the box takes back what it took; in the rich text, it
        // brings back what a move took, and a copy left nothing to undo.
        if (target.text() != held) {
            ASSERT_TRUE(userinput::clickAt(target.mapToGlobal(QPoint(4, target.height() / 2))));
            ASSERT_TRUE(waitFor([&] { return target.hasFocus(); }));
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+z")}));
            EXPECT_TRUE(waitFor([&] { return target.text() == held; })) << target.text().toStdString();
        }
        if (moves && expected.source.isEmpty()) {
            ASSERT_TRUE(userinput::clickAt(rich_->viewport()->mapToGlobal(QPoint(4, 8))));
            ASSERT_TRUE(waitFor([&] { return rich_->hasFocus(); }));
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+z")}));
            EXPECT_TRUE(waitFor([&] { return rich_->Text() == kLine; })) << rich_->Text().toStdString();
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
            const QString held = boxHolding(room, clsDays::kMaxKeywords, kLine.size());
            ASSERT_TRUE(userinput::clickAt(keywords.mapToGlobal(QPoint(4, keywords.height() / 2))));
            ASSERT_TRUE(waitFor([&] { return keywords.hasFocus(); }));
            keywords.setText(held);
            keywords.setModified(true);
            ASSERT_TRUE(userinput::press({QStringLiteral("End"), QStringLiteral("ctrl+s")}));
            ASSERT_TRUE(waitFor([&] { return stored("Caption") == held; })) << stored("Caption").toStdString();

            selectLine(source);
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
