#include "core/Globals.h"

#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"

std::unique_ptr<clsProgramInfo> gProgramInfo;
std::unique_ptr<clsErrors> gErrors;
std::unique_ptr<clsDBC> gDBC;
std::unique_ptr<clsUserOptions> gUserOptions;
