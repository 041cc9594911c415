#include "editor/clsEditBot.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "exchange/clsIO.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

enum class FileKind { RichText, WordDocument, Html, PlainText };

// The kind of a file is the ending of its name after the last point, in any
// case: "report.docx" is no Word document, "notes" is plain text.
FileKind kindOf(const QString& fileName)
{
    const QString ending = QFileInfo(fileName).suffix().toLower();
    if (ending == QLatin1String("rtf")) return FileKind::RichText;
    if (ending == QLatin1String("doc")) return FileKind::WordDocument;
    if (ending == QLatin1String("html") || ending == QLatin1String("htm")) return FileKind::Html;
    return FileKind::PlainText;
}

// Puts a rich-text file after the whole entry, set off by a line break, and
// leaves the caret at the start of the file's content; the selection is not
// replaced. The result is put together in a scratch box (the entry's rich
// text inserted in front of the loaded file) and only what follows the
// entry is added to the box, so that the box keeps its edit history and
// Undo can take the insertion out again. Nothing in the box changes before
// the file has been read, and a failure half way restores it.
void insertRichTextAfterEntry(ui::RichTextBox& box, const QString& fileRtf)
{
    ui::RichTextBox scratch;
    scratch.SetFont(box.Font());
    scratch.SetTextRTF(fileRtf);
    scratch.SetSelStart(0);
    scratch.SetSelRTF(box.TextRTF());
    const int entryLength = box.Text().size();
    // With a paragraph after it, the file's last paragraph keeps its own
    // format when it is inserted; the extra paragraph is removed below.
    scratch.SetSelStart(scratch.Text().size());
    scratch.SetSelText(kCrLf);
    scratch.SetSelStart(entryLength);
    scratch.SetSelLength(scratch.Text().size() - entryLength);
    const QString addition = scratch.SelRTF();

    ui::RichTextBox::EditPoint before = box.MarkEditPoint();
    try {
        const ui::RichTextBox::EditStep oneStep(box);
        box.SetSelStart(entryLength);
        box.SetSelRTF(addition);
        const int end = box.Text().size();
        box.SetSelStart(end - kCrLf.size());
        box.SetSelLength(kCrLf.size());
        box.SetSelText(QString());
        box.SetSelStart(entryLength + kCrLf.size());
    } catch (...) {
        // The step has ended: what it did is taken back.
        box.SwapWithEditPoint(before);
        throw;
    }
}

} // namespace

void clsEditBot::LoadTextFile(const QString& FileName)
{
    if (FileName.isEmpty()) return;
    try {
        ui::RichTextBox& box = Box();
        switch (kindOf(FileName)) {
        case FileKind::RichText:
            insertRichTextAfterEntry(box, clsIO().ReadRichTextFile(FileName));
            break;
        case FileKind::WordDocument:
            box.SetSelRTF(clsIO().ReadFile(clsIO::ioWordDocument, FileName));
            break;
        case FileKind::Html:
            box.SetSelText(clsIO().ReadFile(clsIO::ioHtml, FileName));
            break;
        case FileKind::PlainText:
            box.SetSelText(clsIO().ReadFile(clsIO::ioPlainText, FileName));
            break;
        }
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(
                e, QStringLiteral("clsEditBot.LoadTextFile"),
                QStringLiteral("There was an error loading the file: ") + FileName +
                    QStringLiteral(" Please make sure that the file was either a text file or rich-text file (.txt or "
                                   ".rtf), or a text file with another extension. Files such as spreadsheets, word "
                                   "processing documents, and binary files cannot be loaded into Quillory directly."),
                false);
    }
}
