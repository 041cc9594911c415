#pragma once

#include <QStringList>
#include <memory>
#include <optional>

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
class clsSpellbot;
class clsStatus;
class clsTextStyles;
class clsUserOptions;
class clsEdit;
class clsFreeForm;
class clsLists;
class clsPublic;
class clsNotes;
class clsGoals;
class clsContacts;
class clsHoardbox;
class clsRecycleBin;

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
// The spelling check, created with the main window.
extern std::unique_ptr<clsSpellbot> gSpellbot;
// The account's text styles, loaded after log-in and replaced on each reload;
// shared, so that whoever still holds the old collection keeps it.
extern std::shared_ptr<clsTextStyles> gTextStyles;
extern std::unique_ptr<clsRecycleBin> gRecycleBin;

// The panel objects, each created when its panel is first shown (notes,
// goals, contacts and the safe also by the recycle bin): the editors of the
// daily diary, the biography and the scrapbook, and the other panels.
extern std::unique_ptr<clsEdit> gEditDiary;
extern std::unique_ptr<clsEdit> gEditBio;
extern std::unique_ptr<clsEdit> gEditScrapbook;
extern std::unique_ptr<clsFreeForm> gFreeForm;
extern std::unique_ptr<clsLists> gLists;
extern std::unique_ptr<clsPublic> gPublic;
extern std::unique_ptr<clsNotes> gNotes;
extern std::unique_ptr<clsGoals> gGoals;
extern std::unique_ptr<clsContacts> gContacts;
extern std::unique_ptr<clsHoardbox> gHoardbox;

// The account's template captions in entries 1 … n (entry 0 stays empty);
// nothing before the first load that found templates.
extern std::optional<QStringList> gTemplateCaptions;

// The main window's placement as the last session left it (twips; state 0
// normal, 1 minimized, 2 maximized); all 0 until the account's row is read.
struct WindowRecord {
    qint32 WindowState = 0;
    qint32 WinLeft = 0;
    qint32 WinTop = 0;
    qint32 WinHeight = 0;
    qint32 WinWidth = 0;
};
extern WindowRecord gWindowRecord;

// The account's user-defined strings; empty until first loaded.
extern QStringList gUDSArray;
