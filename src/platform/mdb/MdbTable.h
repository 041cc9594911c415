#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace mdb {

struct ColumnInfo {
    QString name;
    int typeCode = 0; // the file's column type (1 Yes/No … 12 Memo)
    int size = 0;     // bytes as the table definition gives them
};

// Rows of one table, read front to back.
//
// Values: Null is an invalid QVariant; Text and Memo a QString (a memo read
// whole at any length); Yes/No bool; Byte, Integer and Long int; Single and
// Double double; Currency double; Date/Time the Jet day number as double
// (days since 30 December 1899, see fromJetDate); OLE and binary QByteArray.
class MdbTable {
public:
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    QString name() const;
    const QList<ColumnInfo>& columns() const;
    // The column's position found without case; -1 if none.
    int columnIndex(const QString& name) const;
    // The row count the table definition states.
    qint64 rowCount() const;

    // Moves to the next row; false after the last. Throws ReadError when a
    // row or long value is damaged, or when fewer rows were found than the
    // table definition counts.
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    const QList<QVariant>& row() const;

private:
    friend class MdbDatabase;
    MdbTable();
    static std::unique_ptr<MdbTable> create(const void* database, void* definition, const QString& name);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mdb
