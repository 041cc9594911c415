#include "core/modGen.h"
#include "platform/os/EndSignals.h"
#include "platform/os/LocalTimeZone.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>

int main(int argc, char** argv)
{
    // The desktop's signals wait while the toolkit starts: the program hears
    // them once it is listening.
    os::EndSignals::HoldBack();
    os::PinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    // Outside a full desktop there is often no icon theme: use Tango then.
    if ((QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) &&
        QDir(QStringLiteral("/usr/share/icons/Tango")).exists())
        QIcon::setThemeName(QStringLiteral("Tango"));
    const QStringList arguments = QApplication::arguments().mid(1);
    const int code = modGen::Main(arguments.join(QLatin1Char(' ')));
    if (code != modGen::kKeepRunning) return code;
    return QApplication::exec();
}
