#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <string>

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

// Runs the one test `test` as a child with the environment variable `name`
// set to `value`, and waits for it to end; true when it was ended where it
// stood (a crash: killAtFileSize ends it so). `output` gets what it wrote.
inline bool endedInChild(const QString& test, const char* name, const QString& value, std::string* output)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(name), value);
    startThisTestProgram(child, test, environment);
    const bool ended = child.waitForFinished(120000);
    *output = child.readAll().toStdString();
    return ended && child.exitStatus() == QProcess::CrashExit;
}
