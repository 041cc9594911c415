#include "panels/clsNotes.h"

#include "accounts/clsLatchkeep.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "exchange/clsIO.h"
#include "panels/frmNotes.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/TextCut.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

namespace {

constexpr int kCaptionLength = 25;
constexpr long kAddFailed = 4;

QString now() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now())); }

// A note's caption as a list or a title shows it: its first characters, on
// one line.
QString shownCaption(const QString& caption)
{
    return modDeclarations::LineBreaksToBlanks(os::cutToLength(caption, kCaptionLength));
}

// Whether a note's text goes on past its caption as shown (the caption is
// its start, cut to length): line breaks count as blanks, and blanks at
// either end do not count.
bool goesOnPast(const QString& caption, const QString& plainText)
{
    const auto oneLine = [](const QString& text) {
        return modDeclarations::TrimBlanks(modDeclarations::LineBreaksToBlanks(text));
    };
    return oneLine(plainText).size() > oneLine(caption).size();
}

} // namespace

clsNotes::clsNotes() : ListPanel(ListDescription()) {}

void clsNotes::MyInitialize()
{
    Attach(lvwNotes, abNotes);
    ListPanel::MyInitialize();
}

bool clsNotes::OwnTool(const QString& key)
{
    if (key == QLatin1String("MNUNEW"))
        DoNew();
    else if (key == QLatin1String("MNUDELETE"))
        DoDelete();
    else if (key == QLatin1String("MNUPROPERTIES"))
        DoProps();
    else if (key == QLatin1String("MNUOUTLOOK"))
        DoOutlookExport();
    else
        return false;
    return true;
}

void clsNotes::EditInWindow(const char* procedure,
                            const std::function<StoredRow::Saved(const std::array<QString, 2>&)>& store)
{
    const LockWatch lock;
    for (;;) {
        Logged(procedure, [&] {
            frmNotes& note = ui::defaultInstance<frmNotes>();
            // A program that ends while the note is open stores it as its close
            // would; so it does while a failure to store it is told.
            note.HoldUnstored(false);
            note.StoreOnEndWith(store);
            note.Show(ui::vbModal);
        });
        Logged(procedure, [] { modGen::ResetBarHooks(); });
        std::array<QString, 2> results;
        Logged(procedure, [&] {
            if (frmNotes* note = ui::loadedInstance<frmNotes>()) results = note->Results();
        });
        if (results[0].isEmpty()) break;
        QString failure;
        if (SaveOutcome::Closes(SaveReport(kAddFailed, procedure,
                                           QStringLiteral("The note was not saved. It is shown again so that nothing "
                                                          "you wrote is lost: ")),
                                [&] {
                                    try {
                                        return store(results);
                                    } catch (const std::exception& e) {
                                        failure = ErrorInfo::from(e).description;
                                        // Told next, with the window hidden:
                                        // the window holds the note meanwhile.
                                        if (frmNotes* note = ui::loadedInstance<frmNotes>()) note->HoldUnstored(true);
                                        throw;
                                    }
                                }))
            break;
        if (!SaveOutcome::MayShowAgain()) {
            // The program is ending: nobody is there to see the note again,
            // and its save is not tried again in a loop. It goes to a
            // recovery file, unless the end has put it there already.
            Logged(procedure, [&] {
                if (frmNotes* note = ui::loadedInstance<frmNotes>())
                    note->KeepAside(failure.isEmpty() ? QStringLiteral("The program ended before it was saved.")
                                                      : failure);
            });
            break;
        }
        // The lock kept the note as it keeps every window it closes: it is
        // not shown again over the lock.
        if (lock.Came()) break;
        // The failed note is shown again as it was; closing it empty gives it up.
        ui::setScreenPointer(ui::Pointer::Default);
    }
    // Nothing of this use is stored at an end from here on.
    Logged(procedure, [] {
        if (frmNotes* note = ui::loadedInstance<frmNotes>()) {
            note->StoreOnEndWith({});
            note->HoldUnstored(false);
        }
    });
}

const StoredRow::Table& clsNotes::StoredNote()
{
    static const StoredRow::Table table{QStringLiteral("NOTES"),
                                        QStringLiteral("ID"),
                                        QStringLiteral("UserID"),
                                        {{QStringLiteral("NoteEntry"), QStringLiteral("Note"), {}, true},
                                         {QStringLiteral("Caption"), {}, QStringLiteral("NoteEntry")},
                                         {QStringLiteral("BackColor"), QStringLiteral("Colour"), {}}},
                                        QStringLiteral("Sticky Notes")};
    return table;
}

void clsNotes::DoNew()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    Logged("DoNew", [] {
        frmNotes& note = ui::defaultInstance<frmNotes>();
        note.SetMode(1);
        note.Clear();
    });
    EditInWindow("DoNew", [this](const std::array<QString, 2>& results) {
        if (!gUserOptions) throw NumberedError(kAddFailed, clsErrors::GetErrorDescription(kAddFailed));
        WriteRow(true, [&](db::Recordset& rows) {
            rows.Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
            rows.Fields(QStringLiteral("NoteEntry")) = results[0];
            rows.Fields(QStringLiteral("DateCreated")) = now();
            rows.Fields(QStringLiteral("DateUpdated")) = now();
            rows.Fields(QStringLiteral("Caption")) = results[1];
            rows.Fields(QStringLiteral("BackColor")) = ui::defaultInstance<frmNotes>().BackColor();
        });
        return StoredRow::Saved::Written;
    });
    Logged("DoNew", [] {
        if (frmNotes* note = ui::loadedInstance<frmNotes>()) note->Unload();
    });
    GetData();
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsNotes::DoProps()
{
    WithSelectedRow([this](ui::ListItem& item) {
        // The note as stored now; one another copy deleted leaves the list.
        std::optional<StoredRow> note = OpenStored("DoProps", StoredNote(), item);
        if (!note) return;
        QString title;
        Logged("DoProps", [&] {
            frmNotes& window = ui::defaultInstance<frmNotes>();
            window.SetMode(2);
            const QString entry = note->Stored(QStringLiteral("NoteEntry")).asText();
            window.rtfNotes->SetTextRTF(entry);
            title = shownCaption(note->Stored(QStringLiteral("Caption")).asText());
            if (goesOnPast(title, window.rtfNotes->Text())) title += QStringLiteral("...");
            window.SetCaption(title);
        });
        bool saved = false;
        const QString shownText = item.Text();
        EditInWindow("DoProps", [&](const std::array<QString, 2>& results) {
            const StoredRow::Saved outcome = note->Save(
                ConnectedDatabase(),
                {{QStringLiteral("NoteEntry"), results[0]},
                 {QStringLiteral("Caption"), results[1]},
                 {QStringLiteral("BackColor"), ui::defaultInstance<frmNotes>().BackColor()}},
                QStringLiteral("The note \"%1\"").arg(title), {{QStringLiteral("DateUpdated"), now()}});
            saved = true;
            return outcome;
        });
        // A new caption shows at once (the list is read again: the note was
        // written past it); the other columns wait for the next reload.
        if (saved && shownText != note->Stored(QStringLiteral("Caption")).asText()) GetData();
    });
}

void clsNotes::DoOutlookExport()
{
    Logged("DoOutlookExport", [this] { clsIO().ExportToOutlookNotes(GetSelectedItemsArray()); });
}

bool clsNotes::NewRow(db::Recordset& rows, const QString& text)
{
    if (!gUserOptions) return false;
    rows.Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
    // A note is rich text: the pasted text becomes its rich text.
    rows.Fields(QStringLiteral("NoteEntry")) = rtf::richTextOf(text);
    rows.Fields(QStringLiteral("DateCreated")) = now();
    rows.Fields(QStringLiteral("DateUpdated")) = now();
    rows.Fields(QStringLiteral("Caption")) = os::cutToLength(text, kCaptionLength);
    rows.Fields(QStringLiteral("BackColor")) = kPastedNoteColor;
    return true;
}

ListPanelDescription clsNotes::ListDescription()
{
    ListPanelDescription d = DescribeListPanel(QStringLiteral("clsNotes"), QStringLiteral("NOTES"), QStringLiteral("ID"),
                                               QStringLiteral("abNotes"), 10, QStringLiteral("notes.tb"));
    d.columns = {
        {QStringLiteral("Note Text"), 0.63, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return shownCaption(r.Fields(QStringLiteral("Caption")).asText()); }},
        {QStringLiteral("Date Created"), 0.14, ui::lvwColumnRight,
         [](const db::Recordset& r) { return ListPanel::ShortDateCell(r, QStringLiteral("DateCreated")); }},
        {QStringLiteral("Date Updated"), 0.14, ui::lvwColumnRight,
         [](const db::Recordset& r) { return ListPanel::ShortDateCell(r, QStringLiteral("DateUpdated")); }},
    };
    d.icon = QStringLiteral("note");
    d.selectedText = [](const db::Recordset& r) {
        return modDeclarations::StripRTF(r.Fields(QStringLiteral("NoteEntry")).asText());
    };
    d.printHeadings = {QStringLiteral("Date Created"), QStringLiteral("Date Updated"), QStringLiteral("Note")};
    d.printFields = {QStringLiteral("DateCreated"), QStringLiteral("DateUpdated"), QStringLiteral("NoteEntry")};
    d.printRichHeadings = {QStringLiteral("Note")};
    d.pasteColumns = {QStringLiteral("UserID"),    QStringLiteral("NoteEntry"), QStringLiteral("DateCreated"),
                      QStringLiteral("BackColor"), QStringLiteral("Caption"),   QStringLiteral("DateUpdated")};
    d.saveAsType = 6;
    return d;
}
