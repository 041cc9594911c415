/*
 * Readies the program's database for import tests and gives them short ways to run a reader and
 * look at what it stored. SetUp builds the base folder first and then switches the global import
 * mode on; a test writes an old file at oldFile(), hands a reader to run(), and queries the result
 * through the same connection the import used.
 */
#pragma once

#include "OldFiles.h"
#include "support/AccountFixture.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/ImportReader.h"
#include "importtool/OldFileCheck.h"
#include "importtool/modTools.h"
#include "platform/db/Database.h"

#include <QDir>

// A laid-out program folder with the connection in the import tool's mode.
class ImportFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ImportMode::on = true;
        ImportMode::currentFunction.clear();
        CurrentUserID = 0;
        OldFileCheck::instance().setProgram(QStringLiteral(QUILLORY_PLUMEIMPORT));
    }
    void TearDown() override
    {
        // The mode is a global, so it goes off before the base class tears down and does not carry
        // over into the next test.
        ImportMode::on = false;
        AccountFixture::TearDown();
    }

    QString oldFile(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }

    ImportOutcome run(ImportReader& reader, const QString& path)
    {
        reader.msDatabase = path;
        reader.ImportData();
        return reader.Outcome();
    }

    db::Database& quilry() { return *gDBC->Database(); }
    // Takes a query for one number, not only COUNT(*): tests also read flags and sums through it.
    qint64 count(const QString& sql, const db::Params& params = {})
    {
        return quilry().scalar(sql, params).toLong();
    }
    db::Value value(const QString& sql, const db::Params& params = {}) { return quilry().scalar(sql, params); }
    // The account made for an old user, 0 when there is none.
    qint32 accountOf(const QString& name)
    {
        const db::Value id = value(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = ?"), {name});
        return id.isNull() ? 0 : static_cast<qint32>(id.toLong());
    }
    qint64 accounts() { return count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserID <> 999")); }
    bool binFolder(qint32 id) const { return QDir(path(QStringLiteral("Bin/%1").arg(id))).exists(); }
    // Folders under Bin other than the default one.
    int accountFolders() const
    {
        // One is taken off for the default folder, so three folders under Bin give 2.
        return static_cast<int>(QDir(path(QStringLiteral("Bin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) - 1;
    }
};
