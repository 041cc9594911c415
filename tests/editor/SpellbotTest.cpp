#include "SpellbotTestFixture.h"

#include "platform/spell/ThesaurusDialog.h"
#include "support/Unchangeable.h"

#include <QImage>
#include <optional>
#include <QTextDocument>

namespace {

class SpellbotTest : public SpellbotFixture {
protected:
    QString closing(int checked, const char* replacedText) const
    {
        return QStringLiteral("Spellcheck complete!\r\n\r\n %1 Words Were Checked\n %2").arg(checked).arg(QString::fromLatin1(replacedText));
    }
    // The message boxes shown, as "title|style|prompt".
    QStringList shown() const
    {
        QStringList out;
        for (const auto& m : hook_.messages) out << QStringLiteral("%1|%2|%3").arg(m.title).arg(m.style).arg(m.prompt);
        return out;
    }
    QString closingShown(int checked, const char* replacedText) const
    {
        return QStringLiteral("Quillory Spell Check|%1|").arg(ui::vbInformation | ui::vbOKOnly) + closing(checked, replacedText);
    }
    int pictures() const { return box->document()->toRawText().count(QChar::ObjectReplacementCharacter); }
    // The formatting of the text at an offset, one character long.
    std::pair<std::optional<bool>, std::optional<qint32>> boldAndColourAt(int offset)
    {
        select(offset, 1);
        return {box->SelBold(), box->SelColor()};
    }
};

} // namespace

// The closing message counts the words the speller looked at and the words
// it replaced, with the singular ending for exactly one.
TEST_F(SpellbotTest, ClosingMessageCountsCheckedAndReplacedWords)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<Answer> answers;
        const char* after;
        int checked;
        const char* replaced;
    } cases[] = {
        {"all right", "the cat sat on a mat", {}, "the cat sat on a mat", 6, "0 words were replaced"},
        {"one replaced", "the cat sat on teh mat", {press(&frmSpellPopup::Replace)}, "the cat sat on the mat", 6,
         "1 word was replaced"},
        {"two replaced", "teh cat sat on teh mat",
         {press(&frmSpellPopup::Replace), press(&frmSpellPopup::Replace)}, "the cat sat on the mat", 6,
         "2 words were replaced"},
        {"ignored", "the cat sat on teh mat", {press(&frmSpellPopup::Ignore)}, "the cat sat on teh mat", 6,
         "0 words were replaced"},
        {"a number is counted, not reported", "the 3rd cat", {}, "the 3rd cat", 3, "0 words were replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        reports.clear();
        box->SetText(QString::fromLatin1(c.text));
        answers.assign(c.answers.begin(), c.answers.end());
        pressF7();
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.after));
        EXPECT_EQ(shown(), QStringList{closingShown(c.checked, c.replaced)});
        EXPECT_EQ(reports.size(), c.answers.size());
        EXPECT_TRUE(answers.empty());
        // The caller puts the caret at the end of the text.
        EXPECT_EQ(box->SelStart(), box->Text().size());
        EXPECT_EQ(box->SelLength(), 0);
    }
    EXPECT_FALSE(logged(QStringLiteral("clsSpellBot")));
}

// Cancel ends the check with its own message and no closing message; the
// text stays; the dialog is gone and the next check loads a fresh one.
TEST_F(SpellbotTest, CancelShowsTheCancelMessageAndUnloadsTheDialog)
{
    box->SetText(QStringLiteral("teh cat sat on wrod"));
    answer({press(&frmSpellPopup::cmdCancel)});
    pressF7();
    EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("teh")});
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Quillory|%1|Spell Check Cancelled").arg(ui::vbExclamation | ui::vbOKOnly)});
    EXPECT_EQ(box->Text(), QStringLiteral("teh cat sat on wrod"));
    EXPECT_EQ(ui::loadedInstance<frmSpellPopup>(), nullptr);

    // Ignored reports hide the dialog: the same window answers the next one.
    hook_.messages.clear();
    reports.clear();
    frmSpellPopup* first = nullptr;
    answer({[&](frmSpellPopup& d) {
                first = &d;
                QTest::mouseClick(d.Ignore, Qt::LeftButton);
            },
            [&](frmSpellPopup& d) {
                EXPECT_EQ(&d, first);
                QTest::mouseClick(d.Ignore, Qt::LeftButton);
            }});
    pressF7();
    EXPECT_EQ(reportedWords(), (QStringList{QStringLiteral("teh"), QStringLiteral("wrod")}));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("Quillory Spell Check|")));
    EXPECT_NE(ui::loadedInstance<frmSpellPopup>(), nullptr);
}

// With no dictionary the speller cannot check: the check ends at once,
// without the dialog and without a message.
TEST_F(SpellbotTest, ASpellerWithoutDictionaryEndsTheCheckSilently)
{
    spell::Speller empty;
    gSpellbot->moSpellOCX(&empty);
    box->SetText(QStringLiteral("teh wrod"));
    pressF7();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(box->Text(), QStringLiteral("teh wrod"));
}

// Each report selects exactly the word; Replace puts the replacement in
// that place alone: the words around it keep their bold and colour, the
// word its own italics, and the picture stays.
TEST_F(SpellbotTest, ReplaceChangesOnlyTheWordAndKeepsTheFormatting)
{
    box->SetTextRTF(QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\b bold} {\\i wrod} {\\cf1 red} end\\par "
                                   "the dog}"));
    select(9, 0);  // after "bold wrod"
    box->InsertPicture(QImage(4, 4, QImage::Format_RGB32));
    ASSERT_EQ(box->Text(), QStringLiteral("bold wrod  red end\r\nthe dog"));
    int selStart = -1, selLength = -1;
    answer({[&](frmSpellPopup& d) {
        selStart = box->SelStart();
        selLength = box->SelLength();
        // The speller's first suggestion is offered.
        EXPECT_EQ(d.ReplaceWith->text(), QStringLiteral("word"));
        QTest::mouseClick(d.Replace, Qt::LeftButton);
    }});
    pressF7();
    EXPECT_EQ(selStart, 5);
    EXPECT_EQ(selLength, 4);
    EXPECT_EQ(box->Text(), QStringLiteral("bold word  red end\r\nthe dog"));
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(boldAndColourAt(0), std::make_pair(std::optional<bool>(true), std::optional<qint32>(0)));
    EXPECT_EQ(boldAndColourAt(11), std::make_pair(std::optional<bool>(false), std::optional<qint32>(0x0000FF)));
    select(5, 4);
    EXPECT_EQ(box->SelItalic(), std::optional<bool>(true));
    select(15, 3);
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0));
    EXPECT_EQ(shown(), QStringList{closingShown(6, "1 word was replaced")});
}

// Replace All changes the reported word and every later instance, each in
// its own place and look; earlier text and the neighbours stay as they were.
TEST_F(SpellbotTest, ReplaceAllChangesEveryLaterInstanceInPlace)
{
    box->SetTextRTF(QStringLiteral("{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}the teh {\\b teh} bold\\par "
                                   "{\\cf1 teh} green tehs}"));
    select(8, 0);  // between "teh " and the bold "teh"
    box->InsertPicture(QImage(4, 4, QImage::Format_RGB32));
    ASSERT_EQ(box->Text(), QStringLiteral("the teh  teh bold\r\nteh green tehs"));
    select(9, 3);
    ASSERT_EQ(box->SelBold(), std::optional<bool>(true));
    answer({type(QStringLiteral("the"), &frmSpellPopup::ReplaceAll), press(&frmSpellPopup::Ignore)});
    pressF7();
    // "tehs" is another word: it is reported, not replaced.
    EXPECT_EQ(reportedWords(), (QStringList{QStringLiteral("teh"), QStringLiteral("tehs")}));
    EXPECT_EQ(box->Text(), QStringLiteral("the the  the bold\r\nthe green tehs"));
    EXPECT_EQ(pictures(), 1);
    select(9, 3);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    // The plain neighbour does not take the bold of the word before it.
    select(13, 4);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    select(19, 3);
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x008000));
    select(23, 5);
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0));
    EXPECT_EQ(shown(), QStringList{closingShown(7, "3 words were replaced")});
}

// The replacement is tested first: Replace takes a word the dictionaries
// do not know for this one instance, Replace All refuses it with a message
// and leaves the dialog open with the user's text.
TEST_F(SpellbotTest, ReplaceAllRefusesAnUnknownReplacementThatReplaceTakes)
{
    box->SetText(QStringLiteral("wrod and wrod"));
    QString leftInBox;
    bool stillShown = false;
    answer({[&](frmSpellPopup& d) {
                type(QStringLiteral("wurd"), &frmSpellPopup::ReplaceAll)(d);
                leftInBox = d.ReplaceWith->text();
                stillShown = d.IsModalShown();
                // Then the same text for this instance only.
                QTest::mouseClick(d.Replace, Qt::LeftButton);
            },
            press(&frmSpellPopup::Ignore)});
    pressF7();
    EXPECT_EQ(leftInBox, QStringLiteral("wurd"));
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(box->Text(), QStringLiteral("wurd and wrod"));
    EXPECT_EQ(reportedWords(), (QStringList{QStringLiteral("wrod"), QStringLiteral("wrod")}));
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Replacement word not in dictionary"));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Spell Check"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbInformation | ui::vbOKOnly);
    EXPECT_EQ(hook_.messages[1].prompt, closing(3, "1 word was replaced"));
}

// Ignore passes one instance; Ignore All every later one in this check,
// but the next check reports the word again.
TEST_F(SpellbotTest, IgnoreAllPassesEveryInstanceForThisCheckOnly)
{
    box->SetText(QStringLiteral("teh cat teh dog teh"));
    answer({press(&frmSpellPopup::Ignore), press(&frmSpellPopup::IgnoreAll)});
    pressF7();
    EXPECT_EQ(reportedWords(), (QStringList{QStringLiteral("teh"), QStringLiteral("teh")}));
    EXPECT_EQ(box->Text(), QStringLiteral("teh cat teh dog teh"));

    reports.clear();
    answer({press(&frmSpellPopup::IgnoreAll)});
    pressF7();
    EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("teh")});
}

// Add puts the word in the custom list: the next check accepts it, and so
// does a speller set up again from the files, as after a new log-in.
TEST_F(SpellbotTest, AddedWordIsAcceptedNextTimeAndAfterANewStart)
{
    box->SetText(QStringLiteral("the quillory cat"));
    answer({press(&frmSpellPopup::AddTo)});
    pressF7();
    EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("quillory")});
    EXPECT_EQ(readFile(QStringLiteral("Spell/Custom97.dic")).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("quillory")});

    reports.clear();
    pressF7();
    EXPECT_TRUE(reports.empty());

    startService();
    reports.clear();
    hook_.messages.clear();
    pressF7();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(shown(), QStringList{closingShown(3, "0 words were replaced")});
    EXPECT_FALSE(logged(QStringLiteral("clsSpellBot")));
}

// Without the account's custom list Add has nowhere to go: the dialog
// stays open and nothing is written.
TEST_F(SpellbotTest, AddDoesNothingWithoutTheCustomList)
{
    gSpellOptions->DictionaryLoadCustom(false);
    startService();
    box->SetText(QStringLiteral("the quillory cat"));
    bool stillShown = false;
    answer({[&](frmSpellPopup& d) {
        QTest::mouseClick(d.AddTo, Qt::LeftButton);
        stillShown = d.IsModalShown();
        QTest::mouseClick(d.Ignore, Qt::LeftButton);
    }});
    pressF7();
    EXPECT_TRUE(stillShown);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Spell/Custom97.dic"))));
    reports.clear();
    answer({press(&frmSpellPopup::Ignore)});
    pressF7();
    EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("quillory")});
}

// Add that cannot put the word in the custom list (the list's file cannot
// be changed, could not be read at the start, or is left out by the
// options) tells why, with the word, and leaves the dialog on the word,
// still selected in the box: the user answers it another way. The word is
// not taken as right, in this check or the next.
TEST_F(SpellbotTest, AddThatFailsTellsWhyAndKeepsTheWordReported)
{
    const QString list = path(QStringLiteral("Spell/Custom97.dic"));
    const QString native = QDir::toNativeSeparators(list);
    const struct {
        const char* name;
        std::function<void()> prepare;
        QString reason;
        // The reason goes on with the file system's own words.
        bool goesOn;
    } cases[] = {
        {"the list cannot be changed", [&] { writeSpell(QStringLiteral("Custom97.dic"), "zork\n"); },
         native + QStringLiteral(": "), true},
        {"the list could not be read", [&] { QDir().mkpath(list); },
         QStringLiteral("The custom word list cannot be read: ") + native, false},
        {"the options leave the list out", [&] { gSpellOptions->DictionaryLoadCustom(false); },
         QStringLiteral("Your own word list is not in use: the spelling options do not include the custom "
                        "dictionary."),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(list);
        QDir(list).removeRecursively();
        gSpellOptions->DictionaryLoadCustom(true);
        c.prepare();
        startService();
        std::optional<Unchangeable> fixed;
        if (QFileInfo(list).isFile()) {
            fixed.emplace(list);
            ASSERT_TRUE(fixed->marked());
        }
        const QByteArray before = QFileInfo(list).isFile() ? readFile(QStringLiteral("Spell/Custom97.dic")).toUtf8()
                                                              : QByteArray();
        box->SetText(QStringLiteral("the quillory cat"));
        reports.clear();
        hook_.messages.clear();
        bool stillShown = false;
        QString shownWord;
        QString selected;
        answer({[&](frmSpellPopup& d) {
            QTest::mouseClick(d.AddTo, Qt::LeftButton);
            stillShown = d.IsModalShown();
            shownWord = d.Misspell->text();
            selected = box->SelText();
            QTest::mouseClick(d.Ignore, Qt::LeftButton);
        }});
        pressF7();
        EXPECT_TRUE(stillShown);
        EXPECT_EQ(shownWord, QStringLiteral("quillory"));
        EXPECT_EQ(selected, QStringLiteral("quillory"));
        ASSERT_FALSE(hook_.messages.empty());
        const auto& told = hook_.messages.front();
        EXPECT_EQ(told.title, QStringLiteral("Quillory Spell Checker"));
        const QString lead = QStringLiteral("The word \"quillory\" could not be added to your word list: ");
        if (c.goesOn) {
            EXPECT_TRUE(told.prompt.startsWith(lead + c.reason)) << told.prompt.toStdString();
            EXPECT_GT(told.prompt.size(), (lead + c.reason).size()) << "the failure's own reason";
        } else {
            EXPECT_EQ(told.prompt, lead + c.reason);
        }
        EXPECT_TRUE(logged(QStringLiteral("frmSpellPopup.AddTo_Click")));
        EXPECT_FALSE(speller->IsCorrect(QStringLiteral("quillory")));
        if (fixed) {
            EXPECT_EQ(readFile(QStringLiteral("Spell/Custom97.dic")).toUtf8(), before);
        }

        // A new check reports it again.
        reports.clear();
        answer({press(&frmSpellPopup::Ignore)});
        pressF7();
        EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("quillory")});
        QFile::remove(path(QStringLiteral("error.log")));
    }
}

// The language dictionaries the options turn on are opened with the main
// one; a word of one of them is then right.
TEST_F(SpellbotTest, LanguageDictionariesOfTheOptionsAreOpened)
{
    writeSpell(QStringLiteral("en_GB.aff"), affix());
    writeSpell(QStringLiteral("en_GB.dic"), dictionary({"colour", "the"}));
    box->SetText(QStringLiteral("the colour"));
    answer({press(&frmSpellPopup::Ignore)});
    pressF7();
    EXPECT_EQ(reportedWords(), QStringList{QStringLiteral("colour")});

    gSpellOptions->DictionaryLoadBritish(true);
    startService();
    reports.clear();
    pressF7();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(speller->LoadedDictionaries(), (QStringList{QStringLiteral("en_US"), QStringLiteral("en_GB")}));
}

// A custom list that cannot be read is logged; the rest of the set-up
// (the thesaurus among it) goes on.
TEST_F(SpellbotTest, AnUnreadableCustomListIsLoggedAndSetUpGoesOn)
{
    QDir().mkpath(path(QStringLiteral("Spell/Custom97.dic")));
    startService();
    EXPECT_TRUE(logged(QStringLiteral("clsSpellBot.MyInitialize")));
    EXPECT_TRUE(thesaurus->IsOpen());
    EXPECT_TRUE(speller->HasDictionary());
}

// A case slip comes with the speller's own replacement in the box.
TEST_F(SpellbotTest, ACaseSlipOffersTheWordInItsRightCase)
{
    box->SetText(QStringLiteral("the monday"));
    answer({press(&frmSpellPopup::Replace)});
    pressF7();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].replaceWith, QStringLiteral("Monday"));
    EXPECT_EQ(box->Text(), QStringLiteral("the Monday"));
}

// Shift+F7 looks up the selection without its blanks; Replace in the
// thesaurus puts the chosen synonym in its place.
TEST_F(SpellbotTest, ThesaurusReplacesTheSelectionWithTheChosenSynonym)
{
    box->SetTextRTF(QStringLiteral("{\\rtf1 a {\\b happy } dog}"));
    QString lookedUp;
    QStringList synonyms;
    QString caption;
    hook_.modalScripts[QStringLiteral("ThesaurusDialog")] = [&](ui::Form& form) {
        auto& d = static_cast<spell::ThesaurusDialog&>(form);
        lookedUp = d.txtWord->text();
        caption = d.windowTitle();
        for (int i = 0; i < d.lstMeanings->count(); ++i) synonyms << d.lstMeanings->item(i)->text();
        for (int i = 0; i < d.lstSynonyms->count(); ++i) synonyms << d.lstSynonyms->item(i)->text();
        d.txtReplace->clear();
        QTest::keyClicks(d.txtReplace, QStringLiteral("glad"));
        QTest::mouseClick(d.cmdReplace, Qt::LeftButton);
    };
    select(2, 6);  // "happy "
    QTest::keyClick(box, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(lookedUp, QStringLiteral("happy"));
    // Our own thesaurus answers, not the system's.
    EXPECT_TRUE(synonyms.contains(QStringLiteral("joyful"))) << synonyms.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(box->Text(), QStringLiteral("a glad dog"));
    select(2, 4);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_EQ(gSpellbot->moTargetBox(), box);
    EXPECT_FALSE(logged(QStringLiteral("DoThesaurus")));
}

// With nothing selected the thesaurus still opens, on an empty word; a
// word typed there and replaced goes in at the caret.
TEST_F(SpellbotTest, ThesaurusWithoutSelectionOpensOnAnEmptyWord)
{
    box->SetText(QStringLiteral("a dog"));
    QString lookedUp = QStringLiteral("<not shown>");
    bool meanings = true;
    hook_.modalScripts[QStringLiteral("ThesaurusDialog")] = [&](ui::Form& form) {
        auto& d = static_cast<spell::ThesaurusDialog&>(form);
        lookedUp = d.txtWord->text();
        meanings = d.lstMeanings->isEnabled();
        QTest::keyClicks(d.txtReplace, QStringLiteral("big"));
        QTest::mouseClick(d.cmdReplace, Qt::LeftButton);
    };
    select(2, 0);
    click(QStringLiteral("mnuThesaurus"));
    EXPECT_EQ(lookedUp, QString());
    EXPECT_FALSE(meanings);
    EXPECT_EQ(box->Text(), QStringLiteral("a bigdog"));
}

// The check is also on the bar: mnuSpell checks this box and leaves the
// caret at the end.
TEST_F(SpellbotTest, TheSpellToolChecksThisBox)
{
    box->SetText(QStringLiteral("teh dog"));
    answer({press(&frmSpellPopup::Replace)});
    click(QStringLiteral("mnuSpell"));
    EXPECT_EQ(box->Text(), QStringLiteral("the dog"));
    EXPECT_EQ(box->SelStart(), 7);
    EXPECT_EQ(gSpellbot->moTargetBox(), box);
}
