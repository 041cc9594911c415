#include "importtool/modTools.h"
#include "platform/os/LocalTimeZone.h"

#include <QApplication>

// The import tool reads no command line: everything is asked in its wizard.
int main(int argc, char** argv)
{
    os::PinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    if (!modTools::Main()) return 1;
    return QApplication::exec();
}
