#include "importtool/OldFileCheck.h"
#include "importtool/modTools.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/ui/DisplayAtStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

// The import tool asks everything in its wizard. The one command line it
// knows is its own: the check mode in which the wizard starts it to read an
// old file to its end in a separate process.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], OldFileCheck::kCheckArgument) == 0) {
        QCoreApplication check(argc, argv);
        return OldFileCheck::checkFile(QString::fromLocal8Bit(argv[2]));
    }
    if (const std::string failure = ui::DisplayFailure(argc, argv); !failure.empty()) {
        std::fprintf(stderr, "plumeimport: %s\n", failure.c_str());
        return 1;
    }
    os::PinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    if (!modTools::Main()) return 1;
    return QApplication::exec();
}
