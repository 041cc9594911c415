#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The bytes of the file at `path` as another process reads them: a
// descriptor of the file opened and closed in this process would drop this
// process's locks on it (and a held file is refused here). Empty with
// `*read` false when it could not be read.
inline QByteArray bytesReadElsewhere(const QString& path, bool* read = nullptr)
{
    QProcess cat;
    cat.start(QStringLiteral("cat"), {QStringLiteral("--"), path});
    const bool done = cat.waitForFinished(60000) && cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
    if (read) *read = done;
    return done ? cat.readAllStandardOutput() : QByteArray();
}
