#include "platform/print/PrintEngine.h"
#include "platform/ui/ToolkitDialogs.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The application object lives for the whole run, created when the tests
// start rather than when they are listed.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime_ = std::make_unique<QTemporaryDir>();
            qputenv("XDG_RUNTIME_DIR", runtime_->path().toUtf8());
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // No test prints on the machine's printers: every print engine
        // starts on a PDF file, named through the test's interaction hook,
        // unless the test chooses a printer (a queue of its own).
        print::PrintEngine::SetStartingDevice(print::PrintEngine::kPdfPrinter);
        ui::UseToolkitDialogsOnly();
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationName(QStringLiteral("Quillory"));
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QApplication> app_;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    return RUN_ALL_TESTS();
}
