// The finding and replacing of the find window, in an editor and in a list.
#include "exchange/frmFind.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsListViews.h"
#include "mainwindow/clsConductor.h"
#include "platform/rtf/Properties.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

const QString kNotFound = QStringLiteral("Search text was not found.");

// Without a conductor the function is 0, which the callers test like any other number.
long currentFunction() { return gConductor ? gConductor->CurrentFunction() : 0; }

// True when any character of [from, to) of the document is protected.
bool rangeProtected(const QTextDocument& document, int from, int to)
{
    // Begins with the block that holds `from` and stops at the first block starting at or after
    // `to`, so only blocks touching the range are walked.
    for (QTextBlock b = document.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Both ends are half-open: a fragment covering 5 to 10 does not touch a range starting
            // at 10.
            if (f.position() + f.length() <= from || f.position() >= to) continue;
            if (f.charFormat().boolProperty(rtf::kProtected)) return true;
        }
    }
    return false;
}

} // namespace

void frmFind::DoFind()
{
    ErrorSteps::Logged(
        "frmFind.DoFind",
        [&] {
            const long function = currentFunction();
            // The kind of function in front picks the editor or the list search. For any other
            // kind, or when no control is returned, the press ends without a message.
            if (modDeclarations::IsTextFunction(function)) {
                if (ui::RichTextBox* box = modDeclarations::TextBoxOf(function)) FindInTextBox(*box);
            } else if (modDeclarations::IsListFunction(function)) {
                if (ui::ListView* list = modDeclarations::ListViewOf(function)) FindInListView(*list);
            }
        },
        999);
}

void frmFind::DoReplace(bool replaceAll)
{
    ErrorSteps::Logged(
        "frmFind.DoReplace",
        [&] {
            const long function = currentFunction();
            // Replacing exists for editors only; with a list in front the press does nothing.
            if (!modDeclarations::IsTextFunction(function)) return;
            if (ui::RichTextBox* box = modDeclarations::TextBoxOf(function)) ReplaceInTextBox(*box, replaceAll);
        },
        999);
}

void frmFind::FindInTextBox(ui::RichTextBox& box)
{
    ErrorSteps::Logged(
        "frmFind.FindInTextBox",
        [&] {
            // The search begins right after the selection; it does not wrap.
            const int length = box.SelLength();
            // A selection at 10 of length 4 starts the search at 14, so a hit that is still
            // selected is not found again. Without a selection the search starts at the caret.
            const int start = length >= 1 ? box.SelStart() + length : box.SelStart();
            const QString text = txtFind->text();
            // An empty text finds nothing.
            const int found = text.isEmpty() ? -1 : box.Find(text, start);
            if (found < 0) Report(kNotFound, QStringLiteral("Find"));
        },
        999);
}

bool frmFind::SelectionIsOccurrence(const ui::RichTextBox& box) const
{
    const QTextCursor c = box.textCursor();
    if (!c.hasSelection() || txtFind->text().isEmpty()) return false;
    // All four must agree: box, start, end and revision. Replacing "cat" with "Cat" leaves a
    // selection that matches the find text again, and without this test the next press would
    // replace it once more. Any later edit changes the revision, and the selection then counts as
    // an ordinary occurrence.
    if (insertedIn_ == &box && c.selectionStart() == insertedStart_ && c.selectionEnd() == insertedEnd_ &&
        box.document()->revision() == insertedRevision_)
        return false;
    // Case is ignored, so a selected "CAT" is an occurrence of "cat".
    return c.selectedText().compare(txtFind->text(), Qt::CaseInsensitive) == 0;
}

void frmFind::RememberInserted(ui::RichTextBox& box)
{
    // Call this last, once the text is in and selected: it notes the selection and the revision as
    // they stand. The box is held by a QPointer, which turns null when the box is destroyed, so a
    // later box can't be taken for it.
    const QTextCursor c = box.textCursor();
    insertedIn_ = &box;
    insertedStart_ = c.selectionStart();
    insertedEnd_ = c.selectionEnd();
    insertedRevision_ = box.document()->revision();
}

void frmFind::ReplaceInTextBox(ui::RichTextBox& box, bool replaceAll)
{
    ErrorSteps::Logged(
        "frmFind.ReplaceInTextBox",
        [&] {
            // A box that is not open for editing keeps its text.
            if (box.Locked()) return;
            const QString find = txtFind->text();
            const QString replace = txtReplace->text();
            if (replaceAll) {
                // From the occurrence shown, or from the end of the selection.
                const QTextCursor c = box.textCursor();
                // With "cat" selected from 10 to 13, a search for "cat" starts at 10 and includes
                // it; any other selection there starts the search at 13. Text before that point is
                // not touched.
                const int from = SelectionIsOccurrence(box) ? c.selectionStart() : c.selectionEnd();
                // An empty find text is not searched for and is reported as 0 replacements.
                replacements_ = find.isEmpty() ? 0 : ReplaceAllInTextBox(box, from);
                Report(replacements_ == 1 ? QStringLiteral("1 replacement was made.")
                                          : QString::number(replacements_) + QStringLiteral(" replacements were made."),
                       QStringLiteral("Replace All"));
                replacements_ = 0;
                return;
            }
            // The occurrence shown is replaced; else the next one after the
            // selection or the caret.
            const int length = box.SelLength();
            const int start = SelectionIsOccurrence(box) ? box.SelStart()
                              : length >= 1               ? box.SelStart() + length
                                                          : box.SelStart();
            // No highlight is asked for, because the selection is set by hand below.
            const int found = find.isEmpty() ? -1 : box.Find(find, start, -1, ui::RichTextBox::rtfNoHighlight);
            if (found < 0) {
                Report(kNotFound, QStringLiteral("Find"));
                return;
            }
            box.SetSelStart(found);
            // The match is as long as the find text. With a hit at 20, a find text of 3 and a
            // replacement of 5 characters, 20 to 23 is overwritten and 20 to 25 is selected
            // afterwards.
            box.SetSelLength(static_cast<int>(find.size()));
            box.SetSelText(replace);
            // The text put in is left selected, so that the next search
            // starts after it.
            box.SetSelStart(found);
            box.SetSelLength(static_cast<int>(replace.size()));
            RememberInserted(box);
        },
        999);
}

long frmFind::ReplaceAllInTextBox(ui::RichTextBox& box, int from)
{
    QTextDocument* document = box.document();
    const QString find = txtFind->text();
    const QString replace = txtReplace->text();
    long count = 0;
    int lastStart = -1;
    int lastEnd = -1;
    // One edit (one undo step); the selection is not moved for each match.
    QTextCursor edit(document);
    edit.beginEditBlock();
    QTextCursor at(document);
    // characterCount includes the closing paragraph separator, so the last valid cursor position
    // is one less; an empty document has a count of 1 and gives 0.
    at.setPosition(std::clamp(from, 0, document->characterCount() - 1));
    for (;;) {
        // Searches forward without regard to case and gives a null cursor at the end of the
        // document, which ends the loop.
        QTextCursor hit = document->find(find, at);
        if (hit.isNull()) break;
        if (rangeProtected(*document, hit.selectionStart(), hit.selectionEnd())) {
            // Protected text stays as it is.
            at.setPosition(hit.selectionEnd());
            continue;
        }
        const int start = hit.selectionStart();
        // The new text takes the format at the end of the match. The object type and the
        // protection mark are removed so that it goes in as ordinary, editable text.
        QTextCharFormat format = hit.charFormat();
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(rtf::kProtected);
        hit.insertText(replace, format);
        ++count;
        lastStart = start;
        lastEnd = hit.position();
        // The search goes on behind the inserted text, so a replacement containing the find text
        // is not replaced again. Turning "a" into "aa" in "aba" gives "aabaa" with a count of 2,
        // the last insertion lying at 3 to 5.
        at.setPosition(lastEnd);
    }
    edit.endEditBlock();
    // Without a replacement the user's selection and the remembered insertion stay as they were.
    // Otherwise the insertion is noted after the edit is closed, so the revision is that of the
    // finished edit.
    if (count > 0) {
        // The last text put in is left selected.
        QTextCursor selection(document);
        selection.setPosition(lastStart);
        selection.setPosition(lastEnd, QTextCursor::KeepAnchor);
        box.setTextCursor(selection);
        RememberInserted(box);
    }
    return count;
}

void frmFind::FindInListView(ui::ListView& list)
{
    ErrorSteps::Logged(
        "frmFind.FindInListView",
        [&] {
            const QString text = txtFind->text();
            ui::ListItems& items = list.ListItems();
            const int count = items.Count();
            // After the selected item; from the top when none is selected or
            // the last one is.
            int start = 1;
            if (const ui::ListItem* selected = list.SelectedItem()) {
                const int position = selected->Index();
                // Positions run from 1 to the count: with 5 items, a selected third item starts
                // the search at 4 and a selected fifth at 1. An index of 0 or less also starts at
                // the top.
                if (position > 0 && position != count) start = position + 1;
            }
            if (!text.isEmpty()) {
                for (int i = start; i <= count; ++i) {
                    ui::ListItem* item = items.Item(i);
                    // Only the item's own text is looked at, and a match anywhere inside it is
                    // enough.
                    if (!item->Text().contains(text, Qt::CaseInsensitive)) continue;
                    // The old selection goes first, so that the item found is not just added to
                    // it.
                    modDeclarations::ClearSelection(&list);
                    item->SetSelected(true);
                    return;
                }
            }
            // Reached for an empty find text too. A match that lies only before the starting item
            // is also reported as not found, since the loop does not wrap.
            Report(kNotFound, QStringLiteral("Find"));
        },
        999);
}
