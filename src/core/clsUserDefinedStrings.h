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
    // false when the user declined or no row has the text. A failure is
    // shown to the user (false then).
    bool DeleteString(const QString& text);
    // An edit: the row of `oldText` gives way to one of `newText`, both in
    // one transaction, so that a failure of either leaves the stored strings
    // as they were. The delete is confirmed first when the account asks for
    // it; declined, the old string stays and the new one is added as well. A
    // failure reaches the caller.
    void ReplaceString(const QString& oldText, const QString& newText);

private:
    void GetData();
    void CountRows();
    // False when the account asks to confirm deletes and the user declines.
    static bool DeleteConfirmed();
    // Deletes the row with that text; false when no row has it. A failure
    // reaches the caller.
    bool RemoveRow(const QString& text);

    std::unique_ptr<db::Recordset> rs_;
    bool loaded_ = false;
    long rowCount_ = 0;
};
