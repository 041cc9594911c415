#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/clsInternet.h"
#include "core/modGen.h"
#include "editor/frmAddNet.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

void clsEditBot::DoNetShortcut()
{
    const char* source = "clsEditBot.DoNetShortcut";
    QPointer<frmAddNet> dialog;
    ErrorSteps::Logged(source, [&] {
        dialog = &ui::defaultInstance<frmAddNet>();
        dialog->Show(ui::vbModal);
    });
    ErrorSteps::Logged(source, [] { modGen::ResetBarHooks(); });
    // Cancelled, the dialog went with its fields: nothing to insert. After
    // OK it stays loaded, so the next opening shows the same link again.
    QString title, prefix, address;
    ErrorSteps::Logged(source, [&] {
        if (!dialog || !dialog->IsLoaded()) return;
        title = dialog->txtTitle->text();
        prefix = dialog->cboPrefix->currentText();
        address = dialog->txtURL->text();
    });
    if (title.isEmpty() || address.isEmpty()) return;
    QString shortcut;
    ErrorSteps::Logged(source, [&] { shortcut = clsInternet().MakeInternetShortcut(prefix + address, title); });
    ErrorSteps::Logged(source, [&] {
        // The writer has reported its failure already; here it is only noted.
        if (shortcut.isEmpty())
            throw NumberedError(75, QStringLiteral("Path/File access error: no shortcut for '%1'").arg(title));
        Box().InsertFileObject(shortcut);
    });
}
