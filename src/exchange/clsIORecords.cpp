#include "exchange/clsIORecords.h"

#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "exchange/clsIOText.h"

namespace clsIORecords {

QString ValueText(const IORows& rows, int field)
{
    const db::Value value = rows.Fields(field);
    if (value.isNull()) return QStringLiteral("NULL");
    const QString text = value.asText();
    if (text.isEmpty()) return QStringLiteral("NULL");
    const QString plain = clsIOText::PlainOf(text);
    return plain.isEmpty() ? QStringLiteral("NULL") : plain;
}

QString DelimitedLine(const IORows& rows)
{
    QString line;
    for (int field = 0; field < rows.FieldCount(); ++field) {
        if (field > 0) line += QLatin1Char(',');
        line += QLatin1Char('"') + ValueText(rows, field).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                QLatin1Char('"');
    }
    return line;
}

QString XmlRecord(long format, const IORows& rows)
{
    QString record = QStringLiteral("<record>");
    for (int field = 0; field < rows.FieldCount(); ++field) {
        const QString name = format == clsIO::ioQlx ? rows.FieldName(field)
                                                    : QStringLiteral("Field") + QString::number(field + 1);
        record += QLatin1Char('<') + name + QLatin1Char('>') + clsIOText::kCrLf +
                  clsIOText::Escaped(ValueText(rows, field)) + QStringLiteral("</") + name + QLatin1Char('>') +
                  clsIOText::kCrLf;
    }
    return record + QStringLiteral("</record>");
}

} // namespace clsIORecords
