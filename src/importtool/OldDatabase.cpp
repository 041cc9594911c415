#include "importtool/OldDatabase.h"

#include "platform/mdb/MdbDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDateColumn = 8;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

enum class ChildRead { Clean, Unreadable, Crashed, NotRun };

// Reads every table of the file to its end in a child process: a file
// damaged in a way the reading library does not survive takes down only
// the child.
ChildRead readInChild(const QString& path)
{
    const QByteArray file = path.toLocal8Bit();
    const pid_t pid = fork();
    if (pid < 0) return ChildRead::NotRun;
    if (pid == 0) {
        int code = 0;
        try {
            std::unique_ptr<mdb::MdbDatabase> database = mdb::MdbDatabase::open(QString::fromLocal8Bit(file));
            for (const QString& name : database->tables()) {
                std::unique_ptr<mdb::MdbTable> table = database->table(name);
                while (table->next()) {
                }
            }
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    // A reading that hangs counts as one that failed.
    constexpr qint64 kLongestReadMs = 10 * 60 * 1000;
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return ChildRead::NotRun;
        if (waited.elapsed() > kLongestReadMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ChildRead::Crashed;
        }
        QThread::msleep(5);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? ChildRead::Clean : ChildRead::Unreadable;
    return ChildRead::Crashed;
}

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
    if (row < 0 || row >= rows.size() || c < 0) return QVariant();
    return rows.at(row).value(c);
}

bool jetTextEquals(const QVariant& value, const QString& text)
{
    if (!value.isValid() || value.isNull()) return false;
    return value.toString().compare(text, Qt::CaseInsensitive) == 0;
}

QList<int> OldTable::rowsWhere(const QString& name, const QString& text) const
{
    QList<int> found;
    const int c = column(name);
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
        if (v.isValid() && !v.isNull() && v.toLongLong() == id) return i;
    }
    return -1;
}

OldDatabase::OldDatabase() = default;
OldDatabase::~OldDatabase() = default;

void OldDatabase::open(const QString& path, const QString& password)
{
    path_ = path;
    if (!QFileInfo(path).isFile())
        throw ImportRefusal(QStringLiteral("The file \"%1\" could not be found.").arg(path));
    const ChildRead child = readInChild(path);
    if (child == ChildRead::Crashed)
        throw ImportRefusal(QStringLiteral("The file \"%1\" is damaged and cannot be read.").arg(fileName(path)));
    readSafely_ = child == ChildRead::Clean;
    try {
        database_ = mdb::MdbDatabase::open(path);
    } catch (const std::exception&) {
        database_.reset();
    }
    if (!database_)
        throw ImportRefusal(
            QStringLiteral("The file \"%1\" is not a Ledgerly database, or it is damaged.").arg(fileName(path)));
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
    if (!hasTable(name))
        throw ImportRefusal(
            QStringLiteral("The table \"%1\" is missing from the file \"%2\".").arg(name, fileName(path_)));
    try {
        std::unique_ptr<mdb::MdbTable> table = database_->table(name);
        QStringList columns;
        QList<bool> dates;
        for (const mdb::ColumnInfo& c : table->columns()) {
            columns << c.name;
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
        if (result.columns.isEmpty()) result.columns = columns;
        result.rows << row;
    });
    if (result.columns.isEmpty()) {
        // An empty table still names its columns.
        std::unique_ptr<mdb::MdbTable> table = database_->table(name);
        for (const mdb::ColumnInfo& c : table->columns()) result.columns << c.name;
    }
    return result;
}
