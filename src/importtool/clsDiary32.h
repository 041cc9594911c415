#pragma once

#include "importtool/ImportReader.h"
#include "importtool/OldDatabase.h"
#include "importtool/clsKestrom.h"

#include <QList>
#include <memory>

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
    void SetCurrentUser(qint32 position);
    void ImportUser();
    void ImportLists();
    void ImportLogins();
    void ImportOptions();
    void ImportProgInfo();
    void ImportRatings();
    void ImportUDS();
    void ImportSafe();
    void ImportDiary();
    QString GetTableName() const;

    QVariant Field(const QString& name) const;

    Edition edition_;
    OldDatabase old_;
    OldTable users_, personal_, safe_;
    QList<qint32> userIDs_;
    qint32 currentID_ = 0;
    int currentRow_ = -1;
    QString currentName_;
    QStringList ratings_;
    std::unique_ptr<clsKestrom> writer_;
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
