#include "core/clsErrors.h"

#include "core/ErrorMessagesHeld.h"
#include "core/ProgramFolder.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Error.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/os/FileHold.h"
#include "platform/os/UserText.h"
#include "platform/os/WholeFiles.h"
#include "platform/ui/Interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString supportSentence()
{
    return QStringLiteral("This process has failed. Please contact technical support at ") +
           clsProgramInfo::EmailContact() +
           QStringLiteral(" for more information. Please do not use any data imported from within Quillory.");
}

} // namespace

bool ImportMode::on = false;
QString ImportMode::currentFunction;

clsErrors::clsErrors() : folder_(programFolder())
{
    if (!isInstallation(folder_)) return;
    // What a rewrite that was ended left under its temporary name.
    os::clearUnfinishedWrites(folder_, QRegularExpression(QStringLiteral("error\\.(log|bak)")));
    if (!QFileInfo::exists(LogPath())) return;
    // Another copy of the program may be appending to the log: the log is
    // held while it is moved or rewritten, as every record is appended.
    os::FileHold hold(LogPath());
    hold.waitUntilHeld();
    if (!RotateLog()) BringLogToUtf8();
}

QString clsErrors::LogPath() const { return folder_ + QStringLiteral("/error.log"); }

QString clsErrors::GetErrorDescription(long code)
{
    const QString lead = QStringLiteral("There was an error");
    switch (code) {
    case 1: return lead + QStringLiteral(": you have been disconnected from the database.");
    case 2: return lead + QStringLiteral(" connecting to the database.");
    case 3: return lead + QStringLiteral(" reading the data from the database.");
    case 4: return lead + QStringLiteral(" adding the record to the database.");
    case 5:
    case 6: return lead + QStringLiteral(" updating the changes to this record.");
    case 7: return lead + QStringLiteral(" deleting the record from the database.");
    case 8: return lead + QStringLiteral(": Unknown Error.");
    case 9: return lead + QStringLiteral(" finding the record to update; could not find record.");
    case 10: return lead + QStringLiteral(" creating the new record: The name must be unique.");
    case 11: return lead + QStringLiteral(" The external program or Internet link failed to load correctly.");
    case 12: return lead + QStringLiteral(" The OLE drag event did not complete properly.");
    case 13: return lead + QStringLiteral(" Conversion of data cannot be accomplished to different type.");
    case 14:
        return lead + QStringLiteral(" The OLE Insert operation failed. Check the file type association in Window "
                                     "Explorer and try again.");
    case 15: return lead + QStringLiteral(" executing the select query.");
    case 16: return lead + QStringLiteral(" executing the action query.");
    case 17:
        return lead + QStringLiteral(": information that was required to create this item was missing -- creation "
                                     "cancelled.");
    case 90: return lead + QStringLiteral(" The object was not properly instantiated.");
    case 3265: return lead + QStringLiteral(" The field referenced in the database could not be read in the query.");
    default: return QString();
    }
}

void clsErrors::ErrorRaise(const std::exception& error, const QString& psSource, const QString& psAdditionalMessage,
                           bool pbSilentError)
{
    const ErrorInfo current = ErrorInfo::from(error);
    ErrorRaise(current.number, psSource, psAdditionalMessage, pbSilentError, current);
}

QString clsErrors::BusyMessage()
{
    return QStringLiteral("Another copy of Quillory is writing to the database just now, so this change could not "
                          "be saved yet. Please try again in a moment.");
}

QString clsErrors::BusyTitle() { return QStringLiteral("Another copy is writing"); }

void clsErrors::ErrorRaise(long plErrorNumber, const QString& psSource, const QString& psAdditionalMessage,
                           bool pbSilentError, const ErrorInfo& current, const QString& busyText)
{
    // A write that waited in vain for another copy's write to end is no
    // fault: the user learns what happened and what to do.
    const bool busy = current.number == db::Locked;
    QString userMessage =
        busy ? (busyText.isEmpty() ? BusyMessage() : busyText) : GetErrorDescription(plErrorNumber);
    if (userMessage.isEmpty()) userMessage = current.description;

    const bool importing = ImportMode::on;
    const QString record =
        QStringLiteral("App.Version: %1.%2.%3 User Message: ")
            .arg(importing ? ImportMode::kVersionMajor : clsProgramInfo::VersionMajor())
            .arg(importing ? ImportMode::kVersionMinor : clsProgramInfo::VersionMinor())
            .arg(importing ? ImportMode::kVersionRevision : clsProgramInfo::VersionRevision()) +
        userMessage + kCrLf + QStringLiteral("Err.number: ") + QString::number(current.number) +
        QStringLiteral(" Err.description: ") + current.description + QStringLiteral(" Source: ") + psSource + kCrLf +
        QStringLiteral("Date/Time: ") + os::generalDate(os::Clock::now()) + kCrLf + QString(38, QLatin1Char('~'));

    QString entry = QLatin1Char('"') + record + QLatin1Char('"') + kCrLf;
    if (importing)
        entry += QLatin1Char('"') + QStringLiteral("Import Function: ") + ImportMode::currentFunction +
                 QLatin1Char('"') + kCrLf;
    if (!psAdditionalMessage.isEmpty())
        entry += QLatin1Char('"') + QStringLiteral("Other Information: ") + psAdditionalMessage + QLatin1Char('"') + kCrLf;

    // The log is best effort: a folder that cannot be written loses the
    // record, never the message. A folder that is not an installation gets
    // nothing written into it: the record goes to standard error.
    if (isInstallation(folder_)) {
        // Never into a log that the start of another copy is replacing: the
        // record would go with the file replaced.
        os::FileHold hold(LogPath());
        hold.waitUntilHeld();
        QFile log(LogPath());
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(entry.toUtf8());
    } else {
        const QByteArray text = QString(entry).replace(kCrLf, QStringLiteral("\n")).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
    }

    if (ErrorMessagesHeld* held = ErrorMessagesHeld::Current()) {
        held->Add(userMessage, busy ? userMessage : current.description, !pbSilentError);
        return;
    }
    if (!pbSilentError && busy) {
        ui::MsgBox(userMessage, ui::vbExclamation | ui::vbOKOnly, BusyTitle());
        return;
    }
    if (!pbSilentError) {
        const QString text = QStringLiteral("An error has occurred in the application: ") + userMessage + kCrLf +
                             psAdditionalMessage + kCrLf + kCrLf + supportSentence();
        ui::MsgBox(text, ui::vbCritical | ui::vbOKOnly, QStringLiteral("An error has occcured..."));
    }
}

bool clsErrors::RotateLog()
{
    const QString log = LogPath();
    const QString backup = folder_ + QStringLiteral("/error.bak");
    if (QFileInfo(log).size() <= kRotateAboveBytes) return false;
    // The log goes only once error.bak holds all of it: a copy that failed
    // (a full disk, an error.bak that cannot be replaced) leaves the log as
    // it was, and error.bak too.
    if (!os::copyWholeFile(log, backup, os::Existing::Replaced, nullptr)) return false;
    return QFile::remove(log);
}

void clsErrors::BringLogToUtf8()
{
    const QString log = LogPath();
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (os::isUtf8Text(bytes)) return;
    // Only the bytes that are no UTF-8 are read in the code page: a record
    // cut short, or one an older edition wrote, leaves every other letter of
    // the log as it was. Best effort, as every write of the log: a log that
    // cannot be rewritten stays as it was, and new records follow it.
    os::writeWholeFile(log, os::utf8TextInPlaces(bytes).toUtf8(), os::Existing::Replaced, nullptr);
}
