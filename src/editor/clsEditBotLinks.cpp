#include "editor/clsEditBot.h"

#include "accounts/clsLatchkeep.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/SaveOutcome.h"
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
    // A shortcut that cannot be made is told, and the dialog, hidden with
    // its fields after OK, is shown again with what was typed: until one is
    // made or the user gives up, or the lock closes it.
    const LockWatch lock;
    for (;;) {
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
        try {
            shortcut = clsInternet().MakeInternetShortcut(prefix + address, title);
        } catch (const std::exception& e) {
            ErrorInfo failure = ErrorInfo::from(e);
            failure.description =
                QStringLiteral("The shortcut \"%1\" could not be made: ").arg(title) + failure.description;
            const bool again = SaveOutcome::MayShowAgain();
            SaveOutcome::Tell({0, QString::fromLatin1(source),
                               again ? QStringLiteral("Nothing was inserted. The title and address you typed are "
                                                      "shown again, to be changed or cancelled.")
                                     : QStringLiteral("Nothing was inserted.")},
                              failure);
            if (again && SaveOutcome::MayShowAgain() && !lock.Came()) continue;
            return;
        }
        ErrorSteps::Logged(source, [&] { Box().InsertFileObject(shortcut); });
        return;
    }
}
