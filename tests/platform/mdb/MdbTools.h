/*
 * Starts an mdbtools command as a child process, waits for it and returns its exit code and
 * decoded output, so tests can compare files with an independent reader.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs one of the mdbtools commands on a file and hands back what it printed.
struct ToolRun {
    // Stays -1 unless the process ended normally, so a crash or a timeout cannot pass for success.
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runMdbTool(const QString& tool, const QStringList& args,
                          const QStringList& extraEnv = {})
{
    QProcess p;
    if (!extraEnv.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Splits at the first "=" only: "A=b=c" sets A to "b=c".
        for (const QString& kv : extraEnv) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(tool, args);
    ToolRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
