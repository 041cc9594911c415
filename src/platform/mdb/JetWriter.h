#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace mdb {

// The two file formats the writer makes: Jet 3 (2 KB pages, text in the
// header's code page) and Jet 4 (4 KB pages, text as UTF-16).
enum class JetVersion { Jet3, Jet4 };

// Column types a table may hold.
enum class ColumnType {
    Boolean, // Yes/No, kept in the row's null mask; never Null
    Byte,    // 0..255
    Integer, // 16-bit signed
    Long,    // 32-bit signed
    Double,  // 64-bit floating point
    Date,    // Date/Time
    Text,    // up to `size` characters (1..255)
    Memo,    // long text of any length
};

struct JetColumn {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // characters, Text only

    static JetColumn text(const QString& name, int size = 255) { return {name, ColumnType::Text, size}; }
    static JetColumn memo(const QString& name) { return {name, ColumnType::Memo, 0}; }
    static JetColumn longInteger(const QString& name) { return {name, ColumnType::Long, 0}; }
    static JetColumn integer(const QString& name) { return {name, ColumnType::Integer, 0}; }
    static JetColumn byte(const QString& name) { return {name, ColumnType::Byte, 0}; }
    static JetColumn boolean(const QString& name) { return {name, ColumnType::Boolean, 0}; }
    static JetColumn real(const QString& name) { return {name, ColumnType::Double, 0}; }
    static JetColumn date(const QString& name) { return {name, ColumnType::Date, 0}; }
};

// Any failure of the writer: a bad table or value, or the file not written.
class JetError : public std::runtime_error {
public:
    explicit JetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct JetOptions {
    JetVersion version = JetVersion::Jet4;
    // Jet 3 only: the code page text is stored in (1252 Western, 1251
    // Cyrillic, 1250, 1253 …). Jet 4 files always say 1252 and keep UTF-16.
    int codePage = 1252;
    // The database password kept in the file header; empty for none.
    // Up to 20 characters (Jet 3: single bytes of the code page).
    QString password;
    // The creation time stored in the header; invalid means now.
    QDateTime created;
};

// Writes an Access-format database file of its own making: a header, the
// system catalog, and user tables with their rows. No indexes are written.
//
//     mdb::JetWriter w(path);                          // Jet 4
//     w.addTable("Entries", {JetColumn::date("Date"), JetColumn::memo("Entry")});
//     w.addRow({QDateTime(...), QStringLiteral("text")});
//     w.finish();                                      // the file appears
//
// Rows go to the table added last (or the one named). Values are converted to
// the column type; an empty QVariant (and an invalid QDate or QDateTime) is
// Null, an empty QString is a zero-length text. Dates take QDateTime, QDate,
// QTime or a day number. Text longer than its column, numbers out of range,
// unconvertible values and (Jet 3) characters outside the code page throw
// JetError naming the table, column and row; that row is not written and the
// writer goes on. The file is written beside the target and renamed
// over it only by finish(); a writer destroyed unfinished, or any failure,
// leaves an existing file untouched. A file that cannot be started (no
// folder, no rights, a password that does not fit) makes every later call
// throw JetError with the reason. Pages are written as they fill, so
// memory stays flat however many rows go in.
//
// A memo stays in its row up to 1024 stored bytes (Jet 3: 512) while the row
// still fits its page; up to 4080 bytes (2036) it goes to a long-value page
// shared with other memos; longer ones are chained over pages of 4076 bytes
// (2032). Jet 4 memos of up to 1024 characters, and all Jet 4 text, are kept
// compressed where that is shorter.
class JetWriter {
public:
    explicit JetWriter(const QString& path, const JetOptions& options = {});
    ~JetWriter();
    JetWriter(const JetWriter&) = delete;
    JetWriter& operator=(const JetWriter&) = delete;

    // Adds a table; names are unique without case, 1..64 characters, and may
    // hold blanks and quotes. Throws JetError for a bad or repeated name, no
    // columns, repeated column names or a Text size outside 1..255.
    void addTable(const QString& name, const QList<JetColumn>& columns);

    // One value per column, in column order. Fewer values leave the rest Null.
    void addRow(const QList<QVariant>& values);
    void addRow(const QString& table, const QList<QVariant>& values);

    // Writes the catalog and table definitions and commits the file.
    // Throws JetError when the file cannot be written; nothing is left then.
    void finish();

    // finish() without exceptions: false and the reason in *error.
    bool tryFinish(QString* error = nullptr) noexcept;

    // Rows added so far to a table (0 for an unknown name).
    qint64 rowCount(const QString& table) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Days since 30 December 1899, the way Jet keeps Date/Time values
// (fraction = time of day). Exposed for callers and readers to share.
double toJetDate(const QDateTime& dateTime);
QDateTime fromJetDate(double days);

} // namespace mdb
