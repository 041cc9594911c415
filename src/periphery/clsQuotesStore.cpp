/*
 * Keeps one database file and one recordset open for a derived class that names the table and its
 * text column. The derived class first calls open() or openReported(), which replaces what was
 * held; drawing, searching and adding then work on that recordset without checking that it exists.
 * The plain members throw, while the reported ones catch, pass the failure to the error reporter
 * and return an empty result or the caller's text. The random source is shared by all stores in
 * the process.
 */
#include "periphery/clsQuotesStore.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

std::optional<QRandomGenerator>& fixedGenerator()
{
    // Empty means the system's source is used. Being a function's static, it is created at the
    // first call.
    static std::optional<QRandomGenerator> generator;
    return generator;
}

// A whole number from 0 to count - 1.
quint32 drawBelow(quint32 count)
{
    if (fixedGenerator()) return fixedGenerator()->bounded(count);
    return QRandomGenerator::global()->bounded(count);
}

} // namespace

QString clsQuotesStore::FileName() { return clsProgramInfo().Path() + QStringLiteral("/quotes.dat"); }

void clsQuotesStore::FixSeed(quint32 seed) { fixedGenerator().emplace(seed); }

void clsQuotesStore::ClockSeed() { fixedGenerator().reset(); }

clsQuotesStore::clsQuotesStore(const QString& table, const QString& textField)
    : table_(table), textField_(textField)
{
}

clsQuotesStore::~clsQuotesStore()
{
    // The recordset reads through the database: it goes first.
    recordset_.reset();
    database_.reset();
}

void clsQuotesStore::open()
{
    // The old pair goes first, recordset before database, so a failure further down leaves both
    // members null.
    recordset_.reset();
    database_.reset();
    const QString file = FileName();
    // Opening would create a missing file; the store never does.
    if (!QFileInfo(file).isFile()) throw db::Error(db::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(file));
    auto database = std::make_unique<db::Database>();
    database->open(file, QString());
    // The table's name is fixed here, never taken from outside.
    recordset_ = database->openRecordset(QStringLiteral("Select * from ") + table_, db::RecordsetKind::Dynaset);
    // The database becomes a member only once the recordset is open; if openRecordset throws, the
    // local one closes by itself.
    database_ = std::move(database);
}

std::optional<qint32> clsQuotesStore::drawId()
{
    db::Recordset& rs = *recordset_;
    const long count = rs.RecordCount();
    if (count <= 0) return std::nullopt;
    const quint32 index = drawBelow(static_cast<quint32>(count));
    rs.MoveFirst();
    // With 3 rows the index is 0, 1 or 2; index 2 takes two steps from the first row and lands on
    // the third.
    for (quint32 i = 0; i < index; ++i) rs.MoveNext();
    const qint32 id = static_cast<qint32>(rs.Fields(QStringLiteral("id")).toLong());
    rs.MoveFirst();
    return id;
}

QString clsQuotesStore::textOf(qint32 id)
{
    db::Recordset& rs = *recordset_;
    rs.FindFirst(QStringLiteral("id"), db::Value(id));
    if (rs.NoMatch()) return QString();
    return rs.Fields(textField_).asText();
}

void clsQuotesStore::addRow(const QString& text)
{
    db::Recordset& rs = *recordset_;
    rs.AddNew();
    rs.Fields(textField_) = db::Value(text.trimmed());
    rs.Update();
    rs.MoveLast();
}

void clsQuotesStore::report(const std::exception& e, const char* source, long code, bool silent)
{
    if (!gErrors) return;
    // A code of 0 gives way to the number the exception carries.
    const ErrorInfo current = ErrorInfo::from(e);
    gErrors->ErrorRaise(code != 0 ? code : current.number, QString::fromLatin1(source), QString(), silent, current);
}

bool clsQuotesStore::openReported(const char* source, long code, bool silent)
{
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        report(e, source, code, silent);
        return false;
    }
}

std::optional<qint32> clsQuotesStore::drawIdReported(const char* source)
{
    try {
        return drawId();
    } catch (const std::exception& e) {
        report(e, source);
        return std::nullopt;
    }
}

QString clsQuotesStore::drawnText(const std::function<std::optional<qint32>()>& draw, const char* source)
{
    try {
        // A draw that reports its own failure returns nothing, so the same failure is not reported
        // a second time here.
        const std::optional<qint32> id = draw();
        if (!id) return QString();
        return textOf(*id);
    } catch (const std::exception& e) {
        report(e, source);
        return QString();
    }
}

QString clsQuotesStore::addRowReported(const QString& text, const char* source, long code, bool silent)
{
    try {
        addRow(text);
    } catch (const std::exception& e) {
        report(e, source, code, silent);
    }
    // The text comes back after a failure too, so the result does not tell whether the row was
    // added.
    return text;
}
