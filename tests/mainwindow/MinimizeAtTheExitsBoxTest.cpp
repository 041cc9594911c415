// The user minimizes the main window, with the lock on minimize, while
// File > Exit waits at its failed save's box, in a running copy with the
// desktop's own boxes and their modal loops. The lock asks its own question
// (the user locks anyway), keeps the day in a recovery file and hides the
// window; the exit's box is left unanswered, and asked again after the
// unlock. The user closes anyway: the day is in that one file, no box says
// it could not be written, and the program ends with status 0.
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/clsSecurityOptions.h"
#include "support/ProgramEndFixture.h"
#include "support/RecoveryFiles.h"
#include "support/WriteLockHeld.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <iostream>

namespace {

const QString kTitle = QStringLiteral("Your text was not saved");
const char* const kOtherBox = "[ another box: ";

QMessageBox* failedSavesBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->windowTitle() == kTitle)
            return box;
    return nullptr;
}

// The child: the day typed while another connection holds the database's
// write lock, then File > Exit; it minimizes the window at the exit's box,
// locks anyway at the lock's, restores the program from the tray, and
// closes anyway at the exit's box asked again.
TEST_F(ProgramEndCopy, MinimizesAtTheExitsBoxAndClosesAnywayAfterTheUnlock)
{
    gSecurityOptions->LatchOnMinimize(true);
    gSecurityOptions->LatchPassbackRequired(false);
    const WriteLockHeld held;
    int exitsBoxes = 0;
    bool minimized = false;
    bool unlocked = false;
    EXPECT_EQ(exitWithTheDesktopsBoxes([&] {
        if (clsLatchkeep::IsLocked()) {
            if (unlocked) return;
            unlocked = true;
            // The tray's Restore.
            ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);
            return;
        }
        QMessageBox* box = failedSavesBox();
        if (!box) return;
        if (box->text().contains(QLatin1String("Cancel to lock anyway"))) {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        if (!box->text().contains(QLatin1String("Cancel to close anyway"))) {
            std::cout << kOtherBox << box->text().toStdString() << " ]" << std::endl;
            box->buttons().front()->click();
            return;
        }
        if (!minimized) {
            minimized = true;
            ++exitsBoxes;
            main->setWindowState(main->windowState() | Qt::WindowMinimized);
            return;
        }
        if (unlocked && box->property("answered").isNull()) {
            box->setProperty("answered", true);
            ++exitsBoxes;
            box->button(QMessageBox::Cancel)->click();
        }
    }),
              0);
    EXPECT_TRUE(minimized) << "the exit's box never showed";
    EXPECT_TRUE(unlocked) << "the minimize did not lock";
    EXPECT_EQ(exitsBoxes, 2) << "the exit's box was not asked again after the unlock";
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

TEST_F(ProgramEnd, AMinimizeAtTheExitsBoxLeavesItForAfterTheUnlockAndTheDayInOneFile)
{
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.MinimizesAtTheExitsBoxAndClosesAnywayAfterTheUnlock"));
    const ChildCopy::Run ended = waitForEnd(child, QString());
    ChildCopy::ExpectEndedWith(ended, 0);
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(QLatin1String(kOtherBox))) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved);
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kSaved + kTyped)) << recoveryFiles::textIn(folder_).toStdString();
    // The user was told the file at the boxes: the next log-in has nothing
    // untrue to add.
    EXPECT_LE(toldAtTheNextLogIn(QDir::toNativeSeparators(files.front())), 1) << lastMessages().toStdString();
}

} // namespace
