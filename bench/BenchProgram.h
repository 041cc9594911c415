#pragma once
// The program folder and the services a benchmark of the program's own
// classes needs: a new folder laid out as on a first start, the error
// reporter and the logged-in account's options (account 1).
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/os/LocalTimeZone.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

// Set by a failed check: the benchmark's run then fails.
inline bool gFailed = false;

// Prints a check that did not hold and fails the run.
inline void check(bool ok, const QString& what)
{
    if (ok) return;
    gFailed = true;
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
}

// The middle one of the values once sorted; 0 when there are none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class ProgramFolder {
public:
    ProgramFolder()
    {
        // QUILLORY_BENCH_KEEP set: the folder stays, to be opened by the
        // program afterwards (QUILLORY_HOME=<the folder named>/home).
        if (qEnvironmentVariableIsSet("QUILLORY_BENCH_KEEP")) {
            home_.setAutoRemove(false);
            std::fprintf(stderr, "the program folder stays in %s\n", qPrintable(home_.path()));
        }
        // As the program does at start-up.
        os::PinLocalTimeZone();
        qputenv("QUILLORY_HOME", (home_.path() + QStringLiteral("/home")).toUtf8());
        // Scratch files the program makes (the welcome page) go with the folder.
        qputenv("TMPDIR", home_.path().toUtf8());
        QString failure;
        ready_ = layOutProgramFolder(programFolder(), &failure);
        if (!ready_) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return;
        }
        gErrors = std::make_unique<clsErrors>();
        gUserOptions = std::make_unique<clsUserOptions>();
        gUserOptions->UserID(1);
    }
    ~ProgramFolder()
    {
        gUserOptions.reset();
        gErrors.reset();
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    bool Ready() const { return ready_; }
    // What the program logged while the benchmark ran; "" when nothing.
    static QString ErrorLog()
    {
        QFile log(programFolder() + QStringLiteral("/error.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    QTemporaryDir home_;
    bool ready_ = false;
};

} // namespace bench
