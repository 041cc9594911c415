#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace mdb {
class MdbDatabase;
}

// Why an old database cannot be imported: the text tells the user what is
// wrong with the file.
class ImportRefusal : public std::runtime_error {
public:
    explicit ImportRefusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The user stopped the import before anything was written.
class ImportCancelled : public std::runtime_error {
public:
    ImportCancelled() : std::runtime_error("The import was cancelled.") {}
};

// The rows of one old table, read whole. Values as the reader gives them,
// except that dates are QDateTime; Null is an invalid QVariant.
struct OldTable {
    QString name;
    QStringList columns;
    QList<QList<QVariant>> rows;

    // The column's position found without case; -1 if none.
    int column(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    // The rows whose `column` equals `text` as the old engine compares text:
    // without case, and Null equal to nothing.
    QList<int> rowsWhere(const QString& column, const QString& text) const;
    // The first row whose whole-number `column` is `id`; -1 if none.
    int rowWithId(const QString& column, qint64 id) const;
};

// Text equality as the old engine's queries test it: letter case ignored,
// Null equal to nothing.
bool jetTextEquals(const QVariant& value, const QString& text);

// An old database of the earlier product opened for reading. Tables are
// found by name without case in the catalogue, so names with blanks or
// quotes work as any other.
class OldDatabase {
public:
    OldDatabase();
    ~OldDatabase();
    OldDatabase(const OldDatabase&) = delete;
    OldDatabase& operator=(const OldDatabase&) = delete;

    // Has the file read to its end by the check process, then opens it and
    // checks that it is a database of `edition` (it holds `usersTable`) and
    // its password: `password` empty means the file must carry none. Throws
    // ImportRefusal saying what is wrong, ImportCancelled when the user
    // stopped the check.
    void open(const QString& path, const QString& password, const QString& usersTable, const QString& edition);
    // The code page the file keeps its text in.
    int codePage() const;

    bool hasTable(const QString& name) const;
    // Reads a whole table; throws ImportRefusal when it is missing, lacks one
    // of `required` columns, or cannot be read. Only tables the check read
    // to their end cleanly are read.
    OldTable read(const QString& name, const QStringList& required) const;
    // Walks a table row by row (for tables too large to hold), checking the
    // columns first as read() does; `visit` gets the column names and the
    // row (no `visit`: the columns are only checked). Throws ImportRefusal
    // when it cannot be read.
    void scan(const QString& name, const QStringList& required,
              const std::function<void(const QStringList&, const QList<QVariant>&)>& visit) const;

private:
    QString path_;
    std::unique_ptr<mdb::MdbDatabase> database_;
    // The tables the check read to their end without a read error.
    QSet<QString> checked_;
};
