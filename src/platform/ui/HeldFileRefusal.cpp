#include "platform/ui/HeldFileRefusal.h"

#include "platform/os/HeldFiles.h"
#include "platform/ui/Interaction.h"

#include <QDir>

namespace ui {

bool refuseHeldFile(const QString& path, const QString& use)
{
    if (!os::HeldFiles::names(path)) return false;
    MsgBox(QStringLiteral("%1 is this program's own database, in use: it cannot be %2.")
               .arg(QDir::toNativeSeparators(path), use),
           vbOKOnly | vbExclamation);
    return true;
}

} // namespace ui
