/*
 * Sets the application-wide attribute that makes Qt draw its own dialogs.
 */
#include "platform/ui/ToolkitDialogs.h"

#include <QCoreApplication>

namespace ui {

void UseToolkitDialogsOnly() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

} // namespace ui
