/*
 * Turns the current row of an IORows into the text of one export record, either a quoted
 * comma-separated line or a block of XML elements. Both builders walk the fields from 0 and take
 * each value from ValueText, so a missing value reads NULL in either format. Nothing here moves
 * the rows: the caller steps them between calls, and reading a field past the end throws.
 */
#include "exchange/clsIORecords.h"

#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "exchange/clsIOText.h"

#include "core/modDeclarationsText.h"

#include <algorithm>

namespace clsIORecords {

QString ValueText(const IORows& rows, int field)
{
    const TextKind kind = rows.Kind(field);
    // A rich text stored in ASCII is its own code-page bytes: it goes to
    // the reader as stored, without a round trip through a text.
    const QByteArrayView stored = rows.StoredText(field);
    // One byte of 0x80 or above sends the text down the general path below. So does a reader set
    // on the rows, since StoredText is then empty.
    if (kind == TextKind::Rich && stored.startsWith("{\\rtf") &&
        std::none_of(stored.begin(), stored.end(), [](char c) { return c & 0x80; })) {
        // The bytes are wrapped, not copied; they stay valid only until the rows move.
        const QString plain = modDeclarations::StripAnsiRTF(QByteArray::fromRawData(stored.data(), stored.size()));
        return plain.isEmpty() ? QStringLiteral("NULL") : plain;
    }
    const db::Value value = rows.Fields(field);
    if (value.isNull()) return QStringLiteral("NULL");
    const QString text = value.asText();
    if (text.isEmpty()) return QStringLiteral("NULL");
    const QString plain = clsIOText::PlainOf(text, kind);
    return plain.isEmpty() ? QStringLiteral("NULL") : plain;
}

QString DelimitedLine(const IORows& rows)
{
    // Appended in place: the values are whole entries.
    QString line;
    for (int field = 0; field < rows.FieldCount(); ++field) {
        if (field > 0) line += QLatin1Char(',');
        line += QLatin1Char('"');
        const QString value = ValueText(rows, field);
        // The value a"b comes out as "a""b"; the copy is needed because replace changes its string
        // in place.
        if (value.contains(QLatin1Char('"'))) line += QString(value).replace(QLatin1String("\""), QLatin1String("\"\""));
        else line += value;
        line += QLatin1Char('"');
    }
    return line;
}

QString XmlRecord(long format, const IORows& rows)
{
    QString record = QStringLiteral("<record>");
    for (int field = 0; field < rows.FieldCount(); ++field) {
        const QString name = format == clsIO::ioQlx ? rows.FieldName(field)
                                                    : QStringLiteral("Field") + QString::number(field + 1);
        record += QLatin1Char('<');
        record += name;
        record += QLatin1Char('>');
        record += clsIOText::kCrLf;
        record += clsIOText::Escaped(ValueText(rows, field));
        record += QLatin1String("</");
        record += name;
        record += QLatin1Char('>');
        record += clsIOText::kCrLf;
    }
    record += QLatin1String("</record>");
    return record;
}

} // namespace clsIORecords
