#include "core/modGen.h"
#include "platform/os/EndSignals.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/ui/DisplayAtStart.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    // Until the program listens for the desktop's end, an end signal ends it
    // at once: nothing is written before then, and the toolkit may wait for
    // a display that does not answer.
    os::EndSignals::EndAtOnceUntilHeard();
    if (const std::string failure = ui::DisplayFailure(argc, argv); !failure.empty()) {
        std::fprintf(stderr, "quilry: %s\n", failure.c_str());
        return 1;
    }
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
