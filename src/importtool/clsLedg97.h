#pragma once

#include "importtool/ImportReader.h"
#include "importtool/OldDatabase.h"
#include "importtool/clsKestrom.h"

#include <QList>
#include <memory>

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

    void SetCurrentUser(qint32 position);
    void ImportUser();
    void ImportGoals();
    void ImportLists();
    void ImportLogins();
    void ImportOptions();
    void ImportProgInfo();
    void ImportPublicDiary();
    void ImportRatings();
    void ImportUDS();
    void ImportSafe();
    void ImportDiary();

    QVariant Field(const QString& name) const;

    OldDatabase old_;
    OldTable manager_, goals_, personal_, public_, userDefined_, hoardbox_;
    QList<qint32> userIDs_;
    qint32 currentID_ = 0;
    int currentRow_ = -1;
    QString currentName_;
    QStringList ratings_;
    std::unique_ptr<clsKestrom> writer_;
};

// The captions of the personal lists, in the order their fields are read,
// and the colours of the three day ratings: shared by the readers.
namespace OldLists {
struct PersonalList {
    const char* field;
    const char* caption;
};
extern const PersonalList kPersonalLists[5];
constexpr qint32 kBelowColor = 255;
constexpr qint32 kAverageColor = 65535;
constexpr qint32 kAboveColor = 65280;
// Whether a personal-list value becomes a list item.
bool ListValueUsed(const QVariant& value);
} // namespace OldLists
