#pragma once

#include <QDate>
#include <QString>
#include <vector>

// Turns the text of the reader's text box into a sorted index of its words:
// one node per distinct word that is not a stop word, one child per
// occurrence. The stop words are the lines of bad_words.dat in the program
// folder, each a whole word, compared without regard to case.
namespace modWords {

// One occurrence of a kept word.
struct WordEntry {
    QString Word;        // the token without its punctuation
    qint32 Position = 0; // the token's index among the text's tokens, from 0
    QDate Stamp;         // the day of the run
    qint32 Extra = 0;    // always 999
};

// The entries of one run at 1 … WordCount(); entry 0 stays empty.
const std::vector<WordEntry>& WordList();

// Reads the reader window's text and fills its tree; nothing when the window
// is not loaded.
void ReadWords();
void ClearWordList();
void AddWord(const QString& word, qint32 position, const QDate& stamp, qint32 extra);
// The text without . , ! ? ; : ( ) [ ] { } &, double quotes, apostrophes,
// vertical tabs, carriage returns and line feeds.
QString StripPunctuation(const QString& text);
// "" when the token, as it stands, is a stop word; else the token.
QString FilterStopWord(const QString& token);
// Reads the stop words afresh; a missing or unreadable file leaves none
// (and is logged).
void LoadStopWords();
int WordCount();
// Each line feed, then each carriage return, becomes one blank.
void LineBreaksToSpaces(QString& text);
// Builds the reader's tree from the word list, then empties the list.
void FillWordTree();

} // namespace modWords
