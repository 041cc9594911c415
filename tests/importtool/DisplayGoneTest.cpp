// The display server going away under the import tool's wizard (a desktop
// log-out, a server that died): the tool ends with the toolkit's status 1,
// without a crash, in a running copy of its own.
#include "importtool/frmWizard.h"
#include "importtool/modTools.h"
#include "platform/ui/Interaction.h"
#include "support/ChildCopy.h"
#include "support/ChildRun.h"
#include "support/OwnDisplay.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <iostream>

namespace {

const char* const kShown = "[ the wizard is shown ]";

// The child: the tool started on the parent's folder as its main() starts
// it, with the desktop's own dialogs, until the display goes.
TEST(ImportToolCopy, WaitsForTheDisplayToGo)
{
    if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the running copy of a test below";
    qputenv("QUILLORY_HOME", ChildCopy::Folder().toUtf8());
    ui::setHook(nullptr);
    ASSERT_TRUE(modTools::Main());
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&watcher] {
        frmWizard* wizard = ui::loadedInstance<frmWizard>();
        if (!wizard || !wizard->isVisible() || !wizard->windowHandle() || !wizard->windowHandle()->isExposed()) return;
        watcher.stop();
        std::cout << kShown << std::endl;
    });
    watcher.start(10);
    QApplication::exec();
    ADD_FAILURE() << "the tool's loop returned with its display gone";
}

TEST(ImportToolDisplay, TheDisplayGoingAwayEndsTheWizardWithoutACrash)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    OwnDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildCopy::kFolder), temp.path() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.Name());
    QProcess child;
    startThisTestProgram(child, QStringLiteral("ImportToolCopy.WaitsForTheDisplayToGo"), environment);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kShown)) << output.toStdString();
    display.End();
    ChildCopy::ExpectEndedWith(ChildCopy::WaitForEnd(child, output), 1);
}

} // namespace
