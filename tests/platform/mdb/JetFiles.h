/*
 * Runs the mdbtools commands on a database file and turns their output into Qt values a test can
 * compare. exportRows passes mdb-export's text through parseCsv, listTables splits the output of
 * mdb-tables, and pageCount uses only the file size. They read what is on disk, so writing must be
 * finished before a call.
 */
#pragma once

#include "MdbTools.h"
#include "platform/mdb/JetWriter.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reading written files back through the mdbtools commands.
namespace jetfiles {

// The records of mdb-export's CSV (quotes doubled, line breaks inside quotes).
inline QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Set once the current record has a character, quote or comma. A last line without a break is
    // kept, while the break ending the text adds no empty record.
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n')) {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field.append(c);
            any = true;
        }
    }
    if (any) {
        record.append(field);
        records.append(record);
    }
    return records;
}

// mdb-export's rows without the header; Null printed as "<NULL>".
inline QList<QStringList> exportRows(const QString& path, const QString& table, const QStringList& env = {})
{
    const ToolRun r = runMdbTool(QStringLiteral("mdb-export"),
                                 {QStringLiteral("-H"), QStringLiteral("-0"), QStringLiteral("<NULL>"),
                                  QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                  QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), path, table},
                                 env);
    // A failed run becomes one row holding the message. With a one-row table the size check still
    // passes, and the message shows in the value comparison.
    if (r.exitCode != 0) return {{QStringLiteral("mdb-export failed: ") + r.err}};
    return parseCsv(r.out);
}

inline QStringList listTables(const QString& path)
{
    const ToolRun r = runMdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path});
    QStringList names = r.out.split(QLatin1Char('\n'));
    // The break after the last name leaves an empty piece, which must not count as a table.
    names.removeAll(QString());
    return names;
}

inline qint64 pageCount(const QString& path, int pageSize)
{
    return QFile(path).size() / pageSize;
}

} // namespace jetfiles
