#pragma once

#include "core/TextKind.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <vector>

// What the file writers share: the encoding of text files, escaping, and
// files that replace their target only once they are complete.
namespace clsIOText {

inline const QString kCrLf = QStringLiteral("\r\n");

// Numbers of the file errors a failed write reports.
constexpr long kPathFileAccessError = 75;
constexpr long kDeviceIOError = 57;

// A text file's bytes, as other programs on this desktop read them: UTF-8
// without a byte order mark, LF line ends.
QByteArray TextFileBytes(const QString& text);

// "&", "<" and ">" as character references.
QString Escaped(const QString& text);
// The plain text of a text of the kind given: a rich text's plain text, a
// plain text as it stands.
QString PlainOf(const QString& text, TextKind kind);

// A file written beside its target and renamed over it by Commit; until
// then, and after any failure, the target stays as it was. Writes gather
// in a buffer of its own that goes to the file, unbuffered, whenever it is
// full and at Commit, so that a short write (a full disk) shows in the
// count of that write and is thrown, by Write or by Commit.
class TargetFile {
public:
    explicit TargetFile(const QString& fileName);
    // Makes the file readable and writable by its owner only.
    void OwnerOnly();
    void Write(const QByteArray& bytes);
    // Writes a text in UTF-8.
    void Write(const QString& text) { Write(text.toUtf8()); }
    // Starts the content again from nothing.
    void Restart();
    void Commit();

private:
    void Flush();
    void WriteThrough(const char* bytes, qint64 size);

    QSaveFile file_;
    QString fileName_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

} // namespace clsIOText
