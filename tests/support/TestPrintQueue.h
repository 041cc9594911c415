#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <map>
#include <unistd.h>

// A print queue of a test's own: a print server (cupsd) of its own, on a
// socket in the test's folder, with one queue whose jobs stay there. The
// machine's printers take no part: a program started with Environment()
// sees this server only. The server runs as root only (it serves the
// machine's users); elsewhere Ready() is false and Why() says why.
class TestPrintQueue {
public:
    static inline const QString kName = QStringLiteral("QuilloryTestQueue");

    explicit TestPrintQueue(const QString& folder) : folder_(folder)
    {
        if (::getuid() != 0) {
            why_ = QStringLiteral("a print server of the test's own runs as root only");
            return;
        }
        if (!QFileInfo(QStringLiteral("/usr/sbin/cupsd")).isExecutable()) {
            why_ = QStringLiteral("cupsd is not installed (scripts/install-deps installs it)");
            return;
        }
        for (const char* sub : {"spool", "cache", "state", "log"}) QDir().mkpath(folder_ + QLatin1Char('/') + QLatin1String(sub));
        write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\n"
                                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                                                .arg(Server()));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "FileDevice Yes\n")
                  .arg(folder_));
        server_.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), folder_ + QStringLiteral("/cupsd.conf"),
                                                          QStringLiteral("-s"), folder_ + QStringLiteral("/cups-files.conf")});
        // The socket is there once the server listens (a generous time-out).
        for (int i = 0; i < 600 && !QFileInfo::exists(Server()); ++i) QThread::msleep(50);
        if (!QFileInfo::exists(Server())) {
            why_ = QStringLiteral("the test's print server did not start");
            return;
        }
        const QString added = run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), Server(), QStringLiteral("-p"), kName,
                                                               QStringLiteral("-E"), QStringLiteral("-v"),
                                                               QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                                                               QStringLiteral("raw")},
                                  &ready_);
        if (!ready_) why_ = QStringLiteral("the queue could not be added: ") + added;
    }

    ~TestPrintQueue()
    {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(30000)) server_.kill();
        server_.waitForFinished(30000);
    }

    bool Ready() const { return ready_; }
    QString Why() const { return why_; }
    QString Server() const { return folder_ + QStringLiteral("/cups.sock"); }

    // What a program needs in its environment to print to this server.
    std::map<QString, QString> Environment() const { return {{QStringLiteral("CUPS_SERVER"), Server()}}; }

    // The jobs the queue has taken, finished or not.
    int Jobs() const
    {
        bool ran = false;
        const QString listed =
            run(QStringLiteral("lpstat"), {QStringLiteral("-h"), Server(), QStringLiteral("-W"), QStringLiteral("all"),
                                           QStringLiteral("-o"), kName},
                &ran);
        return ran ? static_cast<int>(listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) : -1;
    }

private:
    void write(const QString& name, const QString& text) const
    {
        QFile file(folder_ + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
    }

    static QString run(const QString& program, const QStringList& arguments, bool* ok)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        *ok = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        return QString::fromLocal8Bit(tool.readAll());
    }

    QString folder_;
    QProcess server_;
    bool ready_ = false;
    QString why_;
};
