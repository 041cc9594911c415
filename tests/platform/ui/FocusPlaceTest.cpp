#include "platform/ui/FocusPlace.h"

#include "support/DialogTyping.h"
#include "support/SelectingBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <type_traits>

namespace {

enum class Kind { SecondOfThreeUnnamedLines, EditableCombo, RichText, PlainText };

struct KindCase {
    Kind kind;
    const char* name;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

const KindCase kKinds[] = {{Kind::SecondOfThreeUnnamedLines, "SecondOfThreeUnnamedLines"},
                           {Kind::EditableCombo, "EditableCombo"},
                           {Kind::RichText, "RichText"},
                           {Kind::PlainText, "PlainText"}};

// A window as the program builds it, each time the same: three one-line
// boxes without names, a named editable combo, and in a named frame a named
// rich text box and an unnamed plain one.
struct BoxesWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* lines[3] = {};
    QComboBox* combo = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    BoxesWindow()
    {
        auto* layout = new QVBoxLayout(window.get());
        for (QLineEdit*& line : lines) layout->addWidget(line = new SelectingBox<QLineEdit>(window.get()));
        combo = new SelectingBox<QComboBox>(window.get());
        combo->setObjectName(QStringLiteral("cboKind"));
        combo->setEditable(true);
        layout->addWidget(combo);
        auto* frame = new QFrame(window.get());
        frame->setObjectName(QStringLiteral("fraText"));
        auto* inFrame = new QVBoxLayout(frame);
        inFrame->addWidget(rich = new SelectingBox<QTextEdit>(frame));
        rich->setObjectName(QStringLiteral("txtText"));
        inFrame->addWidget(plain = new SelectingBox<QPlainTextEdit>(frame));
        layout->addWidget(frame);
    }

    QWidget* box(Kind kind) const
    {
        switch (kind) {
        case Kind::SecondOfThreeUnnamedLines: return lines[1];
        case Kind::EditableCombo: return combo;
        case Kind::RichText: return rich;
        case Kind::PlainText: return plain;
        }
        return nullptr;
    }

    // Where a click puts the focus in the box.
    QWidget* clickTarget(Kind kind) const
    {
        switch (kind) {
        case Kind::EditableCombo: return combo->lineEdit();
        case Kind::RichText: return rich->viewport();
        case Kind::PlainText: return plain->viewport();
        default: return box(kind);
        }
    }

    QString text(Kind kind) const
    {
        switch (kind) {
        case Kind::SecondOfThreeUnnamedLines: return lines[1]->text();
        case Kind::EditableCombo: return combo->currentText();
        case Kind::RichText: return rich->toPlainText();
        case Kind::PlainText: return plain->toPlainText();
        }
        return {};
    }

    // The text as code fills it in.
    void fill(Kind kind, const QString& text) const
    {
        switch (kind) {
        case Kind::SecondOfThreeUnnamedLines: lines[1]->setText(text); break;
        case Kind::EditableCombo: combo->setEditText(text); break;
        case Kind::RichText: rich->setPlainText(text); break;
        case Kind::PlainText: plain->setPlainText(text); break;
        }
    }

    void showActive() const
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

const QString kTyped = QStringLiteral("Ключ 鍵 🔑 секрет");
const QString kMore = QStringLiteral("鍵й");

void pressShiftLeft(int times)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
}

class FocusPlaceInAWindowMadeAgain : public testing::TestWithParam<KindCase> {};

// The user clicks into a box, types, and selects the last three letters
// with Shift+Left; the window is let go. Made again and filled as it was,
// it gets the place back before it is shown: the focus is in the same box,
// past the box's own select-all, and the selection runs the same way, so
// one more Shift+Left takes one more letter and what is typed next takes
// the selection's place.
TEST_P(FocusPlaceInAWindowMadeAgain, GetsTheFocusAndTheSelectionBackInTheSameBox)
{
    const Kind kind = GetParam().kind;
    ui::FocusPlace place;
    {
        BoxesWindow first;
        first.showActive();
        if (testing::Test::HasFatalFailure()) return;
        QTest::mouseClick(first.clickTarget(kind), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), first.box(kind));
        typeText(QApplication::focusWidget(), kTyped);
        pressShiftLeft(3);
        place = ui::FocusPlace::In(*first.window);
    }
    ASSERT_FALSE(place.IsEmpty());

    BoxesWindow again;
    again.fill(kind, kTyped);
    place.GiveBack(*again.window);
    again.showActive();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(QApplication::focusWidget(), again.box(kind));
    pressShiftLeft(1);
    typeText(QApplication::focusWidget(), kMore);
    EXPECT_EQ(again.text(kind), kTyped.left(kTyped.size() - 4) + kMore);
}

INSTANTIATE_TEST_SUITE_P(EachKind, FocusPlaceInAWindowMadeAgain, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace
