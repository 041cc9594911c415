// Timings of the spelling check: a check of a long entry through the
// spelling service and its dialog against bare hunspell on the same words,
// the time to show one report against hunspell's suggestions for the word,
// and the auto-correct look-up after a space at the end of the entry.
#include "BenchEntry.h"
#include "BenchProgram.h"

#include "core/Globals.h"
#include "core/clsProgramInfo.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "editor/clsAutoCorrect.h"
#include "editor/clsSpellbot.h"
#include "editor/frmSpellPopup.h"
#include "platform/spell/Speller.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <hunspell/hunspell.hxx>
#include <memory>

namespace {

const char* const kWords[] = {
    "today", "we",     "walked", "along",  "the",    "river",   "and",   "wrote",  "letters", "to",
    "our",   "friends", "about", "quiet",  "morning", "after",  "rain",  "a",      "little",  "garden",
    "was",   "full",   "of",     "birds",  "singing", "while",  "I",     "read",   "an",      "old",
    "book",  "by",     "window", "evening", "came",   "slowly", "with",  "warm",   "light",   "over",
    "house", "children", "played", "outside", "until", "dinner", "ready", "then",  "talked",  "long"};

// An entry of `count` words from the list, in paragraphs of 100 words, every
// seventh word bold and every eleventh coloured; `unknown` words the
// dictionaries do not know spread evenly through it.
void fillEntry(ui::RichTextBox& box, int count, int unknown)
{
    box.clear();
    QTextCursor c(box.document());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(QColor(192, 0, 0));
    const int every = unknown > 0 ? count / unknown : 0;
    const int listed = static_cast<int>(std::size(kWords));
    for (int i = 0; i < count; ++i) {
        if (i > 0) c.insertText(i % 100 == 0 ? QStringLiteral("\n") : QStringLiteral(" "), plain);
        QString word = QString::fromLatin1(kWords[i % listed]);
        if (every > 0 && i % every == every / 2) word = QStringLiteral("zorblex") + QChar(u'a' + (i / every) % 26);
        c.insertText(word, i % 7 == 0 ? bold : i % 11 == 0 ? red : plain);
    }
}

double ms(qint64 nanoseconds) { return nanoseconds / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    gProgramInfo = std::make_unique<clsProgramInfo>();
    gSpellOptions = std::make_unique<clsSpellOptions>();
    gSpellOptions->DictionaryLoadCustom(true);

    // The dialog is answered Ignore by the recording hook; message boxes
    // are only recorded.
    ui::RecordingHook hook;
    ui::setHook(&hook);
    qint64 reportShownAt = 0;
    QElapsedTimer clock;
    hook.modalScripts[QStringLiteral("frmSpellPopup")] = [&](ui::Form& form) {
        if (reportShownAt == 0) reportShownAt = clock.nsecsElapsed();
        QTest::mouseClick(static_cast<frmSpellPopup&>(form).Ignore, Qt::LeftButton);
    };

    spell::Speller speller;
    spell::Thesaurus thesaurus;
    gSpellbot = std::make_unique<clsSpellbot>();
    gSpellbot->moSpellOCX(&speller);
    gSpellbot->moThesOCX(&thesaurus);
    gSpellbot->MyInitialize();
    const QString aff = spell::Speller::FindDictionary(QStringLiteral("en_US"), gProgramInfo->SpellPath());
    if (aff.isEmpty()) {
        std::fprintf(stderr, "no en_US dictionary\n");
        return 1;
    }
    const QString dic = aff.left(aff.size() - 4) + QStringLiteral(".dic");
    Hunspell raw(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());

    QWidget window;
    window.resize(1200, 800);
    auto* box = new ui::RichTextBox(&window);
    box->setGeometry(0, 0, 1200, 800);
    window.show();
    gSpellbot->moTargetBox(box);

    // The words of the box's text, as raw strings for hunspell.
    const auto rawWords = [&] {
        std::vector<std::string> words;
        const QString text = box->Text();
        for (const auto& [offset, length] : spell::splitWords(text)) words.push_back(text.mid(offset, length).toStdString());
        return words;
    };
    const auto rawSpell = [&](const std::vector<std::string>& words) {
        int wrong = 0;
        for (const std::string& w : words) wrong += raw.spell(w) ? 0 : 1;
        return wrong;
    };

    // 1. A clean entry.
    fillEntry(*box, 10000, 0);
    const std::vector<std::string> cleanWords = rawWords();
    int cleanWrong = -1;
    const double rawClean = bench::medianMs(runs, [&] { cleanWrong = rawSpell(cleanWords); });
    const double cleanCheck = bench::medianMs(runs, [&] {
        hook.messages.clear();
        gSpellbot->DoSpellCheck();
    });
    const QString cleanMessage = hook.messages.empty() ? QStringLiteral("(none)") : hook.messages.back().prompt;

    // 2. The same with 100 unknown words, each answered Ignore.
    fillEntry(*box, 10000, 100);
    const std::vector<std::string> mixedWords = rawWords();
    int mixedWrong = -1;
    const double rawMixed = bench::medianMs(runs, [&] { mixedWrong = rawSpell(mixedWords); });
    double rawMixedSuggest = 0;
    {
        QElapsedTimer t;
        t.start();
        for (const std::string& w : mixedWords)
            if (!raw.spell(w)) raw.suggest(w);
        rawMixedSuggest = ms(t.nsecsElapsed());
    }
    const int mixedRuns = std::max(1, runs / 2);
    const double mixedCheck = bench::medianMs(mixedRuns, [&] { gSpellbot->DoSpellCheck(); });

    // 3. One report: from the start of a check of one unknown word to the
    // dialog on the screen, filled, against hunspell's suggestions for the
    // same word. Each run takes another word: the speller keeps the
    // suggestions of the word it reported last.
    const char* const misspelt[] = {"recieve", "definately", "seperate", "occured",   "untill",  "wierd",
                                    "beleive", "accomodate", "tommorow", "neccessary", "goverment", "freind",
                                    "begining", "calender",  "existance", "foriegn",  "grammer", "harrass",
                                    "independant", "judgement", "knowlege"};
    const int reportRuns = std::min(runs, static_cast<int>(std::size(misspelt)));
    std::vector<double> reportTimes, rawSuggestTimes;
    size_t suggestions = 0;
    for (int i = 0; i < reportRuns; ++i) {
        const QString word = QString::fromLatin1(misspelt[i]);
        box->SetText(word);
        reportShownAt = 0;
        clock.start();
        gSpellbot->DoSpellCheck();
        reportTimes.push_back(ms(reportShownAt));
        QElapsedTimer t;
        t.start();
        suggestions += raw.suggest(word.toStdString()).size();
        rawSuggestTimes.push_back(ms(t.nsecsElapsed()));
    }
    double reportTotal = 0, rawSuggestTotal = 0;
    for (double v : reportTimes) reportTotal += v;
    for (double v : rawSuggestTimes) rawSuggestTotal += v;
    const double report = reportTotal / reportRuns;
    const double rawSuggest = rawSuggestTotal / reportRuns;

    // 4. The auto-correct look-up after a space typed at the end of the entry.
    // The account's list is the shipped default one.
    QDir().mkpath(gUserOptions->ToolbarPath());
    QFile::copy(programFolder() + QStringLiteral("/Bin/Default/auto.dat"), gUserOptions->ToolbarPath() + QStringLiteral("auto.dat"));
    gUserOptions->AutoCorrectText(true);
    gAutoCorrect = std::make_unique<clsAutoCorrect>();
    fillEntry(*box, 10000, 0);
    // Only the look-up and the correction are timed: a word of the list
    // ("teh", corrected) and one that is not, typed with its space at the end.
    const auto timedKeyUp = [&](const QString& typed) {
        std::vector<double> times;
        for (int i = 0; i < runs * 3; ++i) {
            box->SetSelStart(box->Text().size());
            box->SetSelText(typed);
            QElapsedTimer t;
            t.start();
            gAutoCorrect->DoKeyUp(box, Qt::Key_Space, 0);
            times.push_back(ms(t.nsecsElapsed()));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double keyUp = timedKeyUp(QStringLiteral(" teh "));
    const bool corrected = box->Text().endsWith(QStringLiteral(" the "));
    const double keyUpPlain = timedKeyUp(QStringLiteral(" word "));

    std::printf("entry: 10,000 words; median of %d runs (%d with reports)\n", runs, mixedRuns);
    std::printf("clean check:   DoSpellCheck %8.2f ms   raw Hunspell::spell %8.2f ms (%d wrong)   target <= %.2f ms\n",
                cleanCheck, rawClean, cleanWrong, 2 * rawClean + 20);
    std::printf("               closing message: %s\n", qPrintable(QString(cleanMessage).replace(QLatin1Char('\n'), QLatin1Char('|')).remove(QLatin1Char('\r'))));
    std::printf("100 ignored:   DoSpellCheck %8.2f ms   raw spell %8.2f ms (%d wrong)   raw spell + suggest %8.2f ms\n",
                mixedCheck, rawMixed, mixedWrong, rawMixed + rawMixedSuggest);
    std::printf("one report:    dialog filled %8.2f ms   raw Hunspell::suggest %8.2f ms (mean of %d words, %zu "
                "suggestions)   target <= %.2f ms\n",
                report, rawSuggest, reportRuns, suggestions, 1.2 * rawSuggest);
    std::printf("DoKeyUp at the end of the entry: %8.3f ms correcting \"teh\"%s, %8.3f ms for a word not in the list"
                "   target <= 2 ms\n",
                keyUp, corrected ? "" : " (NOT CORRECTED)", keyUpPlain);
    const QString log = bench::ProgramFolder::ErrorLog();
    if (!log.isEmpty()) std::printf("error log:\n%s\n", qPrintable(log));

    for (ui::Form* form : ui::LoadedForms()) form->Unload();
    gAutoCorrect.reset();
    gSpellbot.reset();
    gSpellOptions.reset();
    gProgramInfo.reset();
    ui::setHook(nullptr);
    return 0;
}
