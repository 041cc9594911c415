/*
 * Holds both ends of the check that reads an old file in a process of its own. In that process
 * checkFile reads the tables and prints one line per event; run starts the process, parses the
 * lines as they arrive and turns them, with the exit code, into a Report. Meanwhile run waits in a
 * nested event loop, so cancel can be called and can kill the process through process_, which is
 * set only during a run.
 */
#include "importtool/OldFileCheck.h"

#include "core/modDeclarationsAccounts.h"
#include "platform/mdb/MdbError.h"
#include "platform/mdb/MdbReadAll.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

// The check process reports one line per event on its standard output:
//   tables <count>       the catalogue was read
//   table <name>         the reading of a table begins (name percent-encoded)
//   ok | damaged         that table was read to its end, or gave a read error
//   end                  every table was read
//   unreadable           the file is not a readable Access database
// A report without "end" or "unreadable" comes from a process that died.
namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed after each line, because output to a pipe is buffered: progress would arrive late,
    // and a crash would lose the name of the table being read.
    std::fflush(stdout);
}

} // namespace

OldFileCheck& OldFileCheck::instance()
{
    static OldFileCheck check;
    return check;
}

void OldFileCheck::setProgram(const QString& program, const QStringList& leadingArguments)
{
    program_ = program;
    leadingArguments_ = leadingArguments;
}

void OldFileCheck::setRunning(bool running)
{
    if (running_ == running) return;
    running_ = running;
    emit runningChanged(running);
}

void OldFileCheck::cancel()
{
    if (!running_ || !process_) return;
    // Marks the kill as intended; run tests this flag first, so the dead process is not taken for
    // a crash.
    cancelled_ = true;
    process_->kill();
}

int OldFileCheck::checkFile(const QString& path)
{
    try {
        // Percent-encoding keeps a line break inside a table name from splitting its line.
        mdb::readEveryTable(
            path, [](int count) { say("tables " + QByteArray::number(count)); },
            [](const QString& table) { say("table " + table.toUtf8().toPercentEncoding()); },
            [](bool read) { say(read ? "ok" : "damaged"); });
    } catch (const mdb::ReadError&) {
        say("unreadable");
        // run expects exit code 2 together with "unreadable", and 0 together with "end".
        return 2;
    }
    say("end");
    return 0;
}

OldFileCheck::Report OldFileCheck::run(const QString& path)
{
    Report report;
    // The nested event loop below can lead to a second call. That call returns at once with the
    // default state NotRun and leaves the running check alone.
    if (running_) {
        report.reason = QStringLiteral("Another check is running.");
        return report;
    }
    QProcess process;
    process.setProgram(program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_);
    process.setArguments(leadingArguments_ + QStringList{QString::fromLatin1(kCheckArgument), path});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    bool ended = false;
    bool unreadable = false;
    bool progressShown = false;
    QString reading;
    QByteArray pending;
    const QString shownName = QFileInfo(path).fileName();
    auto consume = [&] {
        // Output may arrive cut anywhere. After "table Us" nothing is parsed until "er" and the
        // line end have come too.
        pending += process.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            // "tables 12" yields 12 from position 7. It does not match "table " below, whose sixth
            // character is a blank.
            if (line.startsWith("tables ")) {
                modDeclarations::ShowProgress(QStringLiteral("Checking \"%1\"...").arg(shownName),
                                              line.mid(7).toInt());
                progressShown = true;
            } else if (line.startsWith("table ")) {
                reading = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(6)));
                report.tables << reading;
            } else if (line == "ok" || line == "damaged") {
                if (line == "damaged") report.damaged.insert(reading);
                // Cleared so that a crash between two tables does not name the one already
                // finished.
                reading.clear();
                if (progressShown) modDeclarations::StepProgress();
            } else if (line == "end") {
                ended = true;
            } else if (line == "unreadable") {
                unreadable = true;
            }
        }
    };

    QEventLoop loop;
    connect(&process, &QProcess::readyReadStandardOutput, &loop, consume);
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // QProcess does not emit finished when the start fails, so the loop needs this second way out.
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) loop.quit();
    });

    cancelled_ = false;
    process_ = &process;
    setRunning(true);
    process.start();
    // If the start has failed already, the quit came before the loop ran, and entering it now
    // would wait for ever.
    if (process.state() != QProcess::NotRunning) loop.exec();
    // The loop can also end while the process runs, such as when the application quits; the
    // process must be gone before the local QProcess is destroyed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    // Takes in output that came after the last signal, which may hold the closing "end".
    consume();
    process_ = nullptr;
    setRunning(false);
    if (progressShown) modDeclarations::CloseProgress();

    // Exit code and closing line must agree: code 0 without "end" falls through to Crashed.
    if (cancelled_) report.state = State::Cancelled;
    else if (process.error() == QProcess::FailedToStart) {
        report.state = State::NotRun;
        report.reason = process.errorString();
    } else if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && ended)
        report.state = State::Clean;
    else if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 2 && unreadable)
        report.state = State::Unreadable;
    else {
        report.state = State::Crashed;
        report.stoppedIn = reading;
    }
    return report;
}
