#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The logged-in account's own short texts (table USER_DEFINED_STRINGS),
// offered by the editors for insertion. Each user makes one for the work at
// hand; it keeps the account's rows open while it lives.
class clsUserDefinedStrings {
public:
    clsUserDefinedStrings();
    ~clsUserDefinedStrings();
    clsUserDefinedStrings(const clsUserDefinedStrings&) = delete;
    clsUserDefinedStrings& operator=(const clsUserDefinedStrings&) = delete;

    // All the account's strings in the table's order, or nothing (not an
    // empty list) when it has none.
    std::optional<QStringList> PopulateUDSArray();
    // Adds a string for the account; a failure reaches the caller, with
    // nothing added.
    void AddString(const QString& text);
    // Deletes the account's row with that text (matched without case), after
    // a confirmation when the account asks for one. True when a row went;
    // false when the user declined or no row has the text. A failure
    // reaches the caller.
    bool RemoveString(const QString& text);
    // As RemoveString, but a failure is shown to the user (false then).
    bool DeleteString(const QString& text);

private:
    void GetData();
    void CountRows();

    std::unique_ptr<db::Recordset> rs_;
    bool loaded_ = false;
    long rowCount_ = 0;
};
