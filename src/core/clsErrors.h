#pragma once

#include "core/ErrorInfo.h"

#include <QString>

// The program's one error reporter: a record in error.log and, unless the
// caller asks for silence, a message for the user.
class clsErrors {
public:
    // Rotates an oversized log (see RotateLog).
    clsErrors();

    // Reports `current`, the error being handled, under the code
    // `plErrorNumber` (whose fixed message wins over the error's own).
    void ErrorRaise(long plErrorNumber, const QString& psSource, const QString& psAdditionalMessage,
                    bool pbSilentError, const ErrorInfo& current);
    // Reports a caught error under its own number.
    void ErrorRaise(const std::exception& error, const QString& psSource, const QString& psAdditionalMessage,
                    bool pbSilentError);

    static QString GetErrorDescription(long code);

    // Logs larger than this are moved to error.bak when the reporter starts.
    static constexpr qint64 kRotateAboveBytes = 32000;

private:
    void RotateLog();
    QString folder_;
};
