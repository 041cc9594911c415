#include "core/modGen.h"
#include "platform/os/EndSignals.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/ui/DisplayAtStart.h"
#include "platform/ui/ToolkitDialogs.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>
#include <optional>

int main(int argc, char** argv)
{
    // Until the program listens for the desktop's end, an end signal ends it
    // at once: nothing is written before then, and the toolkit may wait for
    // a display that does not answer.
    os::EndSignals::EndAtOnceUntilHeard();
    os::PinLocalTimeZone();
    // A display that cannot be opened is told in one line, status 1.
    std::optional<ui::DisplayAtStart> opening(std::in_place, "quilry", argc, argv);
    ui::UseToolkitDialogsOnly();
    QApplication app(argc, argv);
    opening.reset();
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
