/*
 * Walks a text word by word and reports the words that neither the dictionaries nor the custom and
 * ignore-all lists accept. StartCheck copies the text; Next then reads on from position_ and
 * passes over a word, applies a replace-all entry, or leaves the word in current_ with pending_
 * set for an answer. Replacements go through applyChange, which edits the copy and moves position_
 * past the new text, so offsets keep matching the caller's text. Custom words reach the
 * dictionaries whichever of the two is loaded first.
 */
#include "platform/spell/Speller.h"

#include "platform/spell/Dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace spell {

namespace {

const QChar kRightQuote(0x2019);

// The code point at `i` and how many QChars it takes.
char32_t codePointAt(const QString& text, qsizetype i, int& width)
{
    const QChar c = text.at(i);
    // A character above U+FFFF fills two QChars and must be stepped over whole; a surrogate
    // without its partner counts as one QChar, so a scan still moves on.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    width = 1;
    return c.unicode();
}

bool isWordStart(char32_t c) { return QChar::isLetterOrNumber(c); }
// Combining marks continue a word but cannot begin one.
bool isWordInside(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }
bool isApostrophe(char32_t c) { return c == U'\'' || c == kRightQuote.unicode(); }

// The next word at or after `from`: (offset, length); length 0 when none.
std::pair<qsizetype, qsizetype> nextWord(const QString& text, qsizetype from)
{
    // In "don't 'go'" the first call gives (0, 5) and a call from 5 gives (7, 2): the apostrophe
    // before "t" is kept, the quotes around "go" are not.
    const qsizetype n = text.size();
    qsizetype i = from;
    int width = 1;
    while (i < n && !isWordStart(codePointAt(text, i, width))) i += width;
    if (i >= n) return {n, 0};
    const qsizetype start = i;
    while (i < n) {
        const char32_t c = codePointAt(text, i, width);
        if (isWordInside(c)) {
            i += width;
            continue;
        }
        // An apostrophe belongs to the word when a letter or digit follows it.
        if (isApostrophe(c) && i + 1 < n) {
            int nextWidth = 1;
            if (isWordStart(codePointAt(text, i + 1, nextWidth))) {
                // Both apostrophe forms take a single QChar, so one step is enough; the letter
                // after it is read on the next round.
                i += 1;
                continue;
            }
        }
        break;
    }
    return {start, i - start};
}

bool hasDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool validName(const QString& name)
{
    // The name is joined to a folder path, so a separator or a dot name must not lead out of that
    // folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

bool readableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

std::vector<std::pair<qsizetype, qsizetype>> splitWords(const QString& text)
{
    std::vector<std::pair<qsizetype, qsizetype>> words;
    qsizetype pos = 0;
    for (;;) {
        const auto word = nextWord(text, pos);
        // A found word has at least one character, so length 0 can only mean the end, and pos
        // grows on every round.
        if (word.second == 0) break;
        words.push_back(word);
        pos = word.first + word.second;
    }
    return words;
}

Speller::Speller() = default;
Speller::~Speller() = default;

// ---- dictionaries ----------------------------------------------------------

QString Speller::SystemFolder() { return QStringLiteral("/usr/share/hunspell"); }

QString Speller::FindDictionary(const QString& name, const QString& folder)
{
    if (!validName(name)) return {};
    QStringList folders;
    if (!folder.isEmpty()) folders << folder;
    folders << SystemFolder();
    for (const QString& dir : folders) {
        const QString base = QDir(dir).filePath(name);
        const QString aff = base + QStringLiteral(".aff");
        // Both files must come from the same folder: one that holds only the .aff is passed over
        // for the next.
        if (readableFile(aff) && readableFile(base + QStringLiteral(".dic"))) return aff;
    }
    return {};
}

bool Speller::LoadMainDictionary(const QString& folder, const QString& name) { return Load(name, folder, true); }

bool Speller::AddDictionary(const QString& name, const QString& folder) { return Load(name, folder, false); }

bool Speller::Load(const QString& name, const QString& folder, bool main)
{
    // The name alone decides: loading it again with another folder, or as the main one, changes
    // neither its files nor its place.
    for (const auto& dictionary : dictionaries_)
        if (dictionary->Name() == name) return true;
    const QString aff = FindDictionary(name, folder);
    if (aff.isEmpty()) return false;
    // FindDictionary returns the .aff path, so cutting four characters gives the common base:
    // "en_US.aff" becomes "en_US" and then "en_US.dic".
    auto dictionary = std::make_unique<Dictionary>(name, aff, aff.chopped(4) + QStringLiteral(".dic"));
    if (!dictionary->Usable()) return false;
    // Words of a list opened earlier are passed on here; LoadCustomList does the same for
    // dictionaries loaded earlier.
    for (const QString& word : customWords_) dictionary->Add(word);
    if (main) dictionaries_.insert(dictionaries_.begin(), std::move(dictionary));
    else dictionaries_.push_back(std::move(dictionary));
    // The kept suggestions were gathered without this dictionary, so the next Suggest has to ask
    // again.
    suggestedWord_.clear();
    return true;
}

QStringList Speller::AddDictionaries(const QStringList& names, const QString& folder)
{
    QStringList missing;
    for (const QString& name : names)
        if (!AddDictionary(name, folder)) missing << name;
    return missing;
}

QStringList Speller::LoadedDictionaries() const
{
    QStringList names;
    for (const auto& dictionary : dictionaries_) names << dictionary->Name();
    return names;
}

bool Speller::HasDictionary() const { return !dictionaries_.empty(); }

QString Speller::DictionaryEncoding(const QString& name) const
{
    for (const auto& dictionary : dictionaries_)
        if (dictionary->Name() == name) return dictionary->Encoding();
    return {};
}

// ---- custom word list --------------------------------------------------------

bool Speller::LoadCustomList(const QString& path)
{
    // The path is cleared first and set again only on success, so after a failed read
    // HasCustomList is false and AddToCustomList refuses to write.
    customPath_.clear();
    customWords_.clear();
    customSet_.clear();
    suggestedWord_.clear();
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.exists()) {
        customPath_ = path;
        return true;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would become part of the first word, as trimmed() does not
    // remove it.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a file with CRLF line ends.
        line = line.trimmed();
        if (line.isEmpty() || customSet_.count(line)) continue;
        customSet_.insert(line);
        customWords_ << line;
        for (const auto& dictionary : dictionaries_) dictionary->Add(line);
    }
    customPath_ = path;
    return true;
}

bool Speller::writeCustomList(const QStringList& words, QString* failure) const
{
    // Written to a temporary file beside the list, which then replaces it.
    // Unbuffered, so that a short write (a full disk) shows here and the
    // old list is kept rather than replaced by a cut one.
    QSaveFile file(customPath_);
    const auto failed = [&] {
        if (failure) *failure = QDir::toNativeSeparators(customPath_) + QStringLiteral(": ") + file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
    QByteArray bytes;
    for (const QString& word : words) {
        bytes += word.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        // The reason is taken before cancelWriting, which sets an error text of its own.
        failed();
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed();
}

bool Speller::AddToCustomList(const QString& word, QString* failure)
{
    const QString entry = word.trimmed();
    if (!HasCustomList()) {
        if (failure) *failure = QStringLiteral("There is no custom word list.");
        return false;
    }
    // A line break inside an entry would come back as two words at the next load.
    if (entry.isEmpty() || entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r'))) {
        if (failure) *failure = QStringLiteral("A word list holds single words only.");
        return false;
    }
    if (customSet_.count(entry)) return true;
    // Known only once the file holds it: a word the file lacks would be
    // right for this session and wrong at the next.
    if (!writeCustomList(QStringList(customWords_) << entry, failure)) return false;
    customSet_.insert(entry);
    customWords_ << entry;
    for (const auto& dictionary : dictionaries_) dictionary->Add(entry);
    suggestedWord_.clear();
    return true;
}

// ---- single words --------------------------------------------------------------

bool Speller::lookUp(const QString& word) const
{
    if (word.isEmpty()) return false;
    if (!ignoreAll_.empty() && ignoreAll_.count(word)) return true;
    if (!customSet_.empty() && customSet_.count(word)) return true;
    for (const auto& dictionary : dictionaries_)
        if (dictionary->Spell(word)) return true;
    // The typographic apostrophe gets a second try as the plain one, through the lists as well as
    // the dictionaries. The retried word no longer holds U+2019, so this recurses once at most.
    if (word.contains(kRightQuote)) {
        QString plain = word;
        plain.replace(kRightQuote, QLatin1Char('\''));
        return lookUp(plain);
    }
    return false;
}

bool Speller::IsCorrect(const QString& word) const { return lookUp(word); }

QStringList Speller::Suggest(const QString& word) const
{
    if (word.isEmpty()) return {};
    // An empty suggestedWord_ marks the kept result as void, which is how loading a dictionary or
    // changing the custom list discards it.
    if (!suggestedWord_.isEmpty() && word == suggestedWord_) return suggestions_;
    QStringList all;
    for (const auto& dictionary : dictionaries_)
        for (const QString& s : dictionary->Suggest(word))
            if (!s.isEmpty() && !all.contains(s)) all << s;
    suggestedWord_ = word;
    suggestions_ = all;
    return all;
}

int Speller::TestWord(const QString& text) const
{
    if (!HasDictionary()) return StatusNoDictionary;
    for (const auto& [offset, length] : splitWords(text)) {
        const QString word = text.mid(offset, length);
        // Words with digits pass here as they do in Next, so "3rd" in a replacement is not held
        // against it.
        if (hasDigit(word)) continue;
        if (!lookUp(word)) return StatusMisspelled;
    }
    return StatusFinished;
}

// ---- lists of the current check --------------------------------------------------

void Speller::AddIgnoreAll(const QString& word)
{
    if (!word.isEmpty()) ignoreAll_.insert(word);
}

void Speller::AddReplaceAll(const QString& word, const QString& replacement)
{
    if (!word.isEmpty()) replaceAll_[word] = replacement;
}

bool Speller::IsIgnoredAll(const QString& word) const { return !word.isEmpty() && ignoreAll_.count(word) > 0; }

QString Speller::ReplaceAllFor(const QString& word) const
{
    const auto it = replaceAll_.find(word);
    return it == replaceAll_.end() ? QString() : it->second;
}

void Speller::ClearLists()
{
    ignoreAll_.clear();
    replaceAll_.clear();
}

// ---- checking a text ----------------------------------------------------------------

void Speller::StartCheck(const QString& text)
{
    text_ = text;
    position_ = 0;
    current_ = Step{};
    pending_ = false;
    checking_ = true;
    checked_ = errors_ = replaced_ = 0;
    // Entries for the ignore-all and replace-all lists have to be added after this call, or they
    // are lost.
    ClearLists();
}

Change Speller::applyChange(qsizetype offset, qsizetype length, const QString& replacement)
{
    text_.replace(offset, length, replacement);
    // Continuing behind the replacement keeps its words from being checked. Replacing "teh" at 0
    // in "teh cat" by "the big" gives "the big cat" and position 7, so "cat" comes next.
    position_ = offset + replacement.size();
    return Change{offset, length, replacement};
}

Step Speller::Next()
{
    // A report left unanswered is dropped here; position_ already stands behind its word, so it is
    // not reported again.
    pending_ = false;
    current_ = Step{};
    if (!HasDictionary()) {
        current_.status = StatusNoDictionary;
        return current_;
    }
    if (!checking_) return current_;
    for (;;) {
        const auto [offset, length] = nextWord(text_, position_);
        if (length == 0) {
            position_ = text_.size();
            checking_ = false;
            return current_;
        }
        // Moved on before any decision, so each way out of this round resumes behind the word; a
        // replacement then sets the position anew.
        position_ = offset + length;
        ++checked_;
        const QString word = text_.mid(offset, length);
        if (hasDigit(word)) continue;
        // This comes before the look-up, so a listed word is replaced even if a dictionary accepts
        // it. current_ stays empty and nothing is pending, as no answer is needed.
        if (!replaceAll_.empty()) {
            if (const auto it = replaceAll_.find(word); it != replaceAll_.end()) {
                Step change{StatusChange, word, offset, length, it->second};
                applyChange(offset, length, it->second);
                ++replaced_;
                return change;
            }
        }
        if (lookUp(word)) continue;
        ++errors_;
        current_ = Step{StatusMisspelled, word, offset, length, {}};
        // A word that is right in another case ("monday", "tHE") is offered
        // in that case.
        const QString lower = word.toLower();
        const QString title = lower.left(1).toUpper() + lower.mid(1);
        // Lower case is tried first: "tHE" is offered as "the" if that is accepted. For "monday"
        // the lower form equals the word and is skipped, leaving "Monday".
        for (const QString& other : {lower, title}) {
            if (other != word && lookUp(other)) {
                current_.status = StatusOffered;
                current_.replacement = other;
                break;
            }
        }
        pending_ = true;
        return current_;
    }
}

void Speller::Ignore() { pending_ = false; }

void Speller::IgnoreAll()
{
    if (!pending_) return;
    // The match is exact, so ignoring "teh" still lets "Teh" be reported.
    AddIgnoreAll(current_.word);
    pending_ = false;
}

Change Speller::Replace(const QString& replacement)
{
    if (!pending_) return Change{-1, 0, {}};
    pending_ = false;
    ++replaced_;
    // The offset still holds, because text_ has not changed since Next reported the word.
    return applyChange(current_.offset, current_.length, replacement);
}

Change Speller::ReplaceAll(const QString& replacement)
{
    if (!pending_) return Change{-1, 0, {}};
    // The entry serves later occurrences through Next; Replace handles and counts this one.
    AddReplaceAll(current_.word, replacement);
    return Replace(replacement);
}

bool Speller::Add(QString* failure)
{
    if (!pending_) {
        if (failure) *failure = QStringLiteral("No word is reported.");
        return false;
    }
    // On failure pending_ stays set, so the caller can still answer with Ignore or Replace.
    if (!AddToCustomList(current_.word, failure)) return false;
    pending_ = false;
    return true;
}

void Speller::EndCheck()
{
    // Once checking_ is off, Next gives StatusFinished while a dictionary is loaded, and the
    // counts are left alone.
    pending_ = false;
    checking_ = false;
}

} // namespace spell
