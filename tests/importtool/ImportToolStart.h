#pragma once

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/frmWizard.h"
#include "platform/ui/Form.h"

// What the tool's start (modTools::Main) made, let go as the tool's end
// lets it go: its wizard, its connection and its error reporter.
inline void releaseImportToolStart()
{
    if (frmWizard* wizard = ui::loadedInstance<frmWizard>()) wizard->Unload();
    gDBC.reset();
    gErrors.reset();
    ImportMode::on = false;
}
