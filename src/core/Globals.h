#pragma once

#include <memory>

class clsAutoCorrect;
class clsClipboard;
class clsConductor;
class clsDBC;
class clsDateOptions;
class clsDiaryMgr;
class clsErrors;
class clsPrint;
class clsProgramInfo;
class clsRatings;
class clsSecurityOptions;
class clsSpellOptions;
class clsStatus;
class clsUserOptions;

// The program-wide services, created and released by the start-up in its order.
extern std::unique_ptr<clsProgramInfo> gProgramInfo;
extern std::unique_ptr<clsErrors> gErrors;
extern std::unique_ptr<clsDBC> gDBC;
extern std::unique_ptr<clsUserOptions> gUserOptions;
extern std::unique_ptr<clsDateOptions> gDateOptions;
extern std::unique_ptr<clsSecurityOptions> gSecurityOptions;
extern std::unique_ptr<clsSpellOptions> gSpellOptions;
extern std::unique_ptr<clsDiaryMgr> gDiaryMgr;
extern std::unique_ptr<clsStatus> gStatus;
extern std::unique_ptr<clsConductor> gConductor;
extern std::unique_ptr<clsClipboard> gClipboard;
extern std::unique_ptr<clsPrint> gPrint;
extern std::unique_ptr<clsRatings> gRatings;
extern std::unique_ptr<clsAutoCorrect> gAutoCorrect;
