// Every way a text comes in keeps every letter, whatever the text: typed,
// pasted, dropped, given to the Add prompt, opened from a template or
// inserted from a file, into plain and rich fields alike; and it is read back
// whole from the database, the screen, search, the exports, every file
// type of Save As and a recovery file. A plain text that begins as RTF, or looks like HTML or a format
// string, stays the text it is.
#include "support/TextWaysIn.h"

#include "core/modDeclarationsTemplates.h"
#include "exchange/clsFind.h"
#include "exchange/frmImportExport.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/SideBar.h"
#include "support/BarButtons.h"
#include "support/DialogTyping.h"
#include "support/RecoveryFiles.h"
#include "support/SideBarDrops.h"
#include "../exchange/MdbRead.h"

#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <functional>

namespace {

// The texts every way in takes, one at a time.
const QString kTexts[] = {
    QStringLiteral("Привет мир"),
    QStringLiteral("Ωμέγα αλφα"),
    QStringLiteral("日本語の文"),
    QStringLiteral("مرحبا بالعالم"),
    QStringLiteral("coder 👩‍💻 here"),
    QStringLiteral("Cafe\u0301 e\u0301te\u0301"),
    QStringLiteral("{\\rtf1 x} <b>y</b> Ωμέγα"),
    QStringLiteral("<b>bold</b> &amp; <i>it</i>"),
    QStringLiteral("%s %n %1 %d"),
};

// Where a text can be read back from, once it came in.
struct Stored {
    const char* table;
    const char* key;
    const char* column;
    bool rich;  // the column holds rich text (its RTF)
    int kept;   // the characters a new item keeps of a pasted or dropped text (0: all)
};

enum class Way {
    PasteIntoNotes,
    PasteIntoGoals,
    PasteIntoSafe,
    DropOnNotes,
    DropOnGoals,
    DropOnPublicDiary,
    AddPromptPublicDiary,
    AddPromptNewList,
    AddPromptUserString,
    TypedInAList,
    InsertedFile,
    Template,
};

struct Row {
    Way way;
    const char* name;
    Stored stored;
    // The Export dialog's data type and the field's place in its list; no
    // type: the field is not exported there.
    const char* exportType;
    int exportField;
    // The search that must find the text (none: the field is not searched).
    std::function<clsFind::Result(const QString&)> search;
    // File › Save As of the panel in front writes the field (its selected
    // items, or the entry shown).
    bool savedAs;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {Way::PasteIntoNotes, "PasteIntoStickyNotes", {"NOTES", "ID", "NoteEntry", true, 0}, "Sticky Notes", 0,
     [](const QString& t) { return clsFind().SearchNotes(t); }, true},
    {Way::PasteIntoGoals, "PasteIntoGoals", {"GOAL_MANAGER", "EntryID", "GoalName", false, 25}, "Goals", 0,
     [](const QString& t) { return clsFind().SearchGoals(t); }, true},
    {Way::PasteIntoSafe, "PasteIntoHoardbox", {"HBox", "EntryID", "Caption", false, 25}, "Hoardbox", 0,
     [](const QString& t) { return clsFind().SearchHoardbox(t); }, true},
    {Way::DropOnNotes, "DropOnStickyNotes", {"NOTES", "ID", "NoteEntry", true, 0}, "Sticky Notes", 0,
     [](const QString& t) { return clsFind().SearchNotes(t); }, true},
    {Way::DropOnGoals, "DropOnGoals", {"GOAL_MANAGER", "EntryID", "Description", false, 0}, "Goals", 1,
     [](const QString& t) { return clsFind().SearchGoals(t); }, true},
    {Way::DropOnPublicDiary, "DropOnPublicDiary", {"PUBLIC_DIARY", "EntryID", "DiaryEntry", true, 0}, "Public Diary", 0,
     [](const QString& t) { return clsFind().SearchPublic(t); }, true},
    {Way::AddPromptPublicDiary, "AddPromptPublicDiary", {"PUBLIC_DIARY", "EntryID", "DiaryEntry", true, 0},
     "Public Diary", 0, [](const QString& t) { return clsFind().SearchPublic(t); }, true},
    {Way::AddPromptNewList, "AddPromptNewListName", {"LISTS", "EntryID", "Caption", false, 0}, "Tallyforge", 0, {}, false},
    {Way::AddPromptUserString, "AddPromptUserDefinedString",
     {"USER_DEFINED_STRINGS", "rowid", "UserString", false, 0}, "User Defined Strings", 0, {}, false},
    {Way::TypedInAList, "TypedInAListKeptAsideAtAConflict", {"LISTS", "EntryID", "Entry", true, 0}, nullptr, 0, {}, false},
    {Way::InsertedFile, "InsertedPlainRtfFileIntoTheDay", {nullptr, nullptr, nullptr, true, 0}, nullptr, 0, {}, true},
    {Way::Template, "TemplateOpenedIntoTheDay", {nullptr, nullptr, nullptr, true, 0}, nullptr, 0, {}, true},
};

// A text as it is read back: line ends at its end are not part of it.
QString withoutTrailingBreaks(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    return text;
}

// A rich-text file goes after the entry, set off by a line break.
QString withoutBreaksAround(QString text)
{
    while (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r'))) text.remove(0, 1);
    return withoutTrailingBreaks(text);
}

class TextsComeInWhole : public TextWaysIn, public testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        FreshAccount::SetUp();
        if (HasFatalFailure()) return;
        out_ = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out_));
    }

    qint64 user() const { return gUserOptions->UserID(); }

    // The newest row's value of the row's column, as plain text.
    QString storedPlain(const Stored& s)
    {
        const db::Value value = database().scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (SELECT MAX(%3) FROM %2 WHERE UserID = ?)")
                .arg(QLatin1String(s.column), QLatin1String(s.table), QLatin1String(s.key)),
            {user()});
        if (value.isNull()) return QStringLiteral("<none>");
        const QString text = value.asText();
        return withoutTrailingBreaks(s.rich ? rtf::plainText(rtf::bytesOf(text)) : text);
    }

    long rows(const char* table)
    {
        return static_cast<long>(
            database()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)), {user()})
                .toLong());
    }

    // Plain text dragged from another program onto a side-bar item while
    // the daily diary is in front.
    void dropOnSideBar(const QString& key, const QString& text)
    {
        show(2);
        const std::optional<QPointF> at = sideBarDrops::itemPoint(*main->lstOutlookBar, key);
        ASSERT_TRUE(at.has_value()) << key.toStdString();
        QMimeData data;
        data.setText(text);
        sideBarDrops::dragAndDrop(*main->lstOutlookBar, *at, data);
    }

    // A list typed in, while another copy stores the list anew: the save
    // asks which to keep, and the answer (No: the other copy's) puts what
    // was typed into a recovery file.
    void typeInAListThatChangesElsewhere(const QString& text)
    {
        answerAddPrompt(QStringLiteral("Shopping"));
        show(7);
        ASSERT_TRUE(clickBarTool(main->abListsTree, QStringLiteral("mnuNewItem")));
        ui::RichTextBox* box = main->rtfLists;
        typeAtEnd(box, text);
        database().execute(QStringLiteral("UPDATE LISTS SET Entry = ? WHERE EntryID = (SELECT MAX(EntryID) FROM LISTS)"),
                           {QStringLiteral("{\\rtf1\\ansi Elsewhere\\par}")});
        hook.messages.clear();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        bool asked = false;
        for (const auto& m : hook.messages) asked = asked || m.prompt.contains(QStringLiteral("another copy"));
        EXPECT_TRUE(asked) << "the save asked which text to keep";
    }

    // A file that holds the text (UTF-8), inserted into today's entry with
    // Insert > Text File: a text file, or a rich-text file that holds plain
    // text. (A file whose content is RTF is rich text, whatever it is named.)
    void insertFile(const QString& text, const QString& name)
    {
        const QString file = out_ + QLatin1Char('/') + name;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        openToday();
        hook.fileAnswers.push_back(ui::FileDialogAnswer{file, 1});
        ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuInsertText")));
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
    }

    // A template whose text was typed in a rich text box, opened into
    // today's emptied entry from the edit bar's Templates popup.
    void throughATemplate(const QString& text, int number)
    {
        ui::RichTextBox typed;
        typed.show();
        typed.setFocus();
        typeText(&typed, text);
        const QString caption = QStringLiteral("T%1").arg(number);
        ASSERT_EQ(modDeclarations::DoNewTemplate(caption, typed.TextRTF(), 0), 0);
        openToday();
        main->txtDiary->SetText(QString());
        ui::CommandBarBand* band = main->abEdit->Band(QStringLiteral("POPUPTEMPLATES"));
        ASSERT_NE(band, nullptr);
        band->PopupMenu(-1, -1);
        QMenu* menu = main->abEdit->ActivePopup();
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == caption) chosen = action;
        ASSERT_NE(chosen, nullptr) << "the popup lists the template";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        menu->hide();
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
    }

    // Runs the Export dialog for the type's field, once per format; the
    // written files' text (the database read back by mdb-export).
    QStringList exported(const char* type, int field)
    {
        const QStringList names = {QStringLiteral("x.qlx"), QStringLiteral("x.mdb"), QStringLiteral("x.csv")};
        for (const QString& name : names) QFile::remove(out_ + QLatin1Char('/') + name);
        for (int filter = 1; filter <= 3; ++filter)
            hook.fileAnswers.push_back(ui::FileDialogAnswer{out_ + QLatin1Char('/') + names[filter - 1], filter});
        int shown = 0;
        hook.modalScripts[QStringLiteral("frmImportExport")] = [&](ui::Form& form) {
            if (++shown > 1) return;
            auto& d = static_cast<frmImportExport&>(form);
            d.cboDataType->setFocus();
            QTest::keyClick(d.cboDataType, Qt::Key_Home);
            for (int i = 0; i < 12 && d.cboDataType->currentText() != QLatin1String(type); ++i)
                QTest::keyClick(d.cboDataType, Qt::Key_Down);
            ASSERT_EQ(d.cboDataType->currentText(), QLatin1String(type));
            QListWidget* fields = d.lstFields[0];
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                              fields->visualItemRect(fields->item(field)).center());
            QTest::mouseClick(d.cmdMove[1], Qt::LeftButton);
            for (int filter = 1; filter <= 3; ++filter) QTest::mouseClick(d.cmdAction[0], Qt::LeftButton);
            QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
        };
        ui::defaultInstance<frmImportExport>().Show(ui::vbModal);
        QStringList texts;
        for (const QString& name : names) {
            const QString path = out_ + QLatin1Char('/') + name;
            if (name.endsWith(QLatin1String(".mdb"))) {
                texts << mdbExport(path, QStringLiteral("QuilloryExport"));
                continue;
            }
            QFile f(path);
            texts << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>"));
        }
        return texts;
    }

    // File › Save As of the panel in front, once per file type; each file
    // read back as a user's program reads it (rich text through its reader,
    // the database by mdb-export).
    struct SavedFile {
        const char* name;
        QString text;
    };
    std::vector<SavedFile> savedAs(const Row& row)
    {
        // A list panel saves its selected items: all of them.
        ui::ListView* list = nullptr;
        switch (row.way) {
        case Way::PasteIntoNotes:
        case Way::DropOnNotes: list = main->lvwNotes; break;
        case Way::PasteIntoGoals:
        case Way::DropOnGoals: list = main->lvUse; break;
        case Way::PasteIntoSafe: list = main->lvwSafe; break;
        default: break;
        }
        if (list) {
            backToTheMainWindow();
            list->setFocus();
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !(focus == list || list->isAncestorOf(focus))) return {{"the list", QStringLiteral("<no focus>")}};
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        }
        const char* names[] = {"saved.txt", "saved.rtf", "saved.htm", "saved.csv", "saved.doc", "saved.mdb"};
        std::vector<SavedFile> files;
        for (const char* name : names) {
            const QString path = out_ + QLatin1Char('/') + QLatin1String(name);
            QFile::remove(path);
            hook.fileAnswers.push_back(ui::FileDialogAnswer{path, 1});
            if (!clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSaveAs"))) {
                files.push_back({name, QStringLiteral("<no Save As>")});
                continue;
            }
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
            const QLatin1String type(name + 6);
            QString text;
            if (type == QLatin1String("rtf") || type == QLatin1String("doc")) {
                text = rtf::plainText(bytes);
            } else if (type == QLatin1String("mdb")) {
                text = mdbExport(path, QStringLiteral("QuilloryExport"));
            } else {
                text = QString::fromUtf8(bytes);
            }
            files.push_back({name, text});
        }
        return files;
    }

    // Every file Save As wrote holds the text: a page escaped, the database
    // as the mdb tools read it.
    void expectSavedAsHolds(const Row& row, const QString& kept)
    {
        for (const SavedFile& file : savedAs(row)) {
            const QString type = QLatin1String(file.name).mid(6);
            const QString wanted = type == QLatin1String("htm")   ? escaped(kept)
                                   : type == QLatin1String("mdb") ? asMdbToolsReadIt(kept)
                                                                  : kept;
            EXPECT_TRUE(file.text.contains(wanted)) << "Save As " << file.name << ": " << file.text.toStdString();
        }
    }

    // The mdb tools read a memo as UCS-2: a character outside the basic
    // plane (its two UTF-16 halves) shows as two "?".
    static QString asMdbToolsReadIt(QString text)
    {
        for (QChar& c : text)
            if (c.isSurrogate()) c = QLatin1Char('?');
        return text;
    }

    static QString escaped(QString text)
    {
        return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    }

    // The text as the screen shows it after it came in.
    QString shown(const Row& row)
    {
        const auto firstItemText = [](ui::ListView* list) {
            QStringList texts;
            for (int i = 1; i <= list->ListItems().Count(); ++i) texts << list->ListItems().Item(i)->Text();
            return texts.join(QLatin1Char('\n'));
        };
        switch (row.way) {
        case Way::PasteIntoNotes:
        case Way::DropOnNotes: show(11); return firstItemText(main->lvwNotes);
        case Way::PasteIntoGoals: show(3); return firstItemText(main->lvUse);
        case Way::DropOnGoals: show(3); return firstItemText(main->lvUse);
        case Way::PasteIntoSafe: show(4); return firstItemText(main->lvwSafe);
        case Way::DropOnPublicDiary:
        case Way::AddPromptPublicDiary: {
            show(5);
            // The newest entry, clicked in the list.
            const QString tag = database()
                                    .scalar(QStringLiteral("SELECT MAX(EntryID) FROM PUBLIC_DIARY WHERE UserID = ?"),
                                            {user()})
                                    .asText();
            ui::ListItem* item = main->lvwPublic->FindItem(tag, ui::lvwTag);
            if (!item) return QStringLiteral("<no item>");
            QAbstractItemView* pane = main->lvwPublic->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(item->Index() - 1, 0)).center());
            return main->rtfPublic->Text();
        }
        case Way::AddPromptNewList: show(7); return firstItemText(main->lvwLists);
        case Way::InsertedFile:
        case Way::Template: return main->txtDiary->Text();
        default: return QString();
        }
    }

    QString out_;
};

TEST_P(TextsComeInWhole, EveryLetterIsKeptAndReadBackFromEveryPlace)
{
    const Row& row = GetParam();
    int day = 0;
    for (const QString& text : kTexts) {
        SCOPED_TRACE(text.toStdString());
        const long before = row.stored.table ? rows(row.stored.table) : 0;
        switch (row.way) {
        case Way::PasteIntoNotes: pasteIntoList(11, main->lvwNotes, text); break;
        case Way::PasteIntoGoals: pasteIntoList(3, main->lvUse, text); break;
        case Way::PasteIntoSafe: pasteIntoList(4, main->lvwSafe, text); break;
        case Way::DropOnNotes: dropOnSideBar(QStringLiteral("NOTES"), text); break;
        case Way::DropOnGoals: dropOnSideBar(QStringLiteral("GOALS"), text); break;
        case Way::DropOnPublicDiary: dropOnSideBar(QStringLiteral("PUBLIC"), text); break;
        case Way::AddPromptPublicDiary:
            answerAddPrompt(text);
            show(5);
            ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuRightAdd")));
            break;
        case Way::AddPromptNewList:
            answerAddPrompt(text);
            show(7);
            ASSERT_TRUE(clickBarTool(main->abListsTree, QStringLiteral("mnuNewItem")));
            break;
        case Way::AddPromptUserString: addUserString(text); break;
        case Way::TypedInAList: {
            for (const QString& file : recoveryFiles::in(folder_)) QFile::remove(file);
            typeInAListThatChangesElsewhere(text);
            const QString aside = recoveryFiles::textIn(folder_);
            EXPECT_TRUE(aside.contains(text)) << "recovery file: " << aside.toStdString();
            EXPECT_FALSE(aside.contains(QStringLiteral("\\u"))) << aside.toStdString();
            continue;
        }
        case Way::InsertedFile:
            for (const QString& name : {QStringLiteral("note.txt"), QStringLiteral("note.rtf")}) {
                if (name.endsWith(QLatin1String(".rtf")) && text.startsWith(QLatin1String("{\\rtf"))) continue;
                SCOPED_TRACE(name.toStdString());
                insertFile(text, name);
                EXPECT_EQ(withoutBreaksAround(storedToday()), text);
                EXPECT_EQ(withoutBreaksAround(shown(row)), text);
                expectSavedAsHolds(row, text);
                // The next text goes into an emptied day.
                main->txtDiary->SetText(QString());
                QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
            }
            continue;
        case Way::Template:
            throughATemplate(text, ++day);
            EXPECT_EQ(withoutTrailingBreaks(storedToday()), text);
            EXPECT_EQ(withoutTrailingBreaks(shown(row)), text);
            expectSavedAsHolds(row, text);
            continue;
        }
        // What a field keeps of a text: all of it, or its first characters.
        const QString kept = row.stored.kept > 0 ? text.left(row.stored.kept) : text;
        if (row.stored.table) {
            ASSERT_EQ(rows(row.stored.table), before + 1) << "one item made: " << lastMessages().toStdString();
            EXPECT_EQ(storedPlain(row.stored), kept) << "in the database";
        }
        // A list shows an item's first 25 characters.
        const QString screen = shown(row);
        if (!screen.isNull()) {
            EXPECT_TRUE(screen.contains(kept.left(25))) << "on the screen: " << screen.toStdString();
        }
        if (row.savedAs) expectSavedAsHolds(row, kept);
        if (row.search) {
            const clsFind::Result found = row.search(kept);
            EXPECT_TRUE(found && !found->IsEOF()) << "found by search";
        }
        if (row.exportType) {
            const QStringList files = exported(row.exportType, row.exportField);
            ASSERT_EQ(files.size(), 3);
            EXPECT_TRUE(files[0].contains(escaped(kept))) << "QLX: " << files[0].toStdString();
            EXPECT_TRUE(files[1].contains(asMdbToolsReadIt(kept))) << "MDB: " << files[1].toStdString();
            EXPECT_TRUE(files[2].contains(kept)) << "CSV: " << files[2].toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, TextsComeInWhole, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
