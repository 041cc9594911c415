/*
 * Tests the path as given; only the text of the box shows it with the platform's own separators.
 */
#include "platform/ui/HeldFileRefusal.h"

#include "platform/os/HeldFiles.h"
#include "platform/ui/Interaction.h"

#include <QDir>

namespace ui {

bool refuseHeldFile(const QString& path, const QString& use)
{
    if (!os::HeldFiles::names(path)) return false;
    MsgBox(os::HeldFiles::refusal(QDir::toNativeSeparators(path), use), vbOKOnly | vbExclamation);
    return true;
}

} // namespace ui
