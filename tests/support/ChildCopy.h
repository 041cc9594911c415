#pragma once

#include "core/Globals.h"
#include "core/clsDBC.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <map>

// A second running copy of the program on a test's program folder: the test
// program run again as a child process, running one test of its own (the
// child's part, skipped unless the test runs as a child) on the parent's
// folder, with a connection of its own.
namespace ChildCopy {

// The environment variable that names the parent's folder in the child.
inline const char* const kFolder = "QUILLORY_CHILD_COPY_HOME";

struct Run {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString output;
    // The child's one test ran and passed.
    bool Passed() const
    {
        return finished && !crashed && exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    }
};

// Waits for a child started by hand to end; `output` is what it wrote
// before.
inline Run WaitForEnd(QProcess& child, const QString& output)
{
    Run ended;
    ended.finished = child.waitForFinished(120000);
    ended.crashed = child.exitStatus() == QProcess::CrashExit;
    ended.exitCode = child.exitCode();
    ended.output = output + QString::fromLocal8Bit(child.readAll());
    return ended;
}

// The child ended by the program's own end with `status`: no crash, no
// sanitizer's report and no failed expectation of its own.
inline void ExpectEndedWith(const Run& ended, int status)
{
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_FALSE(ended.crashed) << ended.output.toStdString();
    EXPECT_EQ(ended.exitCode, status) << ended.output.toStdString();
    for (const char* report : {"Sanitizer", "runtime error", "[  FAILED  ]"})
        EXPECT_FALSE(ended.output.contains(QLatin1String(report))) << ended.output.toStdString();
}

// Runs the child test `test` ("Suite.Name") on `folder`, with `values` in
// its environment, to its end.
inline Run Start(const QString& test, const QString& folder, const std::map<QString, QString>& values = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolder), folder);
    for (const auto& [name, value] : values) environment.insert(name, value);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=") + test});
    Run run;
    run.finished = child.waitForFinished(120000);
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

// In the child: the parent's folder; empty when this run is no child.
inline QString Folder() { return qEnvironmentVariable(kFolder); }
inline bool IsChild() { return !Folder().isEmpty(); }

// In the child, whose own folder was laid out as the parent's (with the
// same account): from here on it works on the parent's folder, with a
// connection of its own. `folder` is the test's folder.
inline void WorkOnParentsFolder(QString& folder)
{
    folder = Folder();
    qputenv("QUILLORY_HOME", folder.toUtf8());
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
}

} // namespace ChildCopy
