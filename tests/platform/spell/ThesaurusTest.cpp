#include "SpellFixtures.h"
#include "platform/spell/Thesaurus.h"
#include "platform/spell/ThesaurusDialog.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using spell::Thesaurus;

namespace {

QStringList definitions(const QList<spell::Meaning>& meanings)
{
    QStringList out;
    for (const auto& m : meanings) out << m.definition;
    return out;
}

} // namespace

// Words are looked up in lower case, trimmed; the meanings come back in the
// file's order with their headings and synonyms.
TEST(ThesaurusLookUp, LowerCaseLookUpGivesMeanings)
{
    SpellFolder folder;
    Thesaurus thesaurus;
    ASSERT_TRUE(thesaurus.Open(folder.path(), QStringLiteral("th_TEST")));
    EXPECT_TRUE(thesaurus.IsOpen());
    EXPECT_EQ(thesaurus.Encoding(), "UTF-8");

    for (const QString& word : {QStringLiteral("happy"), QStringLiteral("Happy"), QStringLiteral("HAPPY"), QStringLiteral("  Happy ")}) {
        const auto meanings = thesaurus.LookUp(word);
        ASSERT_EQ(meanings.size(), 2) << word.toStdString();
        EXPECT_TRUE(meanings[0].definition.startsWith("(adj)"));
        EXPECT_EQ(meanings[0].synonyms, (QStringList{"glad", "cheerful", "content"}));
        EXPECT_EQ(meanings[1].synonyms, (QStringList{"fortunate", "lucky"}));
    }
    const auto cafe = thesaurus.LookUp(QStringLiteral("CAFÉ"));
    ASSERT_EQ(cafe.size(), 1);
    EXPECT_EQ(cafe[0].synonyms, (QStringList{"coffee shop", "coffeehouse", "bistro"}));
    EXPECT_TRUE(definitions(thesaurus.LookUp(QStringLiteral("garden")))[1].startsWith("(verb)"));

    for (const QString& word : {QStringLiteral("sad"), QString(), QStringLiteral("   "), QStringLiteral("happ"), QString(300, 'a')})
        EXPECT_TRUE(thesaurus.LookUp(word).isEmpty()) << word.toStdString();
}

// A data file in a single-byte encoding (named on its first line) is read
// in that encoding.
TEST(ThesaurusLookUp, SingleByteEncoding)
{
    SpellFolder folder;
    const QByteArray head = "ISO8859-1\n";
    const QByteArray entry = "\xE9l\xE8ve|1\n(noun)|pupil|\xE9tudiant|scholar\n";
    folder.write(QStringLiteral("th_FR.dat"), head + entry);
    folder.write(QStringLiteral("th_FR.idx"), "ISO8859-1\n1\n\xE9l\xE8ve|" + QByteArray::number(head.size()) + "\n");
    Thesaurus thesaurus;
    ASSERT_TRUE(thesaurus.Open(folder.path(), QStringLiteral("th_FR")));
    EXPECT_EQ(thesaurus.Encoding(), "ISO8859-1");
    const auto meanings = thesaurus.LookUp(QStringLiteral("Élève"));
    ASSERT_EQ(meanings.size(), 1);
    EXPECT_EQ(meanings[0].synonyms, (QStringList{"pupil", "étudiant", "scholar"}));
    EXPECT_TRUE(thesaurus.LookUp(QStringLiteral("œuvre")).isEmpty()) << "a word the encoding cannot hold";
}

// A missing pair leaves the thesaurus closed, finding nothing; the system
// folder is searched when the caller's folder lacks the files.
TEST(ThesaurusLookUp, MissingFilesAndSystemFolder)
{
    SpellFolder folder;
    Thesaurus thesaurus;
    EXPECT_FALSE(thesaurus.Open(folder.path(), QStringLiteral("th_NONE")));
    EXPECT_FALSE(thesaurus.IsOpen());
    EXPECT_TRUE(thesaurus.LookUp(QStringLiteral("happy")).isEmpty());
    // Half a pair is missing too.
    QFile::copy(folder.file(QStringLiteral("th_TEST.idx")), folder.file(QStringLiteral("th_HALF.idx")));
    EXPECT_FALSE(thesaurus.Open(folder.path(), QStringLiteral("th_HALF")));
    EXPECT_FALSE(thesaurus.OpenFiles(folder.file(QStringLiteral("th_HALF.idx")), folder.file(QStringLiteral("th_HALF.dat"))));

    // An open thesaurus that fails to open another is closed.
    ASSERT_TRUE(thesaurus.Open(folder.path(), QStringLiteral("th_TEST")));
    EXPECT_FALSE(thesaurus.Open(folder.path(), QStringLiteral("th_NONE")));
    EXPECT_FALSE(thesaurus.IsOpen());

    if (!QFileInfo::exists(QStringLiteral("/usr/share/mythes/th_en_US_v2.idx"))) GTEST_SKIP() << "mythes-en-us not installed";
    ASSERT_TRUE(thesaurus.Open(folder.path()));
    EXPECT_FALSE(thesaurus.LookUp(QStringLiteral("Happy")).isEmpty());
}

namespace {

// The look-up dialog, worked by the user through a script while it is shown.
class ThesaurusDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setHook(&hook);
        ASSERT_TRUE(thesaurus.Open(folder.path(), QStringLiteral("th_TEST")));
        thesaurus.SetCaption(QStringLiteral("Test Thesaurus"));
    }
    void TearDown() override { ui::setHook(nullptr); }

    // Shows the dialog for `word`; `work` is what the user does in it.
    bool lookUp(const QString& word, const std::function<void(spell::ThesaurusDialog&)>& work)
    {
        hook.modalScripts[QStringLiteral("ThesaurusDialog")] = [&](ui::Form& form) {
            auto& dialog = static_cast<spell::ThesaurusDialog&>(form);
            EXPECT_EQ(dialog.Caption(), "Test Thesaurus");
            work(dialog);
            EXPECT_FALSE(dialog.isVisible()) << "the user's action ends the dialog";
        };
        hook.modalForms.clear();
        const bool replaced = thesaurus.LookUpDialog(word);
        EXPECT_EQ(hook.modalForms, std::vector<QString>{QStringLiteral("ThesaurusDialog")});
        return replaced;
    }

    static QStringList items(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }

    static void clickItem(QListWidget* list, int row)
    {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    SpellFolder folder;
    ui::RecordingHook hook;
    Thesaurus thesaurus;
};

} // namespace

// The dialog shows the word, its meanings and the first meaning's
// synonyms; picking another meaning and a synonym and pressing Replace
// raises the changed event with that synonym.
TEST_F(ThesaurusDialogTest, ReplaceRaisesTheChangedEvent)
{
    QSignalSpy changed(&thesaurus, &Thesaurus::Changed);
    const bool replaced = lookUp(QStringLiteral(" Happy "), [&](spell::ThesaurusDialog& d) {
        d.show();
        EXPECT_EQ(d.txtWord->text(), "Happy");
        EXPECT_EQ(items(d.lstMeanings).size(), 2);
        EXPECT_EQ(items(d.lstSynonyms), (QStringList{"glad", "cheerful", "content"}));
        EXPECT_EQ(d.txtReplace->text(), "glad") << "the first synonym is offered";
        clickItem(d.lstMeanings, 1);
        EXPECT_EQ(items(d.lstSynonyms), (QStringList{"fortunate", "lucky"}));
        clickItem(d.lstSynonyms, 1);
        EXPECT_EQ(d.txtReplace->text(), "lucky");
        QTest::mouseClick(d.cmdReplace, Qt::LeftButton);
    });
    EXPECT_TRUE(replaced);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "lucky");
    EXPECT_EQ(thesaurus.Chosen(), "lucky");
}

// The user's own text in the replacement field is what Replace takes, and
// Look Up looks that text up in place.
TEST_F(ThesaurusDialogTest, LookUpAndTypedReplacement)
{
    QSignalSpy changed(&thesaurus, &Thesaurus::Changed);
    EXPECT_TRUE(lookUp(QStringLiteral("river"), [&](spell::ThesaurusDialog& d) {
        d.show();
        d.txtReplace->selectAll();
        QTest::keyClicks(d.txtReplace, QStringLiteral("Garden"));
        QTest::mouseClick(d.cmdLookUp, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "Look Up keeps the dialog open";
        EXPECT_EQ(d.txtWord->text(), "Garden");
        EXPECT_EQ(items(d.lstMeanings).size(), 2);
        EXPECT_EQ(d.txtReplace->text(), "yard");
        d.txtReplace->selectAll();
        QTest::keyClicks(d.txtReplace, QStringLiteral("allotment"));
        QTest::keyClick(d.txtReplace, Qt::Key_Return);
    }));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "allotment");
}

// Cancel, Esc and the close box end the dialog without a change; a word
// with no meanings (or no word at all) opens the dialog with nothing found.
TEST_F(ThesaurusDialogTest, CancelAndNothingFound)
{
    QSignalSpy changed(&thesaurus, &Thesaurus::Changed);
    EXPECT_FALSE(lookUp(QStringLiteral("happy"), [](spell::ThesaurusDialog& d) {
        d.show();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_FALSE(lookUp(QStringLiteral("happy"), [](spell::ThesaurusDialog& d) {
        d.show();
        QTest::keyClick(d.lstMeanings, Qt::Key_Escape);
    }));
    EXPECT_FALSE(lookUp(QStringLiteral("happy"), [](spell::ThesaurusDialog& d) {
        d.show();
        d.close();
    }));
    for (const QString& word : {QStringLiteral("zork"), QString()}) {
        EXPECT_FALSE(lookUp(word, [&](spell::ThesaurusDialog& d) {
            d.show();
            EXPECT_EQ(items(d.lstMeanings), QStringList{"[No meanings found]"});
            EXPECT_FALSE(d.lstMeanings->isEnabled());
            EXPECT_TRUE(items(d.lstSynonyms).isEmpty());
            EXPECT_EQ(d.txtReplace->text(), word);
            EXPECT_EQ(d.cmdReplace->isEnabled(), !word.isEmpty()) << "an empty replacement cannot be taken";
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        }));
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(thesaurus.Chosen(), "");
}
