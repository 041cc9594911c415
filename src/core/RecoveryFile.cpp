#include "core/RecoveryFile.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <unistd.h>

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

QString freeName(const QString& folder, const QString& stem, const QStringList& taken)
{
    QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".rtf");
    for (int n = 2; QFileInfo::exists(path) || taken.contains(path); ++n)
        path = folder + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".rtf");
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
    return a.panel == b.panel && a.heading == b.heading && a.rtf == b.rtf;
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

} // namespace

RecoveryFile::RecoveryFile(std::vector<UnsavedText> texts, const QDateTime& when, const QString& folder)
{
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QStringList taken;
    for (UnsavedText& text : texts) {
        if (const QString holding = fileHolding(text, folder); !holding.isEmpty()) {
            if (!keptBefore_.contains(QDir::toNativeSeparators(holding)))
                keptBefore_ << QDir::toNativeSeparators(holding);
            continue;
        }
        auto it = std::find_if(panels_.begin(), panels_.end(),
                               [&](const Panel& p) { return p.texts.front().panel == text.panel; });
        if (it == panels_.end()) {
            const QString path =
                freeName(folder, QStringLiteral("recovered-") + stamp + QLatin1Char('-') + slug(text.panel), taken);
            taken << path;
            panels_.push_back({path, {}});
            it = std::prev(panels_.end());
        }
        it->texts.push_back(std::move(text));
    }
}

QStringList RecoveryFile::Paths() const
{
    QStringList paths;
    for (const Panel& p : panels_) paths << QDir::toNativeSeparators(p.path);
    return paths;
}

QByteArray RecoveryFile::Content(const Panel& panel)
{
    // One text is kept exactly as its editor held it.
    if (panel.texts.size() == 1 && panel.texts.front().heading.isEmpty() &&
        rtf::isRtf(os::toAnsi(panel.texts.front().rtf)))
        return os::toAnsi(panel.texts.front().rtf);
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
        rtf::insert(os::toAnsi(text.rtf), cursor);
    }
    return rtf::Writer(document).write();
}

bool RecoveryFile::Write(QString* failure)
{
    for (const Panel& panel : panels_) {
        QFile file(panel.path);
        const QByteArray content = Content(panel);
        const bool created =
            file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
        const bool written =
            created && file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
        if (!written) {
            if (failure) *failure = QDir::toNativeSeparators(panel.path) + QStringLiteral(": ") + file.errorString();
            // What could not be written in full would pass for a recovered
            // text; a file that was there before is not ours to remove.
            if (created) {
                file.close();
                QFile::remove(panel.path);
            }
            return false;
        }
        file.close();
        for (const UnsavedText& text : panel.texts) writtenTexts().push_back({text, panel.path});
    }
    return true;
}
