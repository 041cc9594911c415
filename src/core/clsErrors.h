#pragma once

#include "core/ErrorInfo.h"

#include <QString>

// The program's one error reporter: a record in error.log and, unless the
// caller asks for silence, a message for the user. Outside an installation
// (no quilry.dat in the program folder) the record goes to standard error
// and the log is neither written nor rotated. The log is UTF-8, so that a
// record keeps every letter of the names and texts it holds. Older editions
// wrote it in the Windows code page: such a log is brought to UTF-8 when the
// reporter starts, and an error.bak may still be one. A reader takes a file
// as UTF-8 when its bytes are valid UTF-8, else in the code page
// (os::userTextOf).
class clsErrors {
public:
    // Rotates an oversized log (see RotateLog) and brings an older one to
    // UTF-8.
    clsErrors();

    // Reports `current`, the error being handled, under the code
    // `plErrorNumber` (whose fixed message wins over the error's own).
    // `busyText`, when given, is what a write that met another copy's write
    // is told as instead of BusyMessage alone: BusyMessage with what was not
    // saved before it and where the text went after it.
    void ErrorRaise(long plErrorNumber, const QString& psSource, const QString& psAdditionalMessage,
                    bool pbSilentError, const ErrorInfo& current, const QString& busyText = QString());
    // Reports a caught error under its own number.
    void ErrorRaise(const std::exception& error, const QString& psSource, const QString& psAdditionalMessage,
                    bool pbSilentError);

    static QString GetErrorDescription(long code);
    // What the user is told of a write that met another copy's write (the
    // database's lock number): the other copy is writing, try again.
    static QString BusyMessage();
    // The title of that box.
    static QString BusyTitle();

    // Logs larger than this are moved to error.bak when the reporter starts
    // (in an installation).
    static constexpr qint64 kRotateAboveBytes = 32000;

private:
    void RotateLog();
    // Rewrites a log in the Windows code page (one that is not valid UTF-8)
    // whole in UTF-8, each letter as the code page reads it, so that the
    // records appended after it share its encoding.
    void BringLogToUtf8();
    QString folder_;
};

// The import tool runs the program's connection and error reporter in its
// own mode: every query names itself as the running import step, select
// failures go to the caller, action failures are shown, and each log entry
// carries the step and the tool's version. Off in the diary program.
struct ImportMode {
    static bool on;
    // The running import step or query; empty at start, never cleared.
    static QString currentFunction;
    // The import tool's own version, written into its log entries.
    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 0;
    static constexpr int kVersionRevision = 3;
};
