#pragma once

#include "periphery/clsQuotesStore.h"

// The welcome page's quotes: the table Quotes of quotes.dat (message, id).
// Failures are reported through the error reporter; a store that cannot be
// opened gives empty results.
class clsQuotes : public clsQuotesStore {
public:
    clsQuotes();

    // A quote drawn at random; "" when there is none.
    QString GetQuote();
    // The updatable recordset over all quotes; it stays open while this
    // object lives. nullptr when the store cannot be opened.
    db::Recordset* GetAllQuotes();
    // Adds the text without surrounding blanks; returns it unchanged.
    QString AddQuote(const QString& text);
    // Deletes, for good, the first quote whose text equals `text` (compared
    // as the database compares, without case); nothing when none does.
    void DeleteQuote(const QString& text);

private:
    bool GetData();
    std::optional<qint32> GetRandomQuote();
};
