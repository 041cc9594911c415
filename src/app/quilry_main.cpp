#include "core/modGen.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    const QStringList arguments = QApplication::arguments().mid(1);
    const int code = modGen::Main(arguments.join(QLatin1Char(' ')));
    if (code != modGen::kKeepRunning) return code;
    return QApplication::exec();
}
