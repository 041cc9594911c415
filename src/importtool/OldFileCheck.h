#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The reading of an old database to its end in a process of its own, before
// the import reads anything of it here: a file damaged in a way the reading
// library does not survive takes down only that process. The process is
// this program's own binary started anew in its check mode, never a fork
// of the running window program; while it runs the event loop goes on, the
// progress window steps table by table, and cancel() stops it.
class OldFileCheck : public QObject {
    Q_OBJECT
public:
    // The argument that starts the program in its check mode; the path of
    // the file to check follows it.
    static constexpr const char* kCheckArgument = "--check-old-file";

    enum class State {
        Clean,      // the catalogue and every table were read; `damaged` names tables that gave a read error
        Unreadable, // the file is not an Access database or its catalogue cannot be read
        Crashed,    // the reading did not end by itself: the file is damaged beyond reading
        Cancelled,  // the user stopped the check
        NotRun,     // the check process could not be started
    };
    struct Report {
        State state = State::NotRun;
        QStringList tables;   // in the catalogue's order
        QSet<QString> damaged; // tables whose reading ended with a read error
        QString reason;        // why the check could not run
        QString stoppedIn;     // Crashed: the table being read when it stopped, if any
    };

    // The one check of the tool.
    static OldFileCheck& instance();

    // Checks `path`, handling events until the check process has ended.
    Report run(const QString& path);
    // Stops a running check; its report is then Cancelled.
    void cancel();
    bool isRunning() const { return running_; }

    // The program started for the check and the arguments before
    // kCheckArgument; by default this program itself.
    void setProgram(const QString& program, const QStringList& leadingArguments = {});

    // The check mode's work, in the started process: reads every table of
    // `path` to its end and reports on standard output as it goes. 0 when
    // the file was read (tables with read errors reported as such), 2 when
    // it is not a readable Access file.
    static int checkFile(const QString& path);

signals:
    void runningChanged(bool running);

private:
    OldFileCheck() = default;
    void setRunning(bool running);

    class QProcess* process_ = nullptr;
    QString program_;
    QStringList leadingArguments_;
    bool running_ = false;
    bool cancelled_ = false;
};
