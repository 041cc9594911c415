#pragma once
// Diary prose as a user writes it, made up the same way on every run: words
// drawn at natural frequencies (Zipf: the r-th commonest word about 1/r^1.1
// as often as the commonest) from a vocabulary of tens of thousands of distinct
// words, in sentences of varying length with commas, full stops, questions
// and exclamations, in paragraphs. Text like this packs about as a diary
// does (Zstandard's fastest level keeps about half of it), where a few
// repeated words pack to a fraction and hide what reading the text costs.
// Its words never hold a 'q' or a 'z', so a benchmark's words with either
// letter are found only where it puts them.
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

class Prose {
public:
    static constexpr int kVocabulary = 40000;

    Prose()
    {
        // The commonest words of a diary first, then made-up words, shorter
        // ones more common than longer ones, as in a language.
        static const char* const common[] = {
            "the",    "and",   "i",      "to",    "a",     "was",   "of",    "we",    "in",     "it",
            "my",     "that",  "he",     "she",   "for",   "on",    "with",  "had",   "her",    "at",
            "but",    "is",    "were",   "they",  "me",    "this",  "his",   "so",    "all",    "out",
            "day",    "went",  "then",   "up",    "from",  "there", "not",   "after", "about",  "home",
            "one",    "back",  "time",   "some",  "today", "when",  "our",   "got",   "be",     "have",
            "an",     "very",  "just",   "morning", "long", "came", "little", "again", "would", "still",
            "night",  "them",  "by",     "into",  "down",  "over",  "did",   "what",  "said",   "good",
            "evening", "much", "could",  "before", "been", "more",  "him",   "made",  "like",   "well",
            "walked", "felt",  "tea",    "letter", "rain", "garden", "town", "friends", "work", "window"};
        QSet<QString> seen;
        for (const char* word : common) {
            const QString w = QString::fromLatin1(word);
            words_ << w;
            seen.insert(w);
        }
        // Letters about as common as in English: t, s, r, n, l and h
        // often, j, k, v and w seldom.
        static const char* const onsets[] = {"t",  "t",  "s",  "s",  "r",  "n",  "l",  "d",  "h",  "h",  "m",
                                             "c",  "w",  "b",  "p",  "f",  "g",  "th", "th", "st", "sh", "ch",
                                             "tr", "br", "pr", "gr", "cl", "fl", "sp", "j",  "k",  "v",  "y",
                                             "",   "",   "",   ""};
        static const char* const vowels[] = {"e", "e", "e", "a", "a", "o", "o", "i", "i", "u",
                                             "ea", "ee", "ou", "ai", "oo", "ie", "y"};
        static const char* const codas[] = {"",   "",   "",   "",   "n",  "n",  "r",  "r",  "s",  "t",
                                            "t",  "l",  "d",  "nd", "st", "ng", "ll", "rt", "nt", "ck", "m"};
        // Words share their stems and endings, as a language's do
        // (walk, walked, walking, walker).
        static const char* const prefixes[] = {"", "", "", "", "", "", "un", "re", "over", "out", "be", "for"};
        static const char* const endings[] = {"", "", "", "s", "ed", "ing", "er", "ly", "ness", "ful", "es", "est",
                                              "ment", "ion", "able", "y"};
        // Letters of other languages in a few words (café, über).
        static const QString accented[] = {QStringLiteral("\u00e9"), QStringLiteral("\u00e8"), QStringLiteral("\u00fc"),
                                           QStringLiteral("\u00f6"), QStringLiteral("\u00e5"), QStringLiteral("\u00f1")};
        quint64 state = 0x5eed5eedULL;
        std::vector<QString> stems;
        QSet<QString> stemsSeen;
        while (static_cast<int>(stems.size()) < kStems) {
            const quint64 r = next(state);
            const int syllables = 1 + static_cast<int>(r % 100 < 45 ? 0 : r % 100 < 90 ? 1 : 2);
            QString stem;
            for (int s = 0; s < syllables; ++s) {
                const quint64 p = next(state);
                stem += QLatin1String(onsets[p % std::size(onsets)]);
                stem += QLatin1String(vowels[(p >> 8) % std::size(vowels)]);
                stem += QLatin1String(codas[(p >> 16) % std::size(codas)]);
            }
            if ((r >> 32) % 40 == 0)
                stem.insert(static_cast<qsizetype>((r >> 40) % stem.size()), accented[(r >> 48) % std::size(accented)]);
            if (stem.size() < 2 || stemsSeen.contains(stem)) continue;
            stemsSeen.insert(stem);
            stems.push_back(stem);
        }
        std::vector<QString> made;
        while (static_cast<int>(words_.size() + made.size()) < kVocabulary) {
            const quint64 r = next(state);
            // A third of the stems have most of the forms.
            const size_t stem = r % 7 == 0 ? (r >> 8) % stems.size() : (r >> 8) % (stems.size() / 3);
            const QString word = QLatin1String(prefixes[(r >> 24) % std::size(prefixes)]) + stems[stem] +
                                 QLatin1String(endings[(r >> 32) % std::size(endings)]);
            if (seen.contains(word)) continue;
            seen.insert(word);
            made.push_back(word);
        }
        // Shorter words more common, with some spread within each length.
        std::vector<std::pair<double, QString>> ranked;
        for (size_t i = 0; i < made.size(); ++i)
            ranked.emplace_back(made[i].size() + static_cast<double>(i % 997) / 997.0 * 3.0, made[i]);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [rank, word] : ranked) words_ << word;
        // Zipf's law over the ranks, as running sums to draw from.
        double sum = 0;
        cumulative_.reserve(static_cast<size_t>(words_.size()));
        for (qsizetype r = 0; r < words_.size(); ++r) {
            sum += 1.0 / std::pow(static_cast<double>(r + 1), kZipfExponent);
            cumulative_.push_back(sum);
        }
        // The words that often follow each common word ("of the", "went
        // home"), so phrases come back as they do in a language.
        quint64 pairs = 0xfa110e5ULL;
        followers_.resize(kLeadingWords * kFollowers);
        for (qsizetype& follower : followers_) follower = drawRank(pairs);
    }

    // About `length` characters of prose in sentences and paragraphs (lines
    // end in CR LF), the same for the same seed.
    QString Text(quint64 seed, qsizetype length) const
    {
        // Each seed starts its own stream, not a step along another's.
        quint64 state = seed;
        state = next(state);
        // A day keeps to a few subjects: some of its words come back.
        std::vector<qsizetype> subjects;
        while (subjects.size() < kSubjectWords) {
            const qsizetype rank = drawRank(state);
            if (rank >= kCommonWords) subjects.push_back(rank);
        }
        qsizetype previous = 0;
        QString text;
        text.reserve(length + 200);
        int sentencesInParagraph = 0;
        while (text.size() < length) {
            const int words = 4 + static_cast<int>(next(state) % 19);
            for (int w = 0; w < words; ++w) {
                const quint64 how = next(state) % 100;
                qsizetype rank;
                if (w > 0 && previous < static_cast<qsizetype>(kLeadingWords) && how < kPhrasePercent)
                    rank = followers_[static_cast<size_t>(previous) * kFollowers + next(state) % kFollowers];
                else if (how >= 100 - kSubjectPercent)
                    rank = subjects[next(state) % subjects.size()];
                else
                    rank = drawRank(state);
                previous = rank;
                QString word = words_[rank];
                if (w == 0) word[0] = word[0].toUpper();
                else if (word == QLatin1String("i")) word = QStringLiteral("I");
                text += word;
                if (w + 1 < words) text += next(state) % 100 < 8 ? QStringLiteral(", ") : QStringLiteral(" ");
            }
            const quint64 end = next(state) % 100;
            text += end < 85 ? QLatin1Char('.') : end < 92 ? QLatin1Char('?') : QLatin1Char('!');
            if (++sentencesInParagraph >= 3 + static_cast<int>(next(state) % 5)) {
                text += QStringLiteral("\r\n");
                sentencesInParagraph = 0;
            } else {
                text += QLatin1Char(' ');
            }
        }
        return text;
    }

    qsizetype Vocabulary() const { return words_.size(); }

private:
    static constexpr double kZipfExponent = 1.1;
    static constexpr int kStems = 9000;
    // The words of a day's subjects, drawn from beyond the commonest, and
    // how often a word is one of them.
    static constexpr size_t kSubjectWords = 12;
    static constexpr qsizetype kCommonWords = 100;
    // The commonest words each have a few words that often follow them.
    static constexpr size_t kLeadingWords = 2000;
    static constexpr size_t kFollowers = 4;
    static constexpr quint64 kPhrasePercent = 30;
    static constexpr quint64 kSubjectPercent = 15;

    // SplitMix64: the same numbers on every machine.
    static quint64 next(quint64& state)
    {
        quint64 z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A word's rank, drawn at its frequency.
    qsizetype drawRank(quint64& state) const
    {
        const double at = static_cast<double>(next(state) >> 11) / 9007199254740992.0 * cumulative_.back();
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), at);
        return std::min<qsizetype>(it - cumulative_.begin(), words_.size() - 1);
    }

    QStringList words_;
    std::vector<double> cumulative_;
    std::vector<qsizetype> followers_;
};

} // namespace bench
