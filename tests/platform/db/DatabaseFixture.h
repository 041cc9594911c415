/*
 * SetUp opens the file and fills it before the test body runs, so tests can count on PersonID 1 to
 * 3 in insertion order and on names that are unique whatever their case. They work on it through
 * open and database_, and use errorNumberOf to turn a thrown db::Error into a number they can
 * compare.
 */
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small keyed database of people and their log-ins, made for each test.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        file_ = temp_.path() + QStringLiteral("/test.dat");
        database_.open(file_, QStringLiteral("k3y"), db::Database::OpenMode::CreateIfMissing);
        database_.executeScript(QStringLiteral(R"(
            CREATE TABLE People (
                PersonID INTEGER PRIMARY KEY AUTOINCREMENT,
                Name TEXT COLLATE NOCASE,
                Note TEXT COLLATE NOCASE,
                Age INTEGER,
                Active BOOLEAN DEFAULT 0,
                Born DATETEXT,
                Colour INTEGER DEFAULT -2147483643);
            CREATE UNIQUE INDEX ix_People_Name ON People (Name);
            CREATE TABLE Visits (PersonID INTEGER, LastVisit DATETEXT, Failed BOOLEAN DEFAULT 0);
            INSERT INTO People (Name, Note, Age, Active, Born) VALUES ('Ada', '', 36, 1, '1815-12-10 00:00:00');
            INSERT INTO People (Name, Note, Age, Active, Born) VALUES ('Blaise', NULL, 39, 0, NULL);
            INSERT INTO People (Name, Note, Age) VALUES ('Carl', 'math', 77);
            INSERT INTO Visits VALUES (1, '2026-01-02 10:00:00', 0);
            INSERT INTO Visits VALUES (2, NULL, 1);
        )"));
    }

    std::unique_ptr<db::Recordset> open(const QString& sql, db::RecordsetKind kind = db::RecordsetKind::Dynaset,
                                        const db::Params& params = {})
    {
        return database_.openRecordset(sql, kind, params);
    }

    // Gives 0 when f throws nothing, so a call that should fail but succeeds shows up as a
    // mismatch. Exceptions other than db::Error pass through.
    template <typename F>
    static long errorNumberOf(F&& f)
    {
        try {
            f();
        } catch (const db::Error& e) {
            return e.number();
        }
        return 0;
    }

    // Declared before database_, so the connection is destroyed first and the directory is removed
    // after it.
    QTemporaryDir temp_;
    QString file_;
    db::Database database_;
};
