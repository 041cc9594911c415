// The auto.dat format alone: reading a list from the file's bytes and the
// bytes written for a list. Nothing here touches files or the program's
// services, so the reader can be exercised on any bytes by itself.
#include "editor/clsAutoCorrect.h"

#include "platform/os/AnsiText.h"

#include <QByteArrayView>
#include <algorithm>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF", 3);

// How many bad lines are described one by one; the rest are counted.
constexpr int kMostProblemsTold = 20;

class ProblemList {
public:
    explicit ProblemList(QStringList* out) : out_(out) {}
    ~ProblemList()
    {
        if (out_ && untold_ > 0) out_->append(QStringLiteral("%1 more lines were not pairs.").arg(untold_));
    }
    ProblemList(const ProblemList&) = delete;
    ProblemList& operator=(const ProblemList&) = delete;

    void add(const QString& text)
    {
        if (!out_) return;
        if (out_->size() < kMostProblemsTold) out_->append(text);
        else ++untold_;
    }

private:
    QStringList* out_;
    qsizetype untold_ = 0;
};

QString decodeLine(QByteArrayView bytes, bool utf8)
{
    // Invalid UTF-8 becomes replacement characters; every byte is a
    // character of Windows-1252.
    if (utf8) return QString::fromUtf8(bytes);
    return os::fromAnsi(bytes.toByteArray());
}

// Whether Windows-1252 holds every character of `text`.
bool fitsCodePage(const QString& text) { return os::fromAnsi(os::toAnsi(text)) == text; }

} // namespace

clsAutoCorrect::WordTable clsAutoCorrect::ParseWordList(const QByteArray& bytes, QStringList* problems)
{
    WordTable table;
    ProblemList told(problems);
    const bool utf8 = bytes.startsWith(kByteOrderMark);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = utf8 ? kByteOrderMark.size() : 0;
    qsizetype lineNumber = 0;

    while (pos < size) {
        // A line ends at CR LF, or at a CR or LF of its own; the last line
        // may have no break at all.
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        qsizetype next = end;
        if (next < size) next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
        ++lineNumber;
        const qsizetype length = end - pos;
        const QByteArrayView raw(data + pos, length);
        pos = next;

        if (length > kLongestLine) {
            told.add(QStringLiteral("Line %1 is longer than %2 bytes and was skipped.").arg(lineNumber).arg(kLongestLine));
            continue;
        }
        if (raw.startsWith("//")) continue;
        const QString line = decodeLine(raw, utf8);
        const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
        if (semicolon < 0) {
            told.add(QStringLiteral("Line %1 holds no \";\".").arg(lineNumber));
            table[0].append(QString());
            table[1].append(line);
            continue;
        }
        table[0].append(line.left(semicolon));
        table[1].append(line.mid(semicolon + 1));
    }

    if (table[0].isEmpty()) {
        table[0].append(QString());
        table[1].append(QString());
    }
    return table;
}

QByteArray clsAutoCorrect::WordListBytes(const WordTable& words)
{
    QString text;
    bool fits = true;
    const qsizetype count = std::min(words[0].size(), words[1].size());
    for (qsizetype i = 0; i < count; ++i) {
        if (words[0].at(i).isEmpty()) continue;
        const QString line = words[0].at(i) + QLatin1Char(';') + words[1].at(i);
        fits = fits && fitsCodePage(line);
        text += line;
        text += QLatin1String("\r\n");
    }
    if (fits) {
        const QByteArray ansi = os::toAnsi(text);
        // Text that begins like a byte-order mark would read back as UTF-8.
        if (!ansi.startsWith(kByteOrderMark)) return ansi;
    }
    return kByteOrderMark + text.toUtf8();
}

QString clsAutoCorrect::WordListLines(const WordTable& words)
{
    QStringList lines;
    const qsizetype count = std::min(words[0].size(), words[1].size());
    for (qsizetype i = 0; i < count; ++i)
        if (!words[0].at(i).isEmpty()) lines << words[0].at(i) + QStringLiteral(" -> ") + words[1].at(i);
    return lines.join(QLatin1Char('\n'));
}
