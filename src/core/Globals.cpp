/*
 * Defines the program-wide service pointers and the account data shared between panels. The
 * pointers start out null, so code that may run before start-up or during shutdown has to test
 * them first. The class headers are included because destroying a unique_ptr's object needs its
 * complete type.
 */
#include "core/Globals.h"

#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "editor/clsAutoCorrect.h"
#include "editor/clsTextStyles.h"
#include "exchange/clsPrint.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"

std::unique_ptr<clsProgramInfo> gProgramInfo;
std::unique_ptr<clsErrors> gErrors;
std::unique_ptr<clsDBC> gDBC;
std::unique_ptr<clsUserOptions> gUserOptions;
std::unique_ptr<clsDateOptions> gDateOptions;
std::unique_ptr<clsSecurityOptions> gSecurityOptions;
std::unique_ptr<clsSpellOptions> gSpellOptions;
std::unique_ptr<clsDiaryMgr> gDiaryMgr;
std::unique_ptr<clsStatus> gStatus;
std::unique_ptr<clsConductor> gConductor;
std::unique_ptr<clsClipboard> gClipboard;
std::unique_ptr<clsPrint> gPrint;
std::unique_ptr<clsRatings> gRatings;
std::unique_ptr<clsAutoCorrect> gAutoCorrect;
std::unique_ptr<clsTextStyles> gTextStyles;

// No value means not loaded, which is different from a loaded list that is empty.
std::optional<QStringList> gTemplateCaptions;
WindowRecord gWindowRecord;
QStringList gUDSArray;
