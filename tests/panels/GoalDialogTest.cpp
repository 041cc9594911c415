#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsUserOptions.h"
#include "editor/clsAutoCorrect.h"
#include "panels/frmNewGoal.h"
#include "platform/os/Clock.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/RichTextBox.h"
#include "support/DateTyping.h"
#include "support/ServicesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const QDate kToday(2026, 6, 10);
const QDate kDue(2026, 12, 24);

// The goals panel as the dialog sees it: what it was asked to write.
class RecordingGoals : public GoalDialogOwner {
public:
    void AddGoal(const GoalFields& goal) override
    {
        if (failWith) throw std::runtime_error(failWith);
        added.push_back(goal);
    }
    StoredRow::Saved UpdateGoal(const GoalFields& goal) override
    {
        if (failWith) throw std::runtime_error(failWith);
        updated.push_back(goal);
        return StoredRow::Saved::Written;
    }

    std::vector<GoalFields> added;
    std::vector<GoalFields> updated;
    const char* failWith = nullptr;
};

// The goal dialog as the goals panel opens it, for a new goal or a goal's
// properties; the user works it with keys and clicks while it is shown.
class GoalDialogTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        os::Clock::set(QDateTime(kToday, QTime(9, 30)));
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        os::Clock::reset();
        gAutoCorrect.reset();
        ServicesFixture::TearDown();
    }

    using User = std::function<void(frmNewGoal&)>;

    // Shows the dialog modally; `user` acts once it is active. The dialog
    // must have hidden itself by the end unless `staysOpen`.
    void run(frmNewGoal& dialog, const User& user)
    {
        hook_.modalScripts[QStringLiteral("frmNewGoal")] = [&](ui::Form& form) {
            auto& shown = static_cast<frmNewGoal&>(form);
            // Shown again after it was hidden, the window is not made
            // active by the offscreen platform on its own.
            QCoreApplication::processEvents();
            shown.activateWindow();
            QApplication::setActiveWindow(&shown);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
            user(shown);
        };
        dialog.Show(ui::vbModal);
        EXPECT_FALSE(dialog.isVisible());
    }

    void newGoal(const User& user)
    {
        frmNewGoal& dialog = ui::defaultInstance<frmNewGoal>();
        dialog.SetMode(QStringLiteral("NEW"));
        dialog.Goals = &goals;
        run(dialog, user);
    }

    // Properties of a goal, filled from its row with Loading on.
    void properties(const GoalFields& goal, const User& user)
    {
        frmNewGoal& dialog = ui::defaultInstance<frmNewGoal>();
        dialog.SetMode(QStringLiteral("EDIT"));
        dialog.Goals = &goals;
        dialog.Loading = true;
        dialog.SetFields(goal);
        run(dialog, user);
    }

    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    static void fill(frmNewGoal& d, const QString& name, const QString& description)
    {
        type(d.txtGoalName, name);
        type(d.txtDescription, description);
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    RecordingGoals goals;
};

GoalFields aGoal()
{
    GoalFields goal;
    goal.EntryID = 7;
    goal.GoalName = QStringLiteral("  Run a marathon  ");
    goal.GoalDescription = QStringLiteral("Train each week\r\nthen run\r\n  slowly  ");
    goal.GoalDueDate = QDate();
    goal.Status = 3;
    return goal;
}

} // namespace

// An empty name or description beeps, sends the user back to it and keeps
// the dialog open with nothing written; a name of blanks passes.
TEST_F(GoalDialogTest, AnEmptyNameOrDescriptionBeepsAndTheDialogStays)
{
    const struct {
        const char* name;
        QString goalName;
        QString description;
        bool nameFocused;
    } cases[] = {
        {"no name", QString(), QStringLiteral("Why"), true},
        {"no description", QStringLiteral("Goal"), QString(), false},
        {"neither", QString(), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.beeps = 0;
        newGoal([&](frmNewGoal& d) {
            fill(d, c.goalName, c.description);
            click(d.cmdOK);
            EXPECT_EQ(hook_.beeps, 1);
            EXPECT_TRUE(d.isVisible()) << "the dialog stays";
            EXPECT_EQ(d.txtGoalName->hasFocus(), c.nameFocused);
            EXPECT_EQ(d.txtDescription->hasFocus(), !c.nameFocused);
            click(d.cmdClose);
        });
        EXPECT_TRUE(goals.added.empty());
    }

    hook_.beeps = 0;
    newGoal([&](frmNewGoal& d) {
        fill(d, QStringLiteral("   "), QStringLiteral("  Why not  "));
        click(d.cmdOK);
    });
    ASSERT_EQ(goals.added.size(), 1u);
    EXPECT_EQ(goals.added[0].GoalName, QString()) << "blanks only are stored as an empty name";
    EXPECT_EQ(goals.added[0].GoalDescription, "Why not");
    EXPECT_EQ(hook_.beeps, 0);
    EXPECT_TRUE(hook_.messages.empty());
}

// A new goal is written with its trimmed texts, the due date and the status
// the user chose; the dialog then closes and the next one starts empty.
TEST_F(GoalDialogTest, ANewGoalIsWrittenAsEntered)
{
    newGoal([&](frmNewGoal& d) {
        EXPECT_EQ(d.Caption(), "New Goal");
        EXPECT_TRUE(d.chkMultiple->isVisible());
        EXPECT_EQ(d.cboDate->Date(), kToday) << "due today unless changed";
        EXPECT_EQ(d.cboStatus->currentText(), "Not Started");
        EXPECT_TRUE(d.txtGoalName->hasFocus());
        fill(d, QStringLiteral(" Read "), QStringLiteral("Ten books"));
        QTest::keyClick(d.txtDescription, Qt::Key_Return);
        QTest::keyClicks(d.txtDescription, QStringLiteral("a year "));
        d.cboStatus->setFocus();
        QTest::keyClick(d.cboStatus, Qt::Key_Down);
        QTest::keyClick(d.cboStatus, Qt::Key_Down);
        EXPECT_EQ(d.cboStatus->currentText(), "Finished");
        click(d.cmdOK);
    });
    ASSERT_EQ(goals.added.size(), 1u);
    EXPECT_EQ(goals.added[0].GoalName, "Read");
    EXPECT_EQ(goals.added[0].GoalDescription, "Ten books\r\na year") << "line breaks stay";
    EXPECT_EQ(goals.added[0].GoalDueDate, kToday);
    EXPECT_EQ(goals.added[0].Status, 3);

    // Closed and opened again: empty texts, "Add Multiple Goals" off.
    newGoal([&](frmNewGoal& d) {
        EXPECT_EQ(d.txtGoalName->text(), QString());
        EXPECT_EQ(d.txtDescription->Text(), QString());
        EXPECT_FALSE(d.chkMultiple->isChecked());
        EXPECT_EQ(d.cboStatus->currentText(), "Not Started");
        click(d.cmdClose);
    });
    EXPECT_EQ(goals.added.size(), 1u) << "Close writes nothing";
}

// The due date typed with the keyboard in the short form, a two-digit year
// too, is the goal's date: OK right after it, or after Enter in the combo.
TEST_F(GoalDialogTest, ATypedDueDateIsWritten)
{
    const struct {
        const char* keys;
        bool enter;
        QDate due;
    } cases[] = {{"2/14/27", false, {2027, 2, 14}}, {"11/5/2028", true, {2028, 11, 5}}};
    for (const auto& c : cases) {
        newGoal([&](frmNewGoal& d) {
            fill(d, QStringLiteral("Run"), QStringLiteral("A marathon"));
            d.cboDate->setFocus();
            d.cboDate->findChild<QLineEdit*>()->selectAll();
            QTest::keyClicks(d.cboDate, QString::fromLatin1(c.keys));
            if (c.enter) {
                QTest::keyClick(d.cboDate, Qt::Key_Return);
                EXPECT_EQ(d.cboDate->Date(), c.due) << c.keys;
            }
            click(d.cmdOK);
        });
        ASSERT_FALSE(goals.added.empty()) << c.keys;
        EXPECT_EQ(goals.added.back().GoalDueDate, c.due) << c.keys;
    }
    EXPECT_EQ(goals.added.size(), 2u);
}

// With "Add Multiple Goals" each OK writes one goal and clears the dialog
// for the next; Close ends the series.
TEST_F(GoalDialogTest, AddMultipleGoalsKeepsTheDialogForTheNext)
{
    newGoal([&](frmNewGoal& d) {
        click(d.chkMultiple);
        ASSERT_TRUE(d.chkMultiple->isChecked());
        for (int i = 1; i <= 3; ++i) {
            fill(d, QStringLiteral("Goal %1").arg(i), QStringLiteral("Why %1").arg(i));
            d.cboStatus->setFocus();
            QTest::keyClick(d.cboStatus, Qt::Key_Down);
            d.cboDate->SetDate(kToday.addDays(i));
            click(d.cmdOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.txtGoalName->text(), QString());
            EXPECT_EQ(d.txtDescription->Text(), QString());
            EXPECT_EQ(d.cboStatus->currentText(), "Not Started");
            EXPECT_EQ(d.cboDate->Date(), kToday);
            EXPECT_TRUE(d.txtGoalName->hasFocus());
        }
        click(d.cmdClose);
    });
    ASSERT_EQ(goals.added.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(goals.added[i].GoalName, QStringLiteral("Goal %1").arg(i + 1));
        EXPECT_EQ(goals.added[i].GoalDescription, QStringLiteral("Why %1").arg(i + 1));
        EXPECT_EQ(goals.added[i].GoalDueDate, kToday.addDays(i + 1));
        EXPECT_EQ(goals.added[i].Status, 2);
    }
}

// The properties show the goal as stored: blanks, line breaks, no due
// date and the status. Untouched, OK writes nothing.
TEST_F(GoalDialogTest, PropertiesShowTheGoalAndWriteNothingUnchanged)
{
    const GoalFields goal = aGoal();
    properties(goal, [&](frmNewGoal& d) {
        EXPECT_EQ(d.Caption(), "Goal Properties");
        EXPECT_FALSE(d.chkMultiple->isVisible());
        EXPECT_EQ(d.txtGoalName->text(), goal.GoalName);
        EXPECT_EQ(d.txtDescription->Text(), goal.GoalDescription);
        EXPECT_TRUE(d.cboDate->IsEmpty());
        EXPECT_EQ(d.cboStatus->currentText(), "Finished");
        EXPECT_FALSE(d.Loading) << "cleared once the dialog is active";
        EXPECT_FALSE(d.IsDirty());
        click(d.cmdOK);
    });
    EXPECT_TRUE(goals.updated.empty());
    EXPECT_TRUE(goals.added.empty());
}

// Any change the user makes marks the goal changed, and OK writes it whole:
// untrimmed texts, line breaks and a still empty due date kept.
TEST_F(GoalDialogTest, AChangedGoalIsWrittenWithWhatItKept)
{
    const struct {
        const char* name;
        User change;
        std::function<void(GoalFields&)> expect;
    } cases[] = {
        {"description",
         [](frmNewGoal& d) {
             d.txtDescription->setFocus();
             QTest::keyClick(d.txtDescription, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(d.txtDescription, QStringLiteral("!"));
         },
         [](GoalFields& g) { g.GoalDescription += QLatin1Char('!'); }},
        {"name",
         [](frmNewGoal& d) {
             d.txtGoalName->setFocus();
             QTest::keyClick(d.txtGoalName, Qt::Key_End);
             QTest::keyClicks(d.txtGoalName, QStringLiteral("x"));
         },
         [](GoalFields& g) { g.GoalName += QLatin1Char('x'); }},
        {"status",
         [](frmNewGoal& d) {
             d.cboStatus->setFocus();
             QTest::keyClick(d.cboStatus, Qt::Key_Down);
         },
         [](GoalFields& g) { g.Status = 4; }},
        {"due date", [](frmNewGoal& d) { typeDate(d.cboDate, kDue); },
         [](GoalFields& g) { g.GoalDueDate = kDue; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goals.updated.clear();
        properties(aGoal(), [&](frmNewGoal& d) {
            c.change(d);
            EXPECT_TRUE(d.IsDirty());
            click(d.cmdOK);
        });
        ASSERT_EQ(goals.updated.size(), 1u);
        GoalFields expected = aGoal();
        c.expect(expected);
        const GoalFields& written = goals.updated[0];
        EXPECT_EQ(written.EntryID, 7);
        EXPECT_EQ(written.GoalName, expected.GoalName);
        EXPECT_EQ(written.GoalDescription, expected.GoalDescription);
        EXPECT_EQ(written.GoalDueDate, expected.GoalDueDate);
        EXPECT_EQ(written.Status, expected.Status);
    }
    // Reopened untouched after a change: nothing is written again.
    goals.updated.clear();
    properties(aGoal(), [&](frmNewGoal& d) {
        EXPECT_FALSE(d.IsDirty());
        click(d.cmdOK);
    });
    EXPECT_TRUE(goals.updated.empty());
}

// A goal that cannot be written is reported and the dialog stays as it was.
TEST_F(GoalDialogTest, AFailedWriteIsShownAndTheDialogStays)
{
    goals.failWith = "disk full";
    newGoal([&](frmNewGoal& d) {
        fill(d, QStringLiteral("Goal"), QStringLiteral("Why"));
        click(d.cmdOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.txtGoalName->text(), "Goal");
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(
            QStringLiteral("There was an error adding the goal to the database: disk full")))
            << hook_.messages[0].prompt.toStdString();
        click(d.cmdClose);
    });
    EXPECT_TRUE(goals.added.empty());
}

// The close box writes nothing and hides the dialog, which stays loaded and
// starts empty next time; while the program closes it unloads.
TEST_F(GoalDialogTest, TheCloseBoxHidesAndWritesNothing)
{
    newGoal([&](frmNewGoal& d) {
        fill(d, QStringLiteral("Goal"), QStringLiteral("Why"));
        d.close();
    });
    EXPECT_TRUE(goals.added.empty());
    frmNewGoal* dialog = ui::loadedInstance<frmNewGoal>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtGoalName->text(), QString());
    EXPECT_EQ(dialog->txtDescription->Text(), QString());

    gFlags.Closing = true;
    dialog->Show();
    dialog->close();
    EXPECT_EQ(ui::loadedInstance<frmNewGoal>(), nullptr);
}

// The properties read back what was last set; Status selects its entry,
// a status outside 1 to 4 selects nothing new.
TEST_F(GoalDialogTest, PropertiesReadBackWhatWasSet)
{
    frmNewGoal& d = ui::defaultInstance<frmNewGoal>();
    d.SetMode(QStringLiteral("NEW"));
    d.SetStatus(3);
    EXPECT_EQ(d.cboStatus->currentText(), "Finished");
    d.SetStatus(9);
    EXPECT_EQ(d.Status(), 9);
    EXPECT_EQ(d.cboStatus->currentText(), "Finished");
    d.SetGoalName(QStringLiteral("A"));
    d.txtGoalName->setText(QStringLiteral("B"));
    EXPECT_EQ(d.GoalName(), "A");
    EXPECT_EQ(d.Entered().GoalName, "B");
    EXPECT_FALSE(d.IsDirty()) << "filling by code is no change";
}

// The description corrects the word before each space.
TEST_F(GoalDialogTest, TheDescriptionAutoCorrectsOnSpace)
{
    gUserOptions->UserID(7);
    gUserOptions->AutoCorrectText(true);
    writeFile(QStringLiteral("Bin/7/auto.dat"), "teh;the\r\n");
    gAutoCorrect = std::make_unique<clsAutoCorrect>();
    newGoal([&](frmNewGoal& d) {
        fill(d, QStringLiteral("teh goal"), QStringLiteral("teh plan teh"));
        EXPECT_EQ(d.txtGoalName->text(), "teh goal") << "the name box is left as typed";
        EXPECT_EQ(d.txtDescription->Text(), "the plan teh");
        click(d.cmdClose);
    });
}
