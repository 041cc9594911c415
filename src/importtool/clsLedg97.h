#pragma once

#include "importtool/ImportReader.h"

// Reads a Ledgerly 97 database (Ledg.97) and makes each of its users an
// account of quilry.dat.
class clsLedg97 : public ImportReader {
public:
    clsLedg97();
    ~clsLedg97() override;
    void ImportData() override;

private:
    // The checks before anything is written; throw ImportRefusal.
    void OpenLedg97Database();
    qint32 GetUserIDs();
    void CheckUsers();

    void ImportUser();
    void ImportGoals();
    void ImportLogins();
    void ImportOptions();
    void ImportProgInfo();
    void ImportPublicDiary();
    void ImportUDS();
    void ImportSafe();

    OldTable goals_, public_, userDefined_, hoardbox_;
};
