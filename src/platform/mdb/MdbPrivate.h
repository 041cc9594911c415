#pragma once

#include "platform/mdb/JetFormat.h"
#include "platform/mdb/MdbDatabase.h"

#include <mdbtools.h>

// What the reader's classes share about an open file.
namespace mdb {

struct MdbDatabase::Impl {
    MdbHandle* handle = nullptr;
    jet::HeaderInfo header;
    QString path;
    QStringList tables;
    QList<MdbCatalogEntry*> entries; // owned by the handle's catalog
};

struct MdbTable::Impl {
    const MdbDatabase::Impl* db = nullptr;
    MdbTableDef* def = nullptr;
    QString name;
    QList<ColumnInfo> columns;
    QList<QVariant> row;
    qint64 rowsRead = 0;
};

} // namespace mdb
