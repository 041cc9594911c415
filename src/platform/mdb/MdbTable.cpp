#include "platform/mdb/MdbTable.h"

#include "platform/mdb/MdbError.h"
#include "platform/mdb/MdbPrivate.h"

#include <cstring>

namespace mdb {

namespace {

constexpr int kOffsetMask = 0x1fff;
constexpr int kMemoOverhead = 12;

enum : int {
    kBool = 1, kByte = 2, kInt = 3, kLong = 4, kMoney = 5, kFloat = 6, kDouble = 7, kDate = 8,
    kBinary = 9, kText = 10, kOle = 11, kMemo = 12, kGuid = 15, kNumeric = 16,
};

// The stored bytes of a long value (memo or OLE) whose 12-byte reference is
// at `ref`; every page it names is checked before it is used.
QByteArray readLongValue(MdbHandle* mdb, const char* ref, int fieldSize, const QString& where)
{
    const quint32 word = jet::get32(ref);
    const quint32 length = word & 0xffffff;
    const quint8 flags = quint8(word >> 24);
    if (flags & 0x80) return QByteArray(ref + kMemoOverhead, fieldSize - kMemoOverhead);
    auto damaged = [&] { return ReadError(QStringLiteral("%1: a long value is damaged").arg(where)); };
    if (flags & 0x40) {
        void* buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb, int(jet::get32(ref + 4)), &buf, &off, &len) != 0) throw damaged();
        off &= kOffsetMask;
        if (off + len > size_t(mdb->fmt->pg_size)) throw damaged();
        return QByteArray(static_cast<const char*>(buf) + off, int(len));
    }
    if (flags != 0) throw damaged();
    QByteArray out;
    out.reserve(int(length));
    quint32 pointer = jet::get32(ref + 4);
    // A chain cannot have more links than the bytes it carries.
    for (quint32 links = 0; pointer && out.size() < qsizetype(length); ++links) {
        if (links > length) throw damaged();
        void* buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb, int(pointer), &buf, &off, &len) != 0 || len < 4) throw damaged();
        off &= kOffsetMask;
        if (off + len > size_t(mdb->fmt->pg_size)) throw damaged();
        const char* row = static_cast<const char*>(buf) + off;
        out.append(row + 4, int(len) - 4);
        pointer = jet::get32(row);
    }
    if (out.size() != qsizetype(length)) throw damaged();
    return out;
}

} // namespace

MdbTable::MdbTable() : d(std::make_unique<Impl>()) {}

MdbTable::~MdbTable()
{
    if (d->def) mdb_free_tabledef(d->def);
}

std::unique_ptr<MdbTable> MdbTable::create(const void* database, void* definition, const QString& name)
{
    std::unique_ptr<MdbTable> table(new MdbTable);
    table->d->db = static_cast<const MdbDatabase::Impl*>(database);
    table->d->def = static_cast<MdbTableDef*>(definition);
    table->d->name = name;
    GPtrArray* columns = mdb_read_columns(table->d->def);
    if (!columns || table->d->def->num_cols > MDB_MAX_COLS)
        throw ReadError(QStringLiteral("Table \"%1\": its columns cannot be read").arg(name));
    for (guint i = 0; i < table->d->def->num_cols; ++i) {
        auto* col = static_cast<::MdbColumn*>(g_ptr_array_index(table->d->def->columns, i));
        table->d->columns.append({QString::fromUtf8(col->name), col->col_type, col->col_size});
    }
    mdb_rewind_table(table->d->def);
    return table;
}

QString MdbTable::name() const { return d->name; }
const QList<ColumnInfo>& MdbTable::columns() const { return d->columns; }

int MdbTable::columnIndex(const QString& name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

qint64 MdbTable::rowCount() const { return d->def->num_rows; }

bool MdbTable::next()
{
    MdbTableDef* t = d->def;
    MdbHandle* mdb = t->entry->mdb;
    if (!mdb_fetch_row(t)) {
        d->row.clear();
        // Pages lost or overwritten show as rows the definition counts but
        // the pages no longer hold.
        if (d->rowsRead != qint64(t->num_rows))
            throw ReadError(QStringLiteral("Table \"%1\" is damaged: %2 of its %3 rows could be read")
                                .arg(d->name).arg(d->rowsRead).arg(t->num_rows));
        return false;
    }
    ++d->rowsRead;
    const QString where = QStringLiteral("Table \"%1\"").arg(d->name);
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0) throw ReadError(where + QStringLiteral(": a row is damaged"));
    start &= kOffsetMask;
    MdbField fields[MDB_MAX_COLS];
    const int count = mdb_crack_row(t, start, size, fields);
    if (count < 0) throw ReadError(where + QStringLiteral(": a row is damaged"));

    const bool jet4 = d->db->header.version == JetVersion::Jet4;
    const int codePage = d->db->header.codePage ? d->db->header.codePage : 1252;
    const int pageSize = int(mdb->fmt->pg_size);
    d->row = QList<QVariant>(d->columns.size());
    for (int i = 0; i < int(t->num_cols); ++i) {
        const MdbField& f = fields[i];
        if (f.colnum < 0 || f.colnum >= d->columns.size()) continue;
        const int type = d->columns.at(f.colnum).typeCode;
        QVariant& out = d->row[f.colnum];
        if (type == kBool) {
            out = !f.is_null;
            continue;
        }
        if (f.is_null) continue;
        if (f.start < 0 || f.siz < 0 || f.start + f.siz > pageSize) throw ReadError(where + QStringLiteral(": a row is damaged"));
        const char* p = reinterpret_cast<const char*>(mdb->pg_buf) + f.start;
        auto need = [&](int bytes) {
            if (f.siz < bytes) throw ReadError(where + QStringLiteral(": a value is damaged"));
        };
        switch (type) {
        case kByte: need(1); out = int(uchar(p[0])); break;
        case kInt: need(2); out = int(qint16(jet::get16(p))); break;
        case kLong: need(4); out = int(qint32(jet::get32(p))); break;
        case kMoney: {
            need(8);
            const qint64 cents = qint64(quint64(jet::get32(p)) | (quint64(jet::get32(p + 4)) << 32));
            out = double(cents) / 10000.0;
            break;
        }
        case kFloat: {
            need(4);
            const quint32 bits = jet::get32(p);
            float v;
            std::memcpy(&v, &bits, 4);
            out = double(v);
            break;
        }
        case kDouble:
        case kDate: need(8); out = jet::getDouble(p); break;
        case kText:
            out = jet4 ? jet::decodeJet4Text(p, f.siz) : jet::decodeCodePage(p, f.siz, codePage);
            break;
        case kMemo:
        case kOle: {
            need(kMemoOverhead);
            const QByteArray ref(p, f.siz); // the page buffer is reused below
            const QByteArray stored = readLongValue(mdb, ref.constData(), f.siz, where);
            if (type == kOle) out = stored;
            else out = jet4 ? jet::decodeJet4Text(stored.constData(), int(stored.size()))
                            : jet::decodeCodePage(stored.constData(), int(stored.size()), codePage);
            break;
        }
        default: out = QByteArray(p, f.siz); break;
        }
    }
    return true;
}

QVariant MdbTable::value(int column) const
{
    return column >= 0 && column < d->row.size() ? d->row.at(column) : QVariant();
}

QVariant MdbTable::value(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0) throw ReadError(QStringLiteral("Table \"%1\" has no column \"%2\"").arg(d->name, column));
    return value(i);
}

const QList<QVariant>& MdbTable::row() const { return d->row; }

} // namespace mdb
