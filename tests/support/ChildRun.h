#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>

// This test program started again as a child process that runs the one test
// `test`, with `environment` (which tells it what to do) and its output and
// errors on one channel.
inline void startThisTestProgram(QProcess& child, const QString& test, const QProcessEnvironment& environment)
{
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {QStringLiteral("--gtest_filter=") + test});
}

// Waits for the child to end; true when it ran its test and the test passed.
// `output` gets what it wrote.
inline bool passedInChild(QProcess& child, QString* output)
{
    const bool ended = child.waitForFinished(120000);
    *output = QString::fromLocal8Bit(child.readAll());
    return ended && child.exitCode() == 0 && output->contains(QStringLiteral("[  PASSED  ] 1 test"));
}

// Waits until the child has written `marker`, adding what it writes to
// `output`; false when it ended first.
inline bool waitForOutput(QProcess& child, QString& output, const char* marker)
{
    while (!output.contains(QLatin1String(marker))) {
        if (!child.waitForReadyRead(120000)) return false;
        output += QString::fromLocal8Bit(child.readAll());
    }
    return true;
}
