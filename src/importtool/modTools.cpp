#include "importtool/modTools.h"

#include "core/DatabaseAtStart.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/modDeclarationsAccounts.h"
#include "importtool/frmWizard.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/os/AbruptExit.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <sqlcipher/sqlite3.h>
#include <algorithm>

qint32 CurrentUserID = 0;

namespace {

const char* const kDefaultOldPassword = "5203_840752";

// Characters past ASCII as RTF escapes, so that the reader sees them as
// the characters they are whatever code page the text names.
QByteArray rtfBytes(const QString& text)
{
    // Most rich text is ASCII already: its bytes as they are.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) return text.toLatin1();
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(static_cast<qint16>(u)));
            out.append('?');
        }
    }
    return out;
}

} // namespace

namespace modTools {

QString RTFToText(const QString& richText)
{
    if (!richText.trimmed().startsWith(QStringLiteral("{\\rtf"))) return richText;
    return rtf::plainText(rtfBytes(richText));
}

QString CleanUnwantedChars(const QString& text)
{
    static const QString unwanted = QStringLiteral(",!#$%^&*()\"'+=");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!unwanted.contains(c)) out.append(c);
    return out;
}

void CloseProgress() { modDeclarations::CloseProgress(); }

QString OldDatabasePassword()
{
    QSettings settings(programFolder() + QStringLiteral("/quilry.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("Import/OldDatabasePassword"), QString::fromLatin1(kDefaultOldPassword))
        .toString();
}

bool BackUpDatabase(QString* failure)
{
    db::Database* source = gDBC ? gDBC->Database() : nullptr;
    const QString target = programFolder() + QStringLiteral("/quilry.bak");
    try {
        if (!source) throw db::Error(db::GenericFailure, QStringLiteral("The database is not open."));
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw db::Error(db::GenericFailure, QStringLiteral("The old copy quilry.bak cannot be replaced."));
        {
            // Made empty and private first, so that no moment leaves it readable by others.
            QFile made(target);
            if (!made.open(QIODevice::WriteOnly))
                throw db::Error(db::GenericFailure, QStringLiteral("quilry.bak cannot be written."));
            made.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        db::Database copy;
        copy.open(target, db::passwordFromConnect(clsProgramInfo().DatabasePassword()),
                  db::Database::OpenMode::CreateIfMissing);
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source->handle(), "main");
        if (!backup) throw db::Error(db::GenericFailure, QString::fromUtf8(sqlite3_errmsg(copy.handle())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            throw db::Error(db::GenericFailure, QString::fromUtf8(sqlite3_errmsg(copy.handle())));
        copy.close();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    } catch (const std::exception& e) {
        QFile::remove(target);
        if (failure) *failure = ErrorInfo::from(e).description;
    }
    return false;
}

bool Main()
{
    // A lost display ends the tool at once, tearing nothing down under it.
    os::WatchForLostDisplay();
    ImportMode::on = true;
    gErrors = std::make_unique<clsErrors>();
    // A program folder used for the first time is laid out as the diary
    // program's first start does, with a new database to import into.
    QString failure;
    if (!layOutProgramFolder(programFolder(), &failure)) {
        ui::MsgBox(failure, ui::vbCritical, QStringLiteral("Quillory Upgrade Wizard"));
        gErrors.reset();
        return false;
    }
    const clsProgramInfo info;
    // The database must open before the wizard shows; the connection's own
    // repair path belongs to the diary program.
    try {
        if (!QFileInfo(info.MainDatabase()).isFile())
            throw db::Error(db::FileNotFound, QStringLiteral("File not found: quilry.dat"));
        db::Database probe;
        DatabaseAtStart::Open(probe, info.MainDatabase(), db::passwordFromConnect(info.DatabasePassword()));
        probe.close();
    } catch (const std::exception& e) {
        const ErrorInfo error = ErrorInfo::from(e);
        const auto* refused = dynamic_cast<const DatabaseAtStart::Refused*>(&e);
        ui::MsgBox(QStringLiteral("Error %1: %2").arg(error.number).arg(refused ? refused->whole() : error.description),
                   ui::vbCritical, QStringLiteral("Quillory Upgrade Wizard"));
        gErrors.reset();
        return false;
    }
    ImportMode::currentFunction = QStringLiteral("OpenDatabase");
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    frmWizard& wizard = ui::defaultInstance<frmWizard>();
    // The program ends with its only window.
    QObject::connect(&wizard, &ui::Form::unloaded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    wizard.Show(ui::vbModeless);
    return true;
}

} // namespace modTools
