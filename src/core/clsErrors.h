#pragma once

#include "core/ErrorInfo.h"

#include <QString>

// The program's one error reporter: a record in error.log and, unless the
// caller asks for silence, a message for the user. Outside an installation
// (no quilry.dat in the program folder) the record goes to standard error
// and the log is neither written nor rotated. The log is UTF-8, so that a
// record keeps every letter of the names and texts it holds. Older editions
// wrote it in the Windows code page, and a record may be cut short: the bytes
// of such a log that are no UTF-8 are brought to UTF-8 when the reporter
// starts, and an error.bak may still hold some. A reader takes a file as
// UTF-8 when its bytes are valid UTF-8, else in the code page
// (os::userTextOf).
//
// Several copies of the program may write one log: each record is appended
// under a hold on the log (os::FileHold), and the start moves or rewrites the
// log only under that hold, so that no record appended meanwhile is lost.
class clsErrors {
public:
    // Rotates an oversized log (see RotateLog), else brings the bytes of one
    // that are no UTF-8 to UTF-8.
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
    QString LogPath() const;
    // Both with the log held. Moves an oversized log to error.bak, in place
    // of the one there; whether it did. A log that could not be copied
    // whole stays.
    bool RotateLog();
    // Rewrites a log that is not valid UTF-8 whole in UTF-8: its UTF-8 as it
    // is, each other byte as the code page reads it, so that the records
    // appended after it share its encoding.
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
