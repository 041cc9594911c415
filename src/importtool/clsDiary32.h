#pragma once

#include "importtool/ImportReader.h"

// Reads a database of the two editions that keep their users in one table
// User (2.0 Diary32.mdb with the old databases' password, 1.0 slgsys.slg
// without one) and makes each of its users an account of quilry.dat. The
// two editions differ only in the points the Edition names.
class UserTableReader : public ImportReader {
public:
    enum class Edition { Diary32, Ledg1 };
    ~UserTableReader() override;
    void ImportData() override;

protected:
    explicit UserTableReader(Edition edition);

private:
    void OpenDatabase();
    qint32 GetUserIDs();
    void CheckUsers();
    void ImportUser();
    void ImportLogins();
    void ImportOptions();
    void ImportProgInfo();
    void ImportUDS();
    void ImportSafe();
    QString GetTableName() const;

    Edition edition_;
    OldTable safe_;
};

// Edition 2.0 (Diary32.mdb).
class clsDiary32 : public UserTableReader {
public:
    clsDiary32() : UserTableReader(Edition::Diary32) {}
};

// Edition 1.0 (slgsys.slg).
class clsSLG : public UserTableReader {
public:
    clsSLG() : UserTableReader(Edition::Ledg1) {}
    void Database(const QString& psFilePath) { msDatabase = psFilePath; }
};
