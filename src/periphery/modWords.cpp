/*
 * Builds the word index in two passes that meet in one list private to this code. ReadWords splits
 * the text into tokens, drops the stop words and collects the rest as entries; FillWordTree then
 * turns the entries into nodes and empties the list. The list and the stop words outlive a call,
 * so a run first clears the one and reloads the other.
 */
#include "periphery/modWords.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "periphery/frmReader.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

namespace modWords {

namespace {

std::vector<WordEntry>& words()
{
    static std::vector<WordEntry> list(1);
    return list;
}

// The stop words, upper-cased, each whole.
QSet<QString>& stopWords()
{
    static QSet<QString> set;
    return set;
}
bool gStopWordsLoaded = false;

const QString kPunctuation = QStringLiteral(".,!?;:()[]{}&\"'") + QChar(11) + QChar(13) + QChar(10);

} // namespace

const std::vector<WordEntry>& WordList() { return words(); }

// Back to one blank entry, not to none: otherwise the next word would land at 0, where
// FillWordTree, counting from 1, would miss it.
void ClearWordList() { words().assign(1, WordEntry()); }

int WordCount() { return static_cast<int>(words().size()) - 1; }

void AddWord(const QString& word, qint32 position, const QDate& stamp, qint32 extra)
{
    words().push_back({StripPunctuation(word), position, stamp, extra});
}

// "don't" becomes dont and "3.14" becomes 314; a hyphen stays.
QString StripPunctuation(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!kPunctuation.contains(c)) kept += c;
    return kept;
}

void LoadStopWords()
{
    stopWords().clear();
    // Set before the file is opened, so that FilterStopWord does not try a failed read again for
    // each token.
    gStopWordsLoaded = true;
    QFile file(clsProgramInfo().Path() + QStringLiteral("/bad_words.dat"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Without the list every word is kept.
        if (gErrors)
            gErrors->ErrorRaise(53, QStringLiteral("modWords.LoadStopWords"), file.fileName(), true,
                                ErrorInfo{53, QStringLiteral("File not found")});
        return;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty()) stopWords().insert(line.toUpper());
    }
}

QString FilterStopWord(const QString& token)
{
    if (!gStopWordsLoaded) LoadStopWords();
    return stopWords().contains(token.toUpper()) ? QString() : token;
}

void LineBreaksToSpaces(QString& text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

void ReadWords()
{
    frmReader* reader = ui::loadedInstance<frmReader>();
    if (!reader) return;
    ClearWordList();
    LoadStopWords();
    QString text = reader->txtTemp->Text();
    LineBreaksToSpaces(text);
    const QStringList tokens = text.split(QLatin1Char(' '));
    const QDate today = os::Clock::now().date();
    // Positions count the dropped and empty tokens too: a carriage return and line feed between
    // two words become two blanks, so the words are tokens 0 and 2.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (token.isEmpty()) continue;
        if (FilterStopWord(token).isEmpty()) continue;
        // A token of punctuation alone is no word.
        if (StripPunctuation(token).isEmpty()) continue;
        AddWord(token, static_cast<qint32>(i), today, 999);
    }
    FillWordTree();
}

void FillWordTree()
{
    frmReader* reader = ui::loadedInstance<frmReader>();
    if (reader) {
        ui::TreeView& tree = *reader->tvwWords;
        tree.Nodes().Clear();
        tree.SetSorted(true);
        for (int i = 1; i <= WordCount(); ++i) {
            const WordEntry& entry = words()[static_cast<size_t>(i)];
            try {
                // A number is keyed by its own spelling behind an N: 1984 becomes N1984, and 007
                // and 7 stay apart.
                bool number = false;
                entry.Word.toDouble(&number);
                // Words that differ only in case share a node.
                const QString key = number ? QStringLiteral("N") + entry.Word : entry.Word.toUpper();
                ui::TreeNode* node = nullptr;
                try {
                    // A failed lookup marks a word's first occurrence, whose spelling becomes the
                    // caption: Cat and then cat give one node Cat with two children.
                    node = tree.Nodes().Item(key);
                } catch (...) {
                    node = tree.Nodes().Add(QString(), ui::tvwNext, key, entry.Word);
                }
                ui::TreeNode* child = tree.Nodes().Add(node, ui::tvwChild, QString(), os::shortDate(entry.Stamp));
                // The entry at position 4 is tagged 4|999.
                child->SetTag(QString::number(entry.Position) + QLatin1Char('|') + QString::number(entry.Extra));
            } catch (...) {
                // A node that cannot be added is left out.
            }
        }
    }
    // Also reached when the window is not loaded, so no entries are left over for a later call.
    ClearWordList();
}

} // namespace modWords
