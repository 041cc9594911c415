#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An Access file read back by the mdbtools commands.
inline QString mdbCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The file's user tables, one name a line.
inline QString mdbTables(const QString& file)
{
    return mdbCommand(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).trimmed();
}

// The table as CSV with its header line.
inline QString mdbExport(const QString& file, const QString& table)
{
    return mdbCommand(QStringLiteral("mdb-export"), {file, table});
}
