/*
 * Turns a table model and its values into the bytes of Access pages, without touching a file.
 * layoutColumns must come first: it gives each column its place in the fixed area or among the
 * variable parts, and buildRow and buildTableDefinition rely on those places. buildRow makes one
 * row, passing values that do not stay in it to the storeLong callback; PageBuilder packs finished
 * rows into a page. rowLength is the shared measure, used to reject a row, to choose what stays
 * inline and to size the buffer. Bad values end in a JetError, while layoutColumns returns false
 * with a reason.
 */
#include "platform/mdb/JetTable.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mdb::jet {

// A long-value page carries the mark LVAL in the field where a data page names its owner, so
// `owner` is ignored when longValues is set.
PageBuilder::PageBuilder(const Format& fmt, quint32 owner, bool longValues)
    : bytes(fmt.pageSize, '\0'), f(&fmt)
{
    char* p = bytes.data();
    p[0] = 0x01;
    p[1] = 0x01;
    if (longValues) std::memcpy(p + 4, "LVAL", 4);
    else put32(p + 4, owner);
    put16(p + 2, quint16(freeSpace()));
}

// The gap between the offset entries, two bytes a row, and the rows at the end. fits() asks for
// two bytes more than the row because a new row also needs its entry.
int PageBuilder::freeSpace() const
{
    return f->pageSize - f->dataHeader - 2 * rows - used;
}

// The caller must ask fits() first: nothing here stops a row from running into the offset entries.
// On a 4096-byte page a first row of 100 bytes lands at 3996 and a second of 50 at 3946.
int PageBuilder::add(const QByteArray& row)
{
    const int offset = f->pageSize - used - int(row.size());
    std::memcpy(bytes.data() + offset, row.constData(), row.size());
    put16(bytes.data() + f->dataHeader + 2 * rows, quint16(offset));
    used += int(row.size());
    ++rows;
    // Count and free space are rewritten after each row, so the page can be written out at any
    // moment without a closing step.
    put16(bytes.data() + f->rowCountOffset, quint16(rows));
    put16(bytes.data() + 2, quint16(freeSpace()));
    return rows - 1;
}

// The first broken rule is the one reported. Sizes count UTF-16 units. The limit of 64 also keeps
// a Jet 3 name within the single length byte of the table definition.
QString nameProblem(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("the name is empty");
    if (name.size() > 64) return QStringLiteral("the name is longer than 64 characters");
    if (name.startsWith(QLatin1Char(' '))) return QStringLiteral("the name starts with a blank");
    for (const QChar c : name) {
        if (c.unicode() < 0x20) return QStringLiteral("the name holds a control character");
        if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            return QStringLiteral("the name holds \"%1\"").arg(c);
    }
    return {};
}

namespace {

// 0 marks a variable-length type, which is how layoutColumns tells the two kinds apart. TBool
// answers 1 to count as fixed, though it takes no room in the fixed area.
int fixedLength(quint8 type)
{
    switch (type) {
    case TBool: return 1;
    case TByte: return 1;
    case TInt: return 2;
    case TLong: return 4;
    case TDouble:
    case TDate: return 8;
    default: return 0;
    }
}

// One bit a column, rounded up: 8 columns need 1 byte, 9 need 2.
int maskBytes(int columns) { return (columns + 7) / 8; }

// The length of a row whose variable parts take `varBytes` in all.
int rowLength(const Format& f, const Table& t, int varBytes)
{
    const int n = int(t.columns.size());
    if (f.jet4) {
        // A Long and a Text of 6 stored bytes: column count 2, data 4 and 6, mask 1 make 13. The
        // end offset, one start offset and the variable count add 6, so the row takes 19.
        int length = 2 + t.fixedSize + varBytes + maskBytes(n);
        if (t.varCount > 0) length += 2 + 2 * t.varCount + 2;
        return length;
    }
    int base = 1 + t.fixedSize + varBytes + maskBytes(n);
    if (t.varCount == 0) return base;
    base += 1 + t.varCount + 1;
    // Jet 3 offsets are single bytes, so longer rows need jump bytes, and these lengthen the row
    // themselves. Hence the loop to a stable count: a base of 512 starts with 1 jump, (512 + 1 -
    // 1) / 256 gives 2, which holds, and the row takes 514.
    int jumps = (base - 1) / 256;
    while ((base + jumps - 1) / 256 != jumps) jumps = (base + jumps - 1) / 256;
    return base + jumps;
}

// `row` counts from 0 and is shown from 1. As this never returns, dateValue can end on a call to
// it.
[[noreturn]] void fail(const Table& t, const ColumnDef& c, qint64 row, const QString& what)
{
    throw JetError(QStringLiteral("Table \"%1\", column \"%2\", row %3: %4").arg(t.name, c.name).arg(row + 1).arg(what));
}

// The low 24 bits of the first word hold the length, the top 8 the flags. 300 bytes with flag 0x80
// give 0x8000012C, stored as 2C 01 00 80. The last four bytes stay 0.
QByteArray memoReference(quint32 length, quint8 flags, quint32 pointer)
{
    QByteArray ref(12, '\0');
    put32(ref.data(), (length & 0xffffff) | (quint32(flags) << 24));
    put32(ref.data() + 4, pointer);
    return ref;
}

QByteArray storedText(const Format& f, int codePage, const Table& t, const ColumnDef& c, qint64 row,
                      const QString& text, bool mayCompress)
{
    // Jet 4 ignores the code page. In Jet 3 one character without a byte rejects the whole value,
    // and the message names it in hexadecimal, such as U+0416 in code page 1252.
    if (f.jet4) return encodeJet4Text(text, mayCompress);
    QChar bad;
    const auto bytes = encodeCodePage(text, codePage, &bad);
    if (!bytes)
        fail(t, c, row, QStringLiteral("U+%1 has no character in code page %2")
                            .arg(bad.unicode(), 4, 16, QLatin1Char('0')).arg(codePage));
    return *bytes;
}

double dateValue(const Table& t, const ColumnDef& c, qint64 row, const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return toJetDate(v.toDateTime());
    case QMetaType::QDate: return toJetDate(v.toDate().startOfDay());
    // A bare time is a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25. Plain numbers are
    // taken as day values already; text is refused, not parsed.
    case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toDouble();
    default: break;
    }
    fail(t, c, row, QStringLiteral("a %1 is not a date").arg(QString::fromLatin1(v.typeName())));
}

// Writes at the offset layoutColumns set aside. Ranges are tested on the 64-bit value before
// narrowing, so 40000 in a TInt is an error instead of a wrapped negative number. TBool does not
// come here, as buildRow keeps it in the mask.
void putFixed(const Table& t, const ColumnDef& c, qint64 row, const QVariant& v, char* p)
{
    bool ok = false;
    switch (c.type) {
    case TByte: {
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < 0 || n > 255) fail(t, c, row, QStringLiteral("\"%1\" is not a byte (0 to 255)").arg(v.toString()));
        p[0] = char(n);
        return;
    }
    case TInt: {
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < -32768 || n > 32767) fail(t, c, row, QStringLiteral("\"%1\" is not an integer (-32768 to 32767)").arg(v.toString()));
        // Low byte first in two's complement: -2 becomes 0xFFFE, stored as FE FF.
        put16(p, quint16(qint16(n)));
        return;
    }
    case TLong: {
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            fail(t, c, row, QStringLiteral("\"%1\" is not a long integer").arg(v.toString()));
        put32(p, quint32(qint32(n)));
        return;
    }
    case TDouble: {
        const double d = v.toDouble(&ok);
        // Infinity and NaN convert without an error, so they need a test of their own.
        if (!ok || !std::isfinite(d)) fail(t, c, row, QStringLiteral("\"%1\" is not a number").arg(v.toString()));
        putDouble(p, d);
        return;
    }
    case TDate:
        putDouble(p, dateValue(t, c, row, v));
        return;
    default: return;
    }
}

} // namespace

// Fixed columns get running byte offsets, the others a running index. Long, Yes/No and Int get
// offsets 0, 4 and 4 with a fixedSize of 6. After false the columns may be half laid out, so the
// table must not be used.
bool layoutColumns(const Format& f, Table& t, QString* error)
{
    // 255 is also the most that the one-byte column count of a Jet 3 row can hold.
    if (t.columns.empty() || t.columns.size() > 255) {
        *error = QStringLiteral("a table needs 1 to 255 columns");
        return false;
    }
    int fixed = 0;
    int var = 0;
    for (ColumnDef& c : t.columns) {
        c.fixed = fixedLength(c.type) > 0;
        if (c.fixed) {
            c.fixedOffset = fixed;
            c.length = fixedLength(c.type);
            if (c.type != TBool) fixed += c.length; // a Yes/No lives in the null mask
        } else {
            c.varIndex = var++;
            if (c.type == TText) {
                if (c.size < 1 || c.size > 255) {
                    *error = QStringLiteral("column \"%1\": a text size must be 1 to 255").arg(c.name);
                    return false;
                }
                c.length = f.jet4 ? 2 * c.size : c.size;
            } else {
                c.length = 0;
            }
        }
    }
    t.fixedSize = fixed;
    t.varCount = var;
    return true;
}

// Values match columns by position: missing ones at the end become Null, surplus ones are an
// error. The loop converts every value before the first storeLong call, so one it rejects leaves
// no long-value data behind.
QByteArray buildRow(const Format& f, int codePage, const Table& t, const QList<QVariant>& values, qint64 rowNumber,
                    const LongStore& storeLong)
{
    const int n = int(t.columns.size());
    if (values.size() > n)
        throw JetError(QStringLiteral("Table \"%1\", row %2: %3 values for %4 columns")
                           .arg(t.name).arg(rowNumber + 1).arg(values.size()).arg(n));
    QByteArray fixedArea(t.fixedSize, '\0');
    std::vector<QByteArray> var(t.varCount);
    std::vector<bool> present(n, false);
    struct Long {
        int varIndex;
        QByteArray stored;
    };
    std::vector<Long> longs;

    for (int i = 0; i < n; ++i) {
        const ColumnDef& c = t.columns[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        // An invalid date is a missing one: Null, like an empty QVariant.
        const bool invalidDate = (v.metaType().id() == QMetaType::QDateTime && !v.toDateTime().isValid())
            || (v.metaType().id() == QMetaType::QDate && !v.toDate().isValid());
        // A null QString counts as empty text, not as Null, so its present bit is still set.
        const bool isNull = (v.isNull() && v.metaType().id() != QMetaType::QString) || invalidDate;
        if (c.type == TBool) {
            // For Yes/No the mask bit is the value itself, so Null and false are stored alike.
            present[i] = !isNull && v.toBool();
            continue;
        }
        if (isNull) continue;
        present[i] = true;
        if (c.fixed) {
            putFixed(t, c, rowNumber, v, fixedArea.data() + c.fixedOffset);
            continue;
        }
        if (c.type == TText) {
            const QString s = v.toString();
            if (s.size() > c.size)
                fail(t, c, rowNumber, QStringLiteral("%1 characters do not fit a column of %2").arg(s.size()).arg(c.size));
            var[c.varIndex] = storedText(f, codePage, t, c, rowNumber, s, true);
        } else if (c.type == TMemo) {
            const QString s = v.toString();
            // Only memos of up to 1024 characters may be kept compressed.
            longs.push_back({c.varIndex, storedText(f, codePage, t, c, rowNumber, s, s.size() <= 1024)});
            // A long value costs at least its 12-byte reference, so the size check below counts
            // that much from the start.
            var[c.varIndex] = QByteArray(12, '\0');
        } else {
            const QByteArray bytes = v.toByteArray();
            longs.push_back({c.varIndex, bytes});
            var[c.varIndex] = QByteArray(12, '\0');
        }
    }

    // Each long value is counted here at its smallest. A row too long even so cannot be saved by
    // moving memos out.
    int varBytes = 0;
    for (const QByteArray& b : var) varBytes += int(b.size());
    if (rowLength(f, t, varBytes) > f.maxRow())
        throw JetError(QStringLiteral("Table \"%1\", row %2: the row is longer than a page holds")
                           .arg(t.name).arg(rowNumber + 1));
    // Short memos stay in the row while it fits its page; the rest go to
    // long-value pages.
    std::sort(longs.begin(), longs.end(), [](const Long& a, const Long& b) { return a.stored.size() < b.stored.size(); });
    // Smallest first keeps the most memos inside: with 100 bytes left, sizes 30 and 60 stay and 80
    // goes out. varIndex leads back to the column, since the sort has lost the column order.
    for (const Long& l : longs) {
        const int length = int(l.stored.size());
        if (length <= f.inlineMemoMax && rowLength(f, t, varBytes + length) <= f.maxRow()) {
            var[l.varIndex] = memoReference(quint32(length), 0x80, 0) + l.stored;
            // Only the data is added; the 12 reference bytes are already in varBytes.
            varBytes += length;
        } else {
            var[l.varIndex] = storeLong(l.stored);
        }
    }

    const int length = rowLength(f, t, varBytes);
    QByteArray row(length, '\0');
    char* p = row.data();
    int pos = 0;
    if (f.jet4) {
        put16(p, quint16(n));
        pos = 2;
    } else {
        p[0] = char(n);
        pos = 1;
    }
    std::memcpy(p + pos, fixedArea.constData(), fixedArea.size());
    pos += int(fixedArea.size());
    std::vector<int> offsets(t.varCount + 1);
    for (int i = 0; i < t.varCount; ++i) {
        // A Null leaves an empty part whose offset equals the next one, so the mask has to tell it
        // from a present but empty value.
        offsets[i] = pos;
        std::memcpy(p + pos, var[i].constData(), var[i].size());
        pos += int(var[i].size());
    }
    offsets[t.varCount] = pos; // end of the data
    const int mask = maskBytes(n);
    if (t.varCount > 0) {
        if (f.jet4) {
            // Stored last to first, led by the end of the data. With a Long and 6 bytes of Text
            // the text starts at 6 and ends at 12, so 12, 6 and then the count 1 are written.
            for (int i = t.varCount; i >= 0; --i, pos += 2) put16(p + pos, quint16(offsets[i]));
            put16(p + pos, quint16(t.varCount));
            pos += 2;
        } else {
            // Only the low byte of each offset is kept and the jump entries make up for the rest.
            // Offsets 5, 300 and 310 are written as 54, 44, 5, and the one jump entry holds 1, the
            // index of 300.
            for (int i = t.varCount; i >= 0; --i) p[pos++] = char(offsets[i] & 0xff);
            // rowLength has settled the number of jumps; it is what remains beside the count byte
            // and the mask.
            const int jumps = length - pos - 1 - mask;
            // Entry k names the first offset at or past (k + 1) * 256; one
            // past the data's end is unused (0xff).
            for (int k = jumps - 1; k >= 0; --k) {
                int first = 0xff;
                for (int i = 0; i <= t.varCount; ++i) {
                    if (offsets[i] >= (k + 1) * 256) {
                        first = i;
                        break;
                    }
                }
                p[pos++] = char(first);
            }
            p[pos++] = char(t.varCount);
        }
    }
    // Column 10 is bit 2 of the second mask byte. The buffer starts zeroed, so columns passed over
    // read as Null, or as false for Yes/No.
    for (int i = 0; i < n; ++i)
        if (present[i]) p[pos + i / 8] = char(p[pos + i / 8] | (1 << (i % 8)));
    pos += mask;
    Q_ASSERT(pos == length);
    return row;
}

// The size depends on the columns and their names alone, because the row count and map pointers
// have fixed widths. JetWriter::addTable relies on this when it makes a trial call with both
// pointers 0.
QByteArray buildTableDefinition(const Format& f, int codePage, const Table& t, quint32 usedMap, quint32 freeMap)
{
    QByteArray page(f.pageSize, '\0');
    QByteArray body;
    auto add8 = [&](int v) { body.append(char(v)); };
    auto add16 = [&](int v) { char b[2]; put16(b, quint16(v)); body.append(b, 2); };
    auto add32 = [&](quint32 v) { char b[4]; put32(b, v); body.append(b, 4); };
    const int n = int(t.columns.size());
    const quint8 tableType = t.system ? 0x53 : 0x4e;
    // The field has 32 bits, so a larger count stops at the maximum and does not wrap.
    const quint32 rows = quint32(std::min<qint64>(t.rows, std::numeric_limits<quint32>::max()));

    add32(0); // length, set below
    if (f.jet4) {
        add32(0);
        add32(rows);
        add32(0);  // next autonumber
        add8(1);   // autonumber flag
        add8(0); add8(0); add8(0);
        add32(0);
        add32(0); add32(0);
    } else {
        add32(rows);
        add32(0);
    }
    add8(tableType);
    add16(n); // max columns
    add16(t.varCount);
    add16(n);
    add32(0); // logical indexes
    add32(0); // index entries
    add32(usedMap);
    add32(freeMap);
    for (int i = 0; i < n; ++i) {
        const ColumnDef& c = t.columns[i];
        const bool textual = c.type == TText || c.type == TMemo;
        quint8 flags = c.fixed ? 0x03 : 0x02;
        add8(c.type);
        if (f.jet4) add32(0);
        add16(i);
        add16(c.fixed ? 0 : c.varIndex);
        add16(i);
        if (f.jet4) {
            add16(textual ? GeneralSortOrder : 0);
            add16(0);
            add8(flags);
            add8(textual ? 0x01 : 0x00); // compressed text allowed
            add32(0);
        } else {
            add16(textual ? GeneralSortOrder : 0);
            add16(textual ? codePage : 0);
            add16(0);
            add8(flags);
        }
        add16(c.fixed ? c.fixedOffset : 0);
        add16(c.length);
    }
    for (const ColumnDef& c : t.columns) {
        if (f.jet4) {
            const QByteArray name = encodeJet4Text(c.name, false);
            add16(int(name.size()));
            body.append(name);
        } else {
            const QByteArray name = encodeCodePage(c.name, codePage).value_or(QByteArray());
            add8(int(name.size()));
            body.append(name);
        }
    }
    add16(0xffff);
    if (8 + body.size() > f.pageSize)
        throw JetError(QStringLiteral("Table \"%1\": its columns do not fit one definition page").arg(t.name));
    // The length takes in the whole body, these four bytes included, but not the 8-byte page
    // header.
    put32(body.data(), quint32(body.size()));
    char* p = page.data();
    p[0] = 0x02;
    p[1] = 0x01;
    if (f.jet4) put16(p + 2, quint16(f.pageSize - 8 - body.size() - 8));
    else std::memcpy(p + 2, "VC", 2);
    put32(p + 4, 0);
    std::memcpy(p + 8, body.constData(), body.size());
    return page;
}

} // namespace mdb::jet
