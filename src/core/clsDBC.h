#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

// The program's one connection to quilry.dat. Query failures are logged
// silently and give an empty result; callers test for it.
class clsDBC {
public:
    clsDBC();
    ~clsDBC();

    // The open database, or nullptr when the connection failed.
    db::Database* Database() const;
    bool ConnectIs() const;
    void Connect();
    // True when Connect left a database that is there unopened on purpose
    // (see DatabaseAtStart) and told the user why.
    bool Refused() const { return refused_; }

    void ExecuteActionQuery(const QString& psSQL, const db::Params& params = {});
    // A dynaset when pbReadOnly is false, else a snapshot; nullptr on failure.
    std::unique_ptr<db::Recordset> ExecuteQuery(const QString& psSQL, bool pbReadOnly, const db::Params& params = {});

private:
    void CloseDatabase();
    std::unique_ptr<db::Database> database_;
    bool refused_ = false;
};

// The program's open database; throws error 1 when it is not connected.
db::Database& ConnectedDatabase();
