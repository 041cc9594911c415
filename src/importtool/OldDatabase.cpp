/*
 * Opens an old database file and hands out its tables, reporting an unfit file as an
 * ImportRefusal. open must come first: it has OldFileCheck read the file in another process and
 * keeps in checked_ the tables that gave no read error. scan looks there before it touches a
 * table, and read is a scan whose rows are collected into an OldTable. The OldTable methods then
 * search those held rows by column name, without case.
 */
#include "importtool/OldDatabase.h"

#include "platform/mdb/MdbDatabase.h"

#include "importtool/OldFileCheck.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Columns with this type code have their values passed through fromJetDate in scan.
constexpr int kDateColumn = 8;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

int OldTable::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant OldTable::value(int row, const QString& name) const
{
    const int c = column(name);
    // A row of -1, as rowWithId returns for no match, and an unknown column both give an invalid
    // QVariant, so callers see them as Null.
    if (row < 0 || row >= rows.size() || c < 0) return QVariant();
    return rows.at(row).value(c);
}

bool jetTextEquals(const QVariant& value, const QString& text)
{
    // Tested first, because a null QVariant turns into an empty string and would otherwise equal
    // an empty text.
    if (!value.isValid() || value.isNull()) return false;
    return value.toString().compare(text, Qt::CaseInsensitive) == 0;
}

QList<int> OldTable::rowsWhere(const QString& name, const QString& text) const
{
    QList<int> found;
    const int c = column(name);
    // An unknown column gives the same empty list as a column without a match.
    if (c < 0) return found;
    for (int i = 0; i < rows.size(); ++i)
        if (jetTextEquals(rows.at(i).value(c), text)) found << i;
    return found;
}

int OldTable::rowWithId(const QString& name, qint64 id) const
{
    const int c = column(name);
    if (c < 0) return -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant v = rows.at(i).value(c);
        // Null has to be excluded, since toLongLong would turn it into 0 and match an id of 0.
        if (v.isValid() && !v.isNull() && v.toLongLong() == id) return i;
    }
    return -1;
}

OldDatabase::OldDatabase() = default;
OldDatabase::~OldDatabase() = default;

void OldDatabase::open(const QString& path, const QString& password, const QString& usersTable,
                       const QString& edition)
{
    path_ = path;
    // Emptied so that tables checked in a file opened earlier do not count for this one.
    checked_.clear();
    if (!QFileInfo(path).isFile())
        throw ImportRefusal(QStringLiteral("The file \"%1\" could not be found.").arg(path));
    const OldFileCheck::Report check = OldFileCheck::instance().run(path);
    // Only Clean goes on; the other states throw. Clean still allows single damaged tables, which
    // are sorted out below.
    switch (check.state) {
    case OldFileCheck::State::Clean: break;
    case OldFileCheck::State::Cancelled: throw ImportCancelled();
    case OldFileCheck::State::NotRun:
        throw ImportRefusal(QStringLiteral("The file \"%1\" could not be checked before the import: %2")
                                .arg(fileName(path), check.reason));
    case OldFileCheck::State::Crashed:
        throw ImportRefusal(QStringLiteral("The file \"%1\" is damaged and cannot be read.").arg(fileName(path)));
    case OldFileCheck::State::Unreadable:
        throw ImportRefusal(
            QStringLiteral("The file \"%1\" is not a Ledgerly database, or it is damaged.").arg(fileName(path)));
    }
    // With the tables User and Safe reported and Safe damaged, checked_ holds only User. The open
    // still succeeds, and the refusal comes when Safe is scanned.
    for (const QString& table : check.tables)
        if (!check.damaged.contains(table)) checked_.insert(table);
    try {
        database_ = mdb::MdbDatabase::open(path);
    } catch (const std::exception&) {
        // An exception and a null result end in the same refusal below.
        database_.reset();
    }
    if (!database_)
        throw ImportRefusal(
            QStringLiteral("The file \"%1\" is not a Ledgerly database, or it is damaged.").arg(fileName(path)));
    // A file without the edition's users' table is some other database,
    // whatever password it carries.
    if (!hasTable(usersTable))
        throw ImportRefusal(QStringLiteral("The file \"%1\" is not a %2 database.").arg(fileName(path), edition));
    // An empty `password` refuses a file that carries one. Otherwise the stored password must
    // match exactly, letter case included, so a file without a password is refused as well.
    const QString stored = database_->password();
    if (password.isEmpty() && !stored.isEmpty())
        throw ImportRefusal(QStringLiteral("The file \"%1\" is protected by a password; a Ledgerly database of "
                                           "this edition has none.")
                                .arg(fileName(path)));
    if (!password.isEmpty() && stored != password)
        throw ImportRefusal(QStringLiteral("The file \"%1\" is not protected by the password of Ledgerly databases.")
                                .arg(fileName(path)));
}

int OldDatabase::codePage() const { return database_ ? database_->codePage() : 1252; }

bool OldDatabase::hasTable(const QString& name) const
{
    return database_ && !name.isEmpty() && !database_->findTable(name).isEmpty();
}

void OldDatabase::scan(const QString& name, const QStringList& required,
                       const std::function<void(const QStringList&, const QList<QVariant>&)>& visit) const
{
    // Passing this test also means that database_ is set, which the rest of the method relies on.
    // The next test uses findTable to get the catalogue's own spelling, so a name given in other
    // letter case is still found in checked_.
    if (!hasTable(name))
        throw ImportRefusal(
            QStringLiteral("The table \"%1\" is missing from the file \"%2\".").arg(name, fileName(path_)));
    // A table the check did not read to its end is not read here.
    if (!checked_.contains(database_->findTable(name)))
        throw ImportRefusal(QStringLiteral("The table \"%1\" of the file \"%2\" is damaged and cannot be read.")
                                .arg(name, fileName(path_)));
    // Only mdb::ReadError is translated into a refusal. The ImportRefusal for a missing column,
    // and other exceptions from `visit`, pass through unchanged.
    try {
        std::unique_ptr<mdb::MdbTable> table = database_->table(name);
        QStringList columns;
        QList<bool> dates;
        for (const mdb::ColumnInfo& c : table->columns()) {
            columns << c.name;
            // Holds one flag per column, in the same order as the values of a row.
            dates << (c.typeCode == kDateColumn);
        }
        for (const QString& wanted : required)
            if (table->columnIndex(wanted) < 0)
                throw ImportRefusal(QStringLiteral("The column \"%1\" of the table \"%2\" is missing from the file "
                                                   "\"%3\".")
                                        .arg(wanted, name, fileName(path_)));
        if (!visit) return;
        while (table->next()) {
            QList<QVariant> row = table->row();
            // Date values are converted from their number here. Null stays Null instead of
            // becoming the date that 0 stands for.
            for (int i = 0; i < row.size() && i < dates.size(); ++i)
                if (dates.at(i) && row.at(i).isValid() && !row.at(i).isNull())
                    row[i] = mdb::fromJetDate(row.at(i).toDouble());
            visit(columns, row);
        }
    } catch (const mdb::ReadError&) {
        throw ImportRefusal(QStringLiteral("The table \"%1\" of the file \"%2\" is damaged and cannot be read.")
                                .arg(name, fileName(path_)));
    }
}

OldTable OldDatabase::read(const QString& name, const QStringList& required) const
{
    OldTable result;
    result.name = name;
    scan(name, required, [&](const QStringList& columns, const QList<QVariant>& row) {
        // The names are the same for each row, so they are copied once.
        if (result.columns.isEmpty()) result.columns = columns;
        result.rows << row;
    });
    // Without rows the visitor never ran. The scan has succeeded, so the table is known to exist
    // and can be opened again for its column names.
    if (result.columns.isEmpty()) {
        // An empty table still names its columns.
        std::unique_ptr<mdb::MdbTable> table = database_->table(name);
        for (const mdb::ColumnInfo& c : table->columns()) result.columns << c.name;
    }
    return result;
}
