#pragma once

#include <memory>

class clsDBC;
class clsErrors;
class clsProgramInfo;
class clsUserOptions;

// The program-wide services, created and released by the start-up in its order.
extern std::unique_ptr<clsProgramInfo> gProgramInfo;
extern std::unique_ptr<clsErrors> gErrors;
extern std::unique_ptr<clsDBC> gDBC;
extern std::unique_ptr<clsUserOptions> gUserOptions;
