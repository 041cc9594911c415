// Access databases of the entries and of the export rows.
#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "exchange/clsIORecords.h"
#include "exchange/clsIOText.h"

#include "core/ErrorInfo.h"
#include "core/modDeclarationsAccounts.h"
#include "platform/db/Error.h"
#include "platform/mdb/JetWriter.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace {

const QString kTable = QStringLiteral("QuilloryExport");
const QString kField = QStringLiteral("Field1");
constexpr long kDatabaseExists = 3204;

// Writes one database of the table and its memo field, each text a row; the
// file appears only once it is complete. A failure is shown to the user
// and thrown on.
void writeDatabase(const QString& fileName, bool ownerOnly, const std::function<void(mdb::JetWriter&)>& addRows)
{
    // The writer makes its own files: while it works, every file made is
    // its owner's alone when the content is private.
    struct CreationMask {
        explicit CreationMask(bool ownerOnly) : saved(ownerOnly ? ::umask(077) : 0), set(ownerOnly) {}
        ~CreationMask()
        {
            if (set) ::umask(saved);
        }
        mode_t saved;
        bool set;
    } mask(ownerOnly);
    try {
        mdb::JetWriter writer(fileName);
        writer.addTable(kTable, {mdb::JetColumn::memo(kField)});
        addRows(writer);
        writer.finish();
    } catch (const db::Error&) {
        // The rows could not be read: the caller reports that.
        throw;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("There was an error writing this information to the new Access database: ") +
                       ErrorInfo::from(e).description,
                   ui::vbOKOnly | ui::vbCritical, QStringLiteral("Error"));
        throw;
    }
}

} // namespace

void clsIO::SaveToAccess(const QString& fileName, const IOData& data)
{
    modDeclarations::StepProgress();
    // A database saved over an existing file replaces it once complete.
    writeDatabase(fileName, ownerOnly_, [&](mdb::JetWriter& writer) {
        if (const auto* entries = std::get_if<QStringList>(&data.entries)) {
            for (const QString& entry : *entries) writer.addRow({clsIOText::PlainOf(entry, data.kind)});
        } else {
            writer.addRow({clsIOText::PlainOf(std::get<QString>(data.entries), data.kind)});
        }
    });
    modDeclarations::StepProgress();
}

void clsIO::SaveRowsToAccess(const QString& fileName, IORows& rows)
{
    modDeclarations::StepProgress();
    writeDatabase(fileName, ownerOnly_, [&](mdb::JetWriter& writer) {
        // The export makes a new database: an existing file stays as it is.
        if (QFileInfo::exists(fileName))
            throw NumberedError(kDatabaseExists, QStringLiteral("Database already exists."));
        for (; !rows.IsEOF(); rows.MoveNext()) writer.addRow({clsIORecords::DelimitedLine(rows)});
    });
    modDeclarations::StepProgress();
}
