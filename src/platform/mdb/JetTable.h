#pragma once

#include "platform/mdb/JetFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The writer's model of one table and the bytes of its pages.
namespace mdb::jet {

struct ColumnDef {
    QString name;
    quint8 type = TText;
    int size = 0;        // Text: characters
    int length = 0;      // bytes in the table definition
    bool fixed = false;
    int fixedOffset = 0; // within the fixed area
    int varIndex = 0;    // among the variable columns
};

// A data page (or long-value page) being filled from its end.
struct PageBuilder {
    PageBuilder(const Format& f, quint32 owner, bool longValues);
    int rows = 0;
    int used = 0; // bytes taken by rows
    QByteArray bytes;
    int freeSpace() const;
    bool fits(int rowLength, int maxRows) const { return rows < maxRows && freeSpace() >= rowLength + 2; }
    int add(const QByteArray& row); // the row's index on the page
    const Format* f;
};

struct Table {
    QString name;
    bool system = false;
    quint32 id = 0;       // catalog Id (the definition page for tables)
    quint32 tdefPage = 0;
    std::vector<ColumnDef> columns;
    int varCount = 0;
    int fixedSize = 0;
    qint64 rows = 0;
    std::vector<quint32> pages; // data pages, in order
    std::unique_ptr<PageBuilder> current;
};

// Lays out a table's columns (offsets, lengths); false with a reason when
// they break a rule.
bool layoutColumns(const Format& f, Table& table, QString* error);

// The bytes of one row for `values`; long memos are handed to `storeLong`
// (stored bytes in, the 12-byte reference out). Throws JetError.
using LongStore = std::function<QByteArray(const QByteArray& stored)>;
QByteArray buildRow(const Format& f, int codePage, const Table& table, const QList<QVariant>& values,
                    qint64 rowNumber, const LongStore& storeLong);

// The table definition page.
QByteArray buildTableDefinition(const Format& f, int codePage, const Table& table, quint32 usedMap,
                                quint32 freeMap);

// Name rules shared by tables and columns; empty when fine.
QString nameProblem(const QString& name);

} // namespace mdb::jet
