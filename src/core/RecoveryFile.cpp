#include "core/RecoveryFile.h"

#include "platform/os/WholeFiles.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// "Free-Form Diary" becomes "free-form-diary": letters and digits only, so
// that nothing in a panel's name can reach outside the folder.
QString slug(const QString& panel)
{
    QString out;
    for (const QChar c : panel.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-'))) out.chop(1);
    return out.isEmpty() ? QStringLiteral("text") : out;
}

// The `n`th name of a file whose name starts with `stem` (a path in its
// folder): "stem.rtf", then "stem-2.rtf", "stem-3.rtf" …
QString nameOf(const QString& stem, int n)
{
    return n == 0 ? stem + QStringLiteral(".rtf") : stem + QLatin1Char('-') + QString::number(n + 1) + QStringLiteral(".rtf");
}

QString freeName(const QString& stem, const QStringList& taken)
{
    QString path = nameOf(stem, 0);
    for (int n = 1; QFileInfo::exists(path) || taken.contains(path); ++n) path = nameOf(stem, n);
    return path;
}

// A text this program has written to a recovery file, and where.
struct Written {
    UnsavedText text;
    QString path;
};

std::vector<Written>& writtenTexts()
{
    // Never destroyed: an end may write a file while statics go.
    static auto* kept = new std::vector<Written>;
    return *kept;
}

bool same(const UnsavedText& a, const UnsavedText& b)
{
    return a.panel == b.panel && a.heading == b.heading && a.text == b.text && a.kind == b.kind;
}

// The file of this folder that holds `text` as it is now, if one does.
QString fileHolding(const UnsavedText& text, const QString& folder)
{
    for (const Written& w : writtenTexts())
        if (same(w.text, text) && QFileInfo(w.path).absolutePath() == QDir(folder).absolutePath() &&
            QFileInfo::exists(w.path))
            return w.path;
    return {};
}

// Whether the text is kept as rich text: its kind alone says so, never how
// it begins. The RTF of a rich text is rtf::bytesOf its value: a rich
// field's value that holds no RTF (a row stored before the editor first
// wrote it) is the plain text it reads as, written as RTF with every letter.
bool isRich(const UnsavedText& text) { return text.kind == UnsavedText::Kind::Rich; }

// Inserts the text at the cursor: rich text as its RTF reads, a plain text
// character for character, each line a paragraph.
void insertText(const UnsavedText& text, QTextCursor& cursor)
{
    if (isRich(text)) {
        rtf::insert(rtf::bytesOf(text.text), cursor);
        return;
    }
    QString plain = text.text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(plain, QTextCharFormat());
}

// The texts as the user is told of them: their panel, and their headings
// ("Daily Diary (Journal: Monday, 1 June 2026; Journal: Tuesday, 2 June 2026)").
QString namesOf(const std::vector<UnsavedText>& texts)
{
    QStringList headings;
    for (const UnsavedText& text : texts)
        if (!text.heading.isEmpty() && !headings.contains(text.heading)) headings << text.heading;
    const QString panel = texts.empty() ? QString() : texts.front().panel;
    if (headings.isEmpty()) return panel;
    return panel + QStringLiteral(" (") + headings.join(QStringLiteral("; ")) + QLatin1Char(')');
}

// The names of recovery files, as the constructor makes them.
const QRegularExpression& recoveryNames()
{
    static const QRegularExpression names(
        QStringLiteral("recovered-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}-[a-z0-9-]+\\.rtf"));
    return names;
}

} // namespace

RecoveryFile::RecoveryFile(std::vector<UnsavedText> texts, const QDateTime& when, const QString& folder)
    : folder_(folder)
{
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QStringList taken;
    for (UnsavedText& text : texts) {
        auto it = std::find_if(panels_.begin(), panels_.end(),
                               [&](const Panel& p) { return p.texts.front().panel == text.panel; });
        if (it == panels_.end()) {
            const QString stem =
                folder + QStringLiteral("/recovered-") + stamp + QLatin1Char('-') + slug(text.panel);
            const QString path = freeName(stem, taken);
            taken << path;
            panels_.push_back({stem, path, {}});
            it = std::prev(panels_.end());
        }
        it->texts.push_back(std::move(text));
    }
    for (Panel& panel : panels_) LeaveOutKept(panel, nullptr);
    std::erase_if(panels_, [](const Panel& panel) { return panel.texts.empty(); });
}

QStringList RecoveryFile::Paths() const
{
    QStringList paths;
    for (const Panel& p : panels_) paths << QDir::toNativeSeparators(p.path);
    return paths;
}

QByteArray RecoveryFile::Content(const Panel& panel)
{
    // One rich text is kept exactly as its editor held it.
    if (panel.texts.size() == 1 && panel.texts.front().heading.isEmpty() && isRich(panel.texts.front()))
        return rtf::bytesOf(panel.texts.front().text);
    QTextDocument document;
    QTextCursor cursor(&document);
    bool first = true;
    for (const UnsavedText& text : panel.texts) {
        if (!first) cursor.insertBlock();
        first = false;
        if (!text.heading.isEmpty()) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.insertText(text.heading, bold);
            cursor.insertBlock();
            cursor.setCharFormat(QTextCharFormat());
        }
        insertText(text, cursor);
    }
    return rtf::Writer(document).write();
}

void RecoveryFile::LeaveOutKept(Panel& panel, QStringList* found)
{
    QStringList holding;
    for (const UnsavedText& text : panel.texts) {
        const QString file = QDir::toNativeSeparators(fileHolding(text, folder_));
        // One text in no file: the panel's texts are written together.
        if (file.isEmpty()) return;
        if (!holding.contains(file)) holding << file;
    }
    panel.texts.clear();
    for (const QString& file : holding) {
        if (!keptBefore_.contains(file)) keptBefore_ << file;
        if (found && !found->contains(file)) *found << file;
    }
}

QStringList RecoveryFile::Holding() const
{
    QStringList files = foundAtWrite_;
    for (const QString& file : written_)
        if (!files.contains(file)) files << file;
    return files;
}

bool RecoveryFile::Write(QString* failure)
{
    written_.clear();
    foundAtWrite_.clear();
    notWritten_.clear();
    // What a write that was ended left under its temporary name.
    if (!panels_.empty()) os::clearUnfinishedWrites(folder_, recoveryNames());
    for (Panel& panel : panels_) {
        // Since the names were told a lock or an end may have kept the
        // panel's texts aside already.
        LeaveOutKept(panel, &foundAtWrite_);
        if (panel.texts.empty()) continue;
        QString why;
        const QString stem = panel.stem;
        const QString path =
            os::writeWholeFileUnderFreeName([&stem](int n) { return nameOf(stem, n); }, Content(panel), &why);
        if (path.isEmpty()) {
            notWritten_ << namesOf(panel.texts) + QStringLiteral(": ") + why;
            continue;
        }
        written_ << QDir::toNativeSeparators(path);
        for (const UnsavedText& text : panel.texts) writtenTexts().push_back({text, path});
    }
    if (failure) *failure = notWritten_.join(QLatin1Char('\n'));
    return notWritten_.isEmpty();
}

QString RecoveryFile::Told(const QString& subject, const QString& lost) const
{
    const QString files = Holding().join(QLatin1Char('\n'));
    const QString texts = notWritten_.join(QLatin1Char('\n'));
    if (notWritten_.isEmpty()) return subject + QStringLiteral(" was written to:\n") + files;
    if (Holding().isEmpty())
        return subject + QStringLiteral(" could not be written to a recovery file") + lost + QStringLiteral(":\n") +
               texts;
    return subject + QStringLiteral(" was written in part to:\n") + files +
           QStringLiteral("\n\nThe rest could not be written to a recovery file") + lost + QStringLiteral(":\n") +
           texts;
}
