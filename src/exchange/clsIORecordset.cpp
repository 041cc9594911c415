// The export rows as QLX, XML, CSV or Access files.
#include "exchange/clsIO.h"
#include "exchange/clsIORecords.h"
#include "exchange/clsIORows.h"
#include "exchange/clsIOText.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "platform/db/Error.h"

#include <functional>

using clsIOText::kCrLf;

long clsIO::SaveFileFromRS(long format, const QString& fileName, IORows& rows, const QString& tableName)
{
    // A failure to read the rows reaches the caller, and no file is left;
    // a failure to write is logged here and its number returned.
    const auto written = [](const char* source, const std::function<void()>& write) -> long {
        try {
            write();
        } catch (const db::Error&) {
            // Passed on as it is, neither logged nor turned into a number.
            throw;
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), true);
            const long number = ErrorInfo::from(e).number;
            // 0 means success to the caller, so an error that carries no number is returned as
            // 999.
            return number != 0 ? number : 999;
        }
        return 0;
    };
    switch (format) {
    case ioAccess: return written("clsIO.SaveToAccess", [&] { SaveRowsToAccess(fileName, rows); });
    case ioCommaSeparated: return written("clsIO.DoFileSave", [&] { SaveRowsToDelimitted(fileName, rows); });
    case ioXml:
    case ioQlx: return written("clsIO.DoXMLSave", [&] { DoXMLSave(format, tableName, fileName, rows); });
    // Any other code writes nothing and also returns 0, so 0 alone does not show that a file was
    // made.
    default: return 0;
    }
}

void clsIO::SaveRowsToDelimitted(const QString& fileName, IORows& rows)
{
    // An exception from a row or a write leaves the method before Commit, the step that completes
    // the file.
    clsIOText::TargetFile file(fileName);
    if (ownerOnly_) file.OwnerOnly();
    modDeclarations::StepProgress();
    // A line's break is written after its bytes, not joined to its text.
    const QByteArray lineEnd = clsIOText::TextFileBytes(kCrLf);
    // Starts at the current row without a Requery, so rows already passed are left out, and the
    // rows stand at their end afterwards.
    for (; !rows.IsEOF(); rows.MoveNext()) {
        file.Write(clsIOText::TextFileBytes(clsIORecords::DelimitedLine(rows)));
        file.Write(lineEnd);
    }
    // One more break after the last record's own: the file ends with an empty line, and an export
    // without rows holds just this break.
    file.Write(lineEnd);
    file.Commit();
    modDeclarations::StepProgress();
}

void clsIO::DoXMLSave(long format, const QString& tableName, const QString& fileName, IORows& rows)
{
    clsIOText::TargetFile file(fileName);
    if (ownerOnly_) file.OwnerOnly();
    const QString root = format == ioQlx ? tableName : QStringLiteral("datafile");
    // No break follows the root's opening tag, so the first record starts on the same line.
    // Without rows the closing tag comes directly after it, as in <datafile></datafile>.
    file.Write(QStringLiteral("<?xml version=\"1.0\"?>") + kCrLf + QLatin1Char('<') + root + QLatin1Char('>'));
    modDeclarations::StepProgress();
    for (; !rows.IsEOF(); rows.MoveNext()) {
        file.Write(clsIORecords::XmlRecord(format, rows));
        file.Write(kCrLf);
    }
    file.Write(QStringLiteral("</") + root + QLatin1Char('>') + kCrLf);
    file.Commit();
    modDeclarations::StepProgress();
}
