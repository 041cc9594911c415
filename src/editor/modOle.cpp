#include "editor/modOle.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

namespace modOle {

// Objects are made from files: the chosen file is embedded in the box. (No
// program here serves new objects of a kind, so there is nothing to create
// from scratch and nothing to link.)
void ShowOLEInsertDialog(ui::RichTextBox* box, QWidget*)
{
    const QString source = QStringLiteral("modOLE.ShowOLEInsertDialog");
    std::optional<ui::FileDialogAnswer> chosen;
    ErrorSteps::Logged(
        source,
        [&] {
            ui::FileDialogRequest request;
            request.kind = ui::FileDialogRequest::Kind::Open;
            request.title = QStringLiteral("Insert Object");
            request.filter = QStringLiteral("All Files (*.*)|*.*|");
            request.filterIndex = 1;
            chosen = ui::hook().fileDialog(request);
        },
        999);
    if (!chosen || chosen->fileName.isEmpty()) return;
    ErrorSteps::Logged(
        source,
        [&] {
            if (!box) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
            box->InsertFileObject(chosen->fileName);
        },
        999);
}

} // namespace modOle
