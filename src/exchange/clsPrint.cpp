#include "exchange/clsPrint.h"

#include "platform/ui/ScreenPointer.h"

void clsPrint::PrintOutput(bool, bool) { ui::setScreenPointer(ui::Pointer::Default); }

void clsPrint::PrintSetupShow() { ui::setScreenPointer(ui::Pointer::Default); }
