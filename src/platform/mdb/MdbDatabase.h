#pragma once

#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbError.h"
#include "platform/mdb/MdbTable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mdb {

// An Access-format database (Jet 3 or Jet 4) opened for reading.
//
// The header is checked before anything else touches the file, so a file
// of another kind, or one cut short, gives a ReadError rather than a crash.
// Pages past the header are trusted to libmdb; a file damaged inside can
// still bring the process down, so callers reading files of unknown origin
// do it in a child process. Tables opened from it must be released before it.
class MdbDatabase {
public:
    static std::unique_ptr<MdbDatabase> open(const QString& path);
    ~MdbDatabase();
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    JetVersion version() const;
    // The code page Jet 3 text is kept in (1252 for Jet 4 files).
    int codePage() const;
    // The database password kept in the header; empty for none.
    QString password() const;

    // The user tables, in catalog order; system tables are left out.
    QStringList tables() const;
    // The catalog's spelling of `name`, found without case; empty if none.
    QString findTable(const QString& name) const;
    // Opens a table found by name without case; ReadError when missing.
    std::unique_ptr<MdbTable> table(const QString& name) const;

private:
    MdbDatabase();
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class MdbTable;
};

} // namespace mdb
