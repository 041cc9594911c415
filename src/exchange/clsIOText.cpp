/*
 * Turns text into the bytes, escaped markup and plain text that the file writers need, and carries
 * bytes to a file that takes its target's place only at the end. Bytes given to Write gather in
 * buffer_, of which the first used_ are still waiting; Flush sends them on, and WriteThrough
 * checks that the file took them all. A writer constructs the object, writes, and must finish with
 * Commit, or the target stays as it was. Failed file calls are thrown as numbered errors that name
 * the file.
 */
#include "exchange/clsIOText.h"

#include "core/ErrorInfo.h"
#include "core/modDeclarationsText.h"
#include "platform/os/UserText.h"

#include <QFileDevice>
#include <algorithm>

namespace clsIOText {

namespace {
// Large enough that a system call carries many rows of an export.
constexpr size_t kWriteBuffer = 1 << 20;
} // namespace

QByteArray TextFileBytes(const QString& text) { return os::userTextBytes(text); }

QString Escaped(const QString& text)
{
    const auto special = [](QChar c) { return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'); };
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* from = std::find_if(begin, end, special);
    // Most values hold none of them: the text as it is, not copied.
    if (from == end) return text;
    QString escaped;
    // The 16 spare characters cover a few references, each of which adds three or four characters;
    // with more of them the string simply grows.
    escaped.reserve(text.size() + 16);
    escaped.append(begin, from - begin);
    for (; from != end; ++from) {
        switch (from->unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        default: escaped += *from;
        }
    }
    return escaped;
}

QString PlainOf(const QString& text, TextKind kind)
{
    return kind == TextKind::Rich ? modDeclarations::StripRTF(text) : text;
}

TargetFile::TargetFile(const QString& fileName) : file_(fileName), fileName_(fileName), buffer_(kWriteBuffer)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName, file_.errorString()));
}

void TargetFile::OwnerOnly()
{
    if (!file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Write(const QByteArray& bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    // With 1,048,000 bytes waiting and 1,000 coming, the sum passes 1,048,576 and the waiting
    // bytes go out first, which keeps the order. An exact fit stays in the buffer.
    if (used_ + size > buffer_.size()) Flush();
    // Nothing is waiting by now, so a piece that could fill the whole buffer goes straight to the
    // file without overtaking earlier bytes.
    if (size >= buffer_.size()) {
        WriteThrough(bytes.constData(), bytes.size());
        return;
    }
    std::copy(bytes.constBegin(), bytes.constEnd(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += size;
}

void TargetFile::Flush()
{
    const size_t size = used_;
    // Cleared before the write, so that after a throw a later Flush does not send the same bytes
    // again.
    used_ = 0;
    if (size > 0) WriteThrough(buffer_.data(), static_cast<qint64>(size));
}

void TargetFile::WriteThrough(const char* bytes, qint64 size)
{
    if (file_.write(bytes, size) != size)
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Restart()
{
    // The waiting bytes belong to the dropped content and would otherwise open the new one.
    used_ = 0;
    if (!file_.seek(0) || !file_.resize(0))
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Commit()
{
    Flush();
    if (!file_.commit())
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

} // namespace clsIOText
