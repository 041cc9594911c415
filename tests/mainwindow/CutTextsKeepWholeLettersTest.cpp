// Every place that keeps only the start of a user's text (a caption, a name,
// a menu's item, a preview) cuts it between two letters: a text whose
// letter lies across the place's length, come in as the user brings it,
// is read back from the database and the screen as the text before that
// letter, never with a "?", a U+FFFD or half of the letter.
#include "support/TextWaysIn.h"

#include "accounts/SafeKey.h"
#include "editor/frmEditStyles.h"
#include "exchange/frmSearch.h"
#include "panels/frmNotes.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ListItem.h"
#include "support/BarButtons.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <functional>

namespace {

// Letters that are more than one UTF-16 unit: an emoji (a surrogate pair),
// an emoji sequence with a joiner, a letter with a combining accent.
const struct Letter {
    const char* what;
    QString text;
} kLetters[] = {
    {"an emoji", QStringLiteral("\U0001F600")},
    {"a joined emoji", QStringLiteral("👩\u200d💻")},
    {"e with a combining accent", QStringLiteral("e\u0301")},
};

// Letters of one UTF-16 unit each, of several scripts, with no blank or
// punctuation (a style's name loses those).
QString filler(qsizetype length)
{
    static const QString letters = QStringLiteral("ПриветмирΩμέγα日本語");
    QString text;
    for (qsizetype i = 0; i < length; ++i) text += letters.at(i % letters.size());
    return text;
}

// A text that begins with `start` and has `letter` beginning one unit
// before each of `lengths` (counted from the text's start), so that it lies
// across each; a few letters more after the last.
QString across(const QString& start, const QList<int>& lengths, const QString& letter)
{
    QString text = start;
    for (int length : lengths) {
        text += filler(length - 1 - text.size());
        text += letter;
    }
    return text + filler(5);
}

// One place that cuts, read back: what it shows or holds, and the length
// the text was cut to there.
struct Read {
    QString where;
    QString text;
    int length;
};

enum class Way {
    NewNoteWindow,
    PasteIntoNotes,
    PasteIntoGoals,
    PasteIntoHoardbox,
    UserDefinedStringsMenu,
    DayKeywords,
    SearchPreviewOfADay,
    SearchPreviewOfANote,
    TextStyleName,
};

struct Place {
    Way way;
    const char* name;
    QList<int> lengths;  // where the way cuts, in UTF-16 units from the text's start
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

const Place kPlaces[] = {
    {Way::NewNoteWindow, "StickyNotesNewWindowCaption", {25}},
    {Way::PasteIntoNotes, "PasteIntoStickyNotesCaption", {25}},
    {Way::PasteIntoGoals, "PasteIntoGoalsNameAndDescription", {25, 255}},
    {Way::PasteIntoHoardbox, "PasteIntoHoardboxCaptionAndDetails", {25, 255}},
    {Way::UserDefinedStringsMenu, "UserDefinedStringsMenuItem", {40}},
    {Way::DayKeywords, "DayKeywords", {255}},
    {Way::SearchPreviewOfADay, "SearchPreviewOfADay", {25}},
    {Way::SearchPreviewOfANote, "SearchPreviewOfANote", {25}},
    {Way::TextStyleName, "TextStyleName", {255}},
};

class CutTextsKeepWholeLetters : public TextWaysIn, public testing::WithParamInterface<Place> {
protected:
    qint64 user() const { return gUserOptions->UserID(); }

    // The newest row's column of the account's table.
    QString newest(const char* table, const char* key, const char* column)
    {
        return database()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (SELECT MAX(%3) FROM %2 WHERE UserID = ?)")
                        .arg(QLatin1String(column), QLatin1String(table), QLatin1String(key)),
                    {user()})
            .asText();
    }

    // The list item whose text starts as `start` does.
    static QString listed(ui::ListView* list, const QString& start)
    {
        for (int i = 1; i <= list->ListItems().Count(); ++i)
            if (list->ListItems().Item(i)->Text().startsWith(start)) return list->ListItems().Item(i)->Text();
        return QStringLiteral("<not listed>");
    }

    // Sticky Notes' New: the note typed into its window, which is then
    // closed with its close box.
    void writeNewNote(const QString& text)
    {
        backToTheMainWindow();
        show(11);
        hook.modalScripts[QStringLiteral("frmNotes")] = [text](ui::Form& form) {
            auto& note = static_cast<frmNotes&>(form);
            activateDialog(note);
            note.rtfNotes->setFocus();
            typeText(note.rtfNotes, text);
            note.close();
        };
        ASSERT_TRUE(clickBarTool(main->abNotes, QStringLiteral("mnuNew")));
    }

    // The User-Defined Strings popup of the day's editing bar, as it opens:
    // the item of the string that begins as `start` does.
    QString userStringItem(const QString& start)
    {
        openToday();
        ui::CommandBarBand* band = main->abEdit->Band(QStringLiteral("POPUPUDS"));
        if (!band) return QStringLiteral("<no popup>");
        band->PopupMenu(-1, -1);
        QMenu* menu = main->abEdit->ActivePopup();
        if (!menu) return QStringLiteral("<no menu>");
        QString item = QStringLiteral("<no item>");
        for (QAction* action : menu->actions())
            if (action->text().startsWith(start)) item = action->text();
        menu->hide();
        return item;
    }

    // Today's keywords pasted into their box in place of what it held, then
    // Ctrl+S there. (Typed, the letters past the box's length never get in.)
    void pasteKeywords(const QString& keywords)
    {
        openToday();
        QLineEdit* box = main->txtDiaryBottom[0];
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        copyElsewhere(keywords);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    }

    // Today's text typed in place of what it held, and saved.
    void typeToday(const QString& text)
    {
        openToday();
        main->txtDiary->SetText(QString());
        typeText(main->txtDiary, text);
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
    }

    // The search window, its preview on, searching all data for `word`:
    // the preview of the found row of the kind.
    QString searchPreview(const QString& word, const QString& kind)
    {
        frmSearch& search = ui::defaultInstance<frmSearch>();
        search.Show(ui::vbModeless);
        activateDialog(search);
        if (!search.chkPreviewResults->isChecked())
            QTest::mouseClick(search.chkPreviewResults, Qt::LeftButton, {},
                              search.chkPreviewResults->rect().center());
        QLineEdit* box = search.txtContaining;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, word);
        QTest::mouseClick(search.cmdAction[0], Qt::LeftButton);
        QString preview = QStringLiteral("<not found>");
        for (int i = 1; i <= search.lvwSearch->ListItems().Count(); ++i) {
            ui::ListItem* row = search.lvwSearch->ListItems().Item(i);
            if (row->SubItems(1) == kind) preview = row->SubItems(2);
        }
        search.Unload();
        return preview;
    }

    // Options › Editor › Edit Text Styles, New, the name answered, OK: the
    // name the styles' list shows.
    QString addTextStyle(const QString& name)
    {
        QString listed = QStringLiteral("<no style>");
        hook.inputAnswers.push_back(name);
        hook.modalScripts[QStringLiteral("frmEditStyles")] = [&](ui::Form& form) {
            auto& styles = static_cast<frmEditStyles&>(form);
            QTest::mouseClick(styles.cmdEdit[0], Qt::LeftButton);
            if (QListWidgetItem* current = styles.lstStyles->currentItem()) listed = current->text();
            QTest::mouseClick(styles.cmdAction, Qt::LeftButton);
        };
        hook.modalScripts[QStringLiteral("frmOptions")] = [](ui::Form& form) {
            auto& options = static_cast<frmOptions&>(form);
            activateDialog(options);
            options.TabSwitchTo(2);
            QTest::mouseClick(options.cmdEditAction[0], Qt::LeftButton);
            QTest::mouseClick(options.cmdOK, Qt::LeftButton);
        };
        backToTheMainWindow();
        EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuOptions")));
        if (frmOptions* left = ui::loadedInstance<frmOptions>()) left->Unload();
        return listed;
    }

    // The text comes in by the place's way; what each cut keeps, read back.
    std::vector<Read> bringIn(const Place& place, const QString& text, const QString& mark)
    {
        switch (place.way) {
        case Way::NewNoteWindow:
            writeNewNote(text);
            return {{QStringLiteral("stored caption"), newest("NOTES", "ID", "Caption"), 25},
                    {QStringLiteral("listed caption"), listed(main->lvwNotes, mark), 25}};
        case Way::PasteIntoNotes:
            pasteIntoList(11, main->lvwNotes, text);
            return {{QStringLiteral("stored caption"), newest("NOTES", "ID", "Caption"), 25},
                    {QStringLiteral("listed caption"), listed(main->lvwNotes, mark), 25}};
        case Way::PasteIntoGoals:
            pasteIntoList(3, main->lvUse, text);
            return {{QStringLiteral("stored name"), newest("GOAL_MANAGER", "EntryID", "GoalName"), 25},
                    {QStringLiteral("stored description"), newest("GOAL_MANAGER", "EntryID", "Description"), 255},
                    {QStringLiteral("listed name"), listed(main->lvUse, mark), 25}};
        case Way::PasteIntoHoardbox: {
            pasteIntoList(4, main->lvwSafe, text);
            const db::Value sealed = database().scalar(
                QStringLiteral("SELECT Info FROM HBox WHERE EntryID = (SELECT MAX(EntryID) FROM HBox WHERE UserID = ?)"),
                {user()});
            return {{QStringLiteral("stored caption"), newest("HBox", "EntryID", "Caption"), 25},
                    {QStringLiteral("stored details"), SafeKey::Read(static_cast<qint32>(user()), sealed).text, 255},
                    {QStringLiteral("listed caption"), listed(main->lvwSafe, mark), 25}};
        }
        case Way::UserDefinedStringsMenu: {
            addUserString(text);
            QString item = userStringItem(mark);
            if (item.endsWith(QLatin1String("..."))) item.chop(3);
            return {{QStringLiteral("menu item"), item, 40}};
        }
        case Way::DayKeywords:
            pasteKeywords(text);
            // The box shows what it took and the save stored, not the letters beyond.
            return {{QStringLiteral("stored keywords"),
                     database()
                         .scalar(QStringLiteral("SELECT Caption FROM \"%1\" WHERE DateVal = ?").arg(dailyTable()),
                                 {os::isoText(kFreshAccountToday)})
                         .asText(),
                     255},
                    {QStringLiteral("keywords box after the save"), main->txtDiaryBottom[0]->text(), 255}};
        case Way::SearchPreviewOfADay:
            typeToday(text);
            return {{QStringLiteral("preview"), searchPreview(mark, QStringLiteral("Daily Diary")), 25}};
        case Way::SearchPreviewOfANote:
            pasteIntoList(11, main->lvwNotes, text);
            return {{QStringLiteral("preview"), searchPreview(mark, QStringLiteral("Sticky Note")), 25}};
        case Way::TextStyleName: {
            const QString shown = addTextStyle(text);
            return {{QStringLiteral("stored name"), newest("TEXT_STYLES", "EntryID", "StyleName"), 255},
                    {QStringLiteral("listed name"), shown, 255}};
        }
        }
        return {};
    }
};

TEST_P(CutTextsKeepWholeLetters, TheTextBeforeTheLetterAcrossTheLengthIsKept)
{
    const Place& place = GetParam();
    int n = 0;
    for (const Letter& letter : kLetters) {
        SCOPED_TRACE(letter.what);
        // Each text begins with a mark of its own, to find it by.
        const QString mark = QStringLiteral("Mark%1x").arg(++n);
        const QString text = across(mark, place.lengths, letter.text);
        for (const Read& read : bringIn(place, text, mark)) {
            SCOPED_TRACE(read.where.toStdString());
            EXPECT_FALSE(read.text.contains(QLatin1Char('?'))) << read.text.toStdString();
            EXPECT_FALSE(read.text.contains(QChar::ReplacementCharacter)) << read.text.toStdString();
            // The letter lies across the length: the text up to it is kept,
            // and it ends between two of the typed text's letters.
            EXPECT_EQ(read.text, text.left(read.length - 1)) << read.text.toStdString();
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
            letters.setPosition(read.text.size());
            EXPECT_TRUE(text.startsWith(read.text) && letters.isAtBoundary());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlaceThatCuts, CutTextsKeepWholeLetters, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
