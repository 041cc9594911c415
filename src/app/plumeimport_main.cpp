#include "importtool/OldFileCheck.h"
#include "importtool/modTools.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/ui/DisplayAtStart.h"
#include "platform/ui/ToolkitDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstring>
#include <optional>

// The import tool asks everything in its wizard. The one command line it
// knows is its own: the check mode in which the wizard starts it to read an
// old file to its end in a separate process.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], OldFileCheck::kCheckArgument) == 0) {
        QCoreApplication check(argc, argv);
        return OldFileCheck::checkFile(QString::fromLocal8Bit(argv[2]));
    }
    os::PinLocalTimeZone();
    // A display that cannot be opened is told in one line, status 1.
    std::optional<ui::DisplayAtStart> opening(std::in_place, "plumeimport", argc, argv);
    ui::UseToolkitDialogsOnly();
    QApplication app(argc, argv);
    opening.reset();
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    if (!modTools::Main()) return 1;
    return QApplication::exec();
}
