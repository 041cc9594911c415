/*
 * Builds a whole calendar in memory, one journal entry per text, and writes it in one go to a file
 * that replaces its target at the end. The constructor opens the file, and an error there leaves
 * the constructor as an exception. ExportNotes has AddNote escape and assemble each entry, folds
 * its lines into bytes, then writes and commits. Success and failure both drop file_, so an object
 * serves one export only.
 */
#include "exchange/clsOutlook.h"

#include "core/ErrorInfo.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// The colour organisers give a memo of the sticky notes.
const QString kNoteColor = QStringLiteral("yellow");

} // namespace

clsOutlook::clsOutlook(const QString& fileName) : fileName_(fileName) { InitializeOutlook(); }

clsOutlook::~clsOutlook() { QuitOutlook(); }

void clsOutlook::InitializeOutlook() { file_ = std::make_unique<clsIOText::TargetFile>(fileName_); }

void clsOutlook::QuitOutlook()
{
    // An unfinished file is dropped: whatever was there before stays.
    file_.reset();
}

// Goes through the text once, so the backslashes it adds are not escaped again. A semicolon, for
// example, becomes a backslash and a semicolon, and a line break becomes a backslash and the
// letter n.
QString clsOutlook::EscapedText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case ';': escaped += QLatin1String("\\;"); break;
        case ',': escaped += QLatin1String("\\,"); break;
        case '\r':
            // CR LF, a lone CR and a lone LF are all one line break.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            escaped += QLatin1String("\\n");
            break;
        case '\n': escaped += QLatin1String("\\n"); break;
        default:
            // Other control characters have no place in a text value.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) break;
            escaped += c;
        }
    }
    return escaped;
}

// Lengths are counted in UTF-8 bytes, not characters. A line of 160 ASCII characters is cut into
// 75, 74 and 11; one of exactly 75 stays whole.
QByteArray clsOutlook::FoldedLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray folded;
    qsizetype start = 0;
    // The first part holds 75 octets; every further one a blank and 74.
    qsizetype room = 75;
    while (bytes.size() - start > room) {
        qsizetype end = start + room;
        // Back off to the first byte of a character.
        while (end > start && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
        folded += bytes.mid(start, end - start) + "\r\n ";
        start = end;
        room = 74;
    }
    folded += bytes.mid(start) + "\r\n";
    return folded;
}

QString clsOutlook::AddNote(const QString& text, const QString& uid, const QString& stamp)
{
    // The summary is the text up to its first line break, so it is empty when the text begins with
    // one. The description repeats the whole text.
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const QString summary = lineEnd < 0 ? text : text.left(lineEnd);
    QString component;
    const auto add = [&](const QString& line) { component += line + clsIOText::kCrLf; };
    add(QStringLiteral("BEGIN:VJOURNAL"));
    add(QStringLiteral("UID:") + uid);
    add(QStringLiteral("DTSTAMP:") + stamp);
    add(QStringLiteral("SUMMARY:") + EscapedText(summary));
    add(QStringLiteral("DESCRIPTION:") + EscapedText(text));
    add(QStringLiteral("COLOR:") + kNoteColor);
    add(QStringLiteral("END:VJOURNAL"));
    return component;
}

long clsOutlook::ExportNotes(const QStringList& items)
{
    try {
        if (!file_) throw NumberedError(91, QStringLiteral("Object variable not set"));
        // Taken once, so all notes of an export share it. The time must be UTC, because the
        // literal Z at the end says so.
        const QString stamp = os::Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Fenmark Software Company//Quillory//EN\r\n";
        for (const QString& item : items) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@quillory");
            // Cutting at CR LF finds the property lines because EscapedText leaves no raw line
            // break in a note's text. The empty piece after the last line end is skipped.
            for (const QString& line : AddNote(item, uid, stamp).split(clsIOText::kCrLf, Qt::SkipEmptyParts))
                calendar += FoldedLine(line);
        }
        calendar += "END:VCALENDAR\r\n";
        file_->Write(calendar);
        file_->Commit();
        file_.reset();
    } catch (const std::exception& e) {
        file_.reset();
        const long number = ErrorInfo::from(e).number;
        // An error without a number would look like the 0 of success, so 999 is returned for it.
        return number != 0 ? number : 999;
    }
    return 0;
}
