#pragma once

// A display server of a test's own (Xvfb), which the test can end under a
// program that runs on it.
#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// On a free display number.
class OwnDisplay {
public:
    OwnDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        const int writeEnd = fds[1];
        server_.setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
        server_.start();
        ::close(fds[1]);
        if (server_.waitForStarted()) {
            QFile read;
            if (read.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                const QByteArray line = read.readLine().trimmed();
                if (!line.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(line);
                return;
            }
        }
        ::close(fds[0]);
    }
    ~OwnDisplay() { End(); }

    // ":N"; empty when no server could start.
    QString Name() const { return display_; }
    // The server stops answering, as a stopped server or a stalled forwarded
    // display does: it takes connections and never replies.
    void Freeze()
    {
        if (server_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
        frozen_ = true;
    }
    void End()
    {
        if (server_.state() == QProcess::NotRunning) return;
        if (frozen_) ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
        frozen_ = false;
        server_.terminate();
        if (!server_.waitForFinished(30000)) server_.kill();
        server_.waitForFinished(30000);
    }

private:
    QProcess server_;
    QString display_;
    bool frozen_ = false;
};
