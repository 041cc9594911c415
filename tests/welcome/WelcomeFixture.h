#pragma once

#include "core/Globals.h"
#include "periphery/clsQuotesStore.h"
#include "core/clsDBC.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/AccountFixture.h"

#include <QFile>
#include <utility>
#include <vector>

// A laid-out program folder with its quotes.dat, connected, with tools to
// give the quotes and tips tables exactly the rows a test needs.
class WelcomeFixture : public AccountFixture {
protected:
    void TearDown() override
    {
        clsQuotesStore::ClockSeed();
        AccountFixture::TearDown();
    }

    // Replaces a table's rows by (id, text) pairs.
    void setRows(const QString& table, const std::vector<std::pair<int, QString>>& rows)
    {
        const bool quotes = table == QLatin1String("Quotes");
        db::Database quotesDat;
        quotesDat.open(path(QStringLiteral("quotes.dat")), QString());
        quotesDat.execute(QStringLiteral("DELETE FROM ") + table);
        for (const auto& [id, text] : rows)
            quotesDat.execute(quotes ? QStringLiteral("INSERT INTO Quotes (id, message) VALUES (?, ?)")
                                     : QStringLiteral("INSERT INTO TIPS (id, tip) VALUES (?, ?)"),
                              {id, text});
    }

    // The texts of a table in id order.
    std::vector<QString> texts(const QString& table)
    {
        const bool quotes = table == QLatin1String("Quotes");
        db::Database quotesDat;
        quotesDat.open(path(QStringLiteral("quotes.dat")), QString());
        auto rs = quotesDat.openRecordset(quotes ? QStringLiteral("SELECT message FROM Quotes ORDER BY id")
                                                 : QStringLiteral("SELECT tip FROM TIPS ORDER BY id"),
                                          db::RecordsetKind::Snapshot);
        std::vector<QString> result;
        for (; !rs->IsEOF(); rs->MoveNext()) result.push_back(rs->Fields(0).asText());
        return result;
    }

    void removeQuotesFile() { ASSERT_TRUE(QFile::remove(path(QStringLiteral("quotes.dat")))); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
};
