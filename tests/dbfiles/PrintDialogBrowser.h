#pragma once

// File › Print Setup…, "…" beside the printer: the toolkit's own print
// dialog, printing to a file, and the "…" beside its output file, which
// opens a file dialog on the file's folder, as the user takes them.
#include "exchange/frmPrintSetup.h"
#include "platform/ui/Interaction.h"
#include "support/BarButtons.h"
#include "support/FileDialogKeys.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace printDialog {

// Picks the print dialog's printer that prints to a file, with the keys.
inline bool chooseThePrinterToAFile(QPrintDialog& dialog)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!printers) return false;
    printers->setFocus();
    QTest::keyClick(printers, Qt::Key_Home);
    for (int i = 0; i < printers->count() && !printers->currentText().startsWith(QLatin1String("Print to File")); ++i)
        QTest::keyClick(printers, Qt::Key_Down);
    return printers->currentText().startsWith(QLatin1String("Print to File"));
}

// Types `name` over what the print dialog's output file box holds.
inline bool typeTheOutputFile(QPrintDialog& dialog, const QString& name)
{
    auto* output = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!output || !output->isEnabled()) return false;
    output->setFocus();
    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(output, name);
    return output->text() == name;
}

// File › Print Setup… from the bar `bar`, then "…" beside its printer: runs
// `inTheDialog` in the print dialog that opens, its printer the one that
// prints to a file; a print dialog still open afterwards is cancelled, and
// the setup too. `hook` answers the program's forms. False when no print
// dialog was shown.
inline bool inThePrintDialog(ui::CommandBar& bar, ui::RecordingHook& hook,
                             const std::function<void(QPrintDialog&, QDialogButtonBox&)>& inTheDialog)
{
    bool shown = false;
    hook.modalScripts[QStringLiteral("frmPrintSetup")] = [](ui::Form& form) {
        auto& setup = static_cast<frmPrintSetup&>(form);
        QTest::mouseClick(setup.cmdOther[frmPrintSetup::OtherPrinter], Qt::LeftButton);
        QTest::mouseClick(setup.cmdAction[frmPrintSetup::ActionCancel], Qt::LeftButton);
    };
    hook.modalScripts[QStringLiteral("dlgPrinterOptions")] = [&](ui::Form& form) {
        shown = true;
        auto* dialog = form.findChild<QPrintDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(chooseThePrinterToAFile(*dialog));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        inTheDialog(*dialog, *buttons);
        if (dialog->isVisible()) QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    };
    EXPECT_TRUE(clickBarTool(&bar, QStringLiteral("mnuPrintSetup")));
    hook.modalScripts.erase(QStringLiteral("frmPrintSetup"));
    hook.modalScripts.erase(QStringLiteral("dlgPrinterOptions"));
    return shown;
}

// The database's own files, as a folder lists them.
inline const QStringList kDatabaseFiles{QStringLiteral("quilry.dat"), QStringLiteral("quilry.dat-wal"),
                                        QStringLiteral("quilry.dat-shm")};

// Types `file` as the print dialog's output file and clicks the "…" beside
// it. True when the dialog that opens is the toolkit's own, drawn by it, on
// the file's folder, and lists the files `listed` there with their types as
// the user sees them (a generous time-out: the list is filled from another
// thread). `seen` tells what was shown otherwise.
inline bool browseTheOutputFile(QPrintDialog& dialog, const QString& file, const QStringList& listed,
                                std::string& seen)
{
    if (!typeTheOutputFile(dialog, file)) {
        seen = "the output file could not be typed";
        return false;
    }
    bool typed = false;
    seen = "no dialog opened";
    const QDir folder = QFileInfo(file).absoluteDir();
    FileDialogKeys::whenDialogOpens([&](QDialog& opened) {
        auto* browser = qobject_cast<QFileDialog*>(&opened);
        auto* model = opened.findChild<QFileSystemModel*>();
        if (!browser || !model || browser->testAttribute(Qt::WA_DontShowOnScreen) || !browser->isVisible()) {
            // The desktop's own chooser stands behind a file dialog the
            // toolkit does not show.
            seen = "the desktop's own file chooser was shown, not the toolkit's dialog";
            return;
        }
        if (QDir(browser->directory()) != folder) {
            seen = "the dialog showed " + browser->directory().absolutePath().toStdString();
            return;
        }
        typed = QTest::qWaitFor(
            [&] {
                for (const QString& name : listed) {
                    const QModelIndex index = model->index(folder.filePath(name));
                    if (!index.isValid() || model->type(index).isEmpty()) return false;
                }
                return true;
            },
            60000);
        if (!typed) seen = "the dialog did not list " + listed.join(QStringLiteral(", ")).toStdString();
    });
    auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    if (!browse) {
        seen = "the print dialog has no \"...\" beside its output file";
        return false;
    }
    QTest::mouseClick(browse, Qt::LeftButton);
    return typed;
}

} // namespace printDialog
