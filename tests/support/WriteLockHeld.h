#pragma once

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"

#include <optional>

// Another connection to the program's database holds its write lock, as a
// long write of another copy does (an export, a backup, another account's
// save), until released or gone: every write of the program waits out its
// busy time and fails.
class WriteLockHeld {
public:
    WriteLockHeld()
        : WriteLockHeld(gDBC->Database()->path(), db::passwordFromConnect(clsProgramInfo().DatabasePassword()))
    {
    }
    // The same on another database file (the shared quotes.dat).
    WriteLockHeld(const QString& path, const QString& password)
    {
        other_.open(path, password);
        holding_.emplace(other_, db::Transaction::Lock::Immediate);
    }
    // The other connection's write ends, having written nothing.
    void Release() { holding_.reset(); }

private:
    db::Database other_;
    std::optional<db::Transaction> holding_;
};
