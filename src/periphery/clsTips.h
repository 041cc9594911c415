#pragma once

#include "periphery/clsQuotesStore.h"

// The welcome page's tips: the table TIPS of quotes.dat (id, tip). A store
// that cannot be opened is reported to the user and gives empty results.
class clsTips : public clsQuotesStore {
public:
    clsTips();

    // A tip drawn at random; "" when there is none.
    QString GetTip();
    // The updatable recordset over all tips; it stays open while this object
    // lives. nullptr when the store cannot be opened.
    db::Recordset* GetAllTips();
    // Adds the text without surrounding blanks; returns it unchanged.
    QString AddTip(const QString& text);

private:
    bool GetData();
    std::optional<qint32> GetRandomTip();
};
