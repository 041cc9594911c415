/*
 * Lets the user choose an old database and runs its import into the program's own one. Browse
 * fills in the path and enables Start; Start then checks the path, picks a reader by the file's
 * ending, backs up the database, runs the import and acts on its outcome. importing_ is the state
 * these steps share: while it is true, Browse, Start and closing the window do nothing. A refused
 * or cancelled import leaves the window open for another try, while the other outcomes unload it,
 * which also releases the global connection and error reporter.
 */
#include "importtool/frmWizard.h"

#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/ImportReader.h"
#include "importtool/OldFileCheck.h"
#include "importtool/clsDiary32.h"
#include "importtool/clsLedg97.h"
#include "importtool/modTools.h"
#include "platform/ui/HeldFileRefusal.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QStyle>

namespace {

const QString kCaption = QStringLiteral("Quillory Upgrade Wizard");

// The hourglass for the length of a handler.
struct Hourglass {
    // Sets fixed pointers instead of remembering the previous one, so a nested Hourglass would end
    // the outer one's hourglass early.
    Hourglass() { ui::setScreenPointer(ui::Pointer::Hourglass); }
    ~Hourglass() { ui::setScreenPointer(ui::Pointer::Default); }
};

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

// Null means that no reader fits the ending; the caller must test for it before use.
std::unique_ptr<ImportReader> readerFor(const QString& path)
{
    // Three characters are compared whatever their case, so "slgsys.slg" gives "SLG" and "Ledg.97"
    // gives ".97", dot included. The rest of the name plays no part in the choice.
    const QString ending = path.right(3).toUpper();
    if (ending == QStringLiteral("SLG")) return std::make_unique<clsSLG>();
    if (ending == QStringLiteral("MDB")) return std::make_unique<clsDiary32>();
    if (ending == QStringLiteral(".97")) return std::make_unique<clsLedg97>();
    return nullptr;
}

} // namespace

frmWizard::frmWizard() : ui::Form(QStringLiteral("frmWizard"))
{
    setWindowTitle(kCaption);
    // CustomizeWindowHint drops the default title bar buttons, so only the ones listed here
    // appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The right-hand buttons end at 6360 + 1095 = 7455 twips, which leaves the same margin of 120
    // as on the left.
    setFixedSize(ui::twips(7575), ui::twipsY(2280));

    lblWelcome = new QLabel(this);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setWordWrap(true);
    lblWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWelcome->setGeometry(twipsRect(120, 120, 6015, 1335));

    lblInstructions = new QLabel(QStringLiteral("Ledgerly Database Location:"), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setGeometry(twipsRect(120, 1740, 2100, 195));

    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setGeometry(twipsRect(2280, 1680, 3495, 375));

    cmdAction[0] = new QPushButton(this);
    cmdAction[0]->setObjectName(QStringLiteral("cmdAction0"));
    cmdAction[0]->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdAction[0]->setToolTip(QStringLiteral("Browse..."));
    cmdAction[0]->setGeometry(twipsRect(5880, 1680, 495, 375));

    cmdAction[1] = new QPushButton(QStringLiteral("&Start"), this);
    cmdAction[1]->setObjectName(QStringLiteral("cmdAction1"));
    cmdAction[1]->setGeometry(twipsRect(6360, 120, 1095, 375));
    cmdAction[1]->setEnabled(false);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(6360, 600, 1095, 375));
    // Hidden by hand at first, because runningChanged shows or hides it only once a check starts
    // or ends.
    cmdCancel->hide();
    // Bypasses cmdAction_Click, whose Start handler may still be running when this button is
    // clicked.
    connect(cmdCancel, &QPushButton::clicked, &OldFileCheck::instance(), &OldFileCheck::cancel);
    connect(&OldFileCheck::instance(), &OldFileCheck::runningChanged, cmdCancel, &QWidget::setVisible);

    setTabOrder(txtPath, cmdAction[0]);
    setTabOrder(cmdAction[0], cmdAction[1]);
    for (int i = 0; i < 2; ++i)
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
}

void frmWizard::Form_Load()
{
    Hourglass busy;
    CenterForm();
    lblWelcome->setText(QStringLiteral("Welcome to the Quillory Upgrade Wizard. This program will ") +
                        QStringLiteral("import data from a Ledgerly 1.0/2.0/97 database into the new format used by "
                                       "Quillory.") +
                        QStringLiteral("\r\n\r\n") +
                        QStringLiteral("Please locate your existing Ledgerly Database by clicking the Browse button, "
                                       "then click Start to invoke the import engine."));
}

void frmWizard::cmdAction_Click(int index)
{
    // Lives until the handler returns, so every early return in Browse or Start also restores the
    // pointer.
    Hourglass busy;
    if (index == 0) Browse();
    else Start();
}

void frmWizard::Browse()
{
    // The import in progress owns the file it reads.
    if (importing_) return;
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Open;
    request.fileName = cdlgImportFileName_;
    request.filter = QStringLiteral("Ledgerly 1.0 Database (slgsys.slg)|slgsys.slg|Ledgerly 2.0 Database "
                                    "(Diary32.mdb)|Diary32.mdb|Ledgerly 97 (Ledg.97)|Ledg.97|All Files (*.*)|*.*|");
    // A dismissed dialog gives no answer and leaves the remembered name, so Start stays enabled
    // after an earlier choice.
    if (const auto answer = ui::hook().fileDialog(request)) cdlgImportFileName_ = answer->fileName;
    if (!cdlgImportFileName_.isEmpty()) {
        txtPath->setText(cdlgImportFileName_);
        cmdAction[1]->setEnabled(true);
    } else {
        cmdAction[1]->setEnabled(false);
    }
}

void frmWizard::Start()
{
    if (importing_) return;
    cmdAction[1]->setEnabled(false);
    const QString path = txtPath->text();
    // A name typed or changed after Browse is held to the dialog's rule.
    if (ui::refuseHeldFile(path.trimmed(), QStringLiteral("imported"))) {
        cmdAction[1]->setEnabled(true);
        return;
    }
    // Chosen before the backup, so a file of an unknown kind leaves an earlier quilry.bak
    // untouched.
    std::unique_ptr<ImportReader> reader = readerFor(path);
    if (!reader) {
        ui::MsgBox(QStringLiteral("\"%1\" is not a Ledgerly database. Please choose a file named slgsys.slg, "
                                  "Diary32.mdb or Ledg.97.")
                       .arg(path),
                   ui::vbExclamation, kCaption);
        return;
    }
    // The state before the import, kept beside the database.
    QString failure;
    // Replaces any earlier quilry.bak, so the copy holds the state before the latest import, not
    // before the first.
    if (!modTools::BackUpDatabase(&failure)) {
        ui::MsgBox(QStringLiteral("The copy quilry.bak of the database could not be made, so nothing has been "
                                  "imported: ") +
                       failure,
                   ui::vbCritical, kCaption);
        cmdAction[1]->setEnabled(true);
        return;
    }
    importing_ = true;
    // The reader learns its file only from this member, so it must be set before ImportData runs.
    reader->msDatabase = path.trimmed();
    reader->ImportData();
    importing_ = false;
    const ImportOutcome outcome = reader->Outcome();
    // Nothing is torn down on these two outcomes: the closing flag stays unset and the connection
    // open, so Start can run again.
    if (outcome == ImportOutcome::Refused || outcome == ImportOutcome::Cancelled) {
        cmdAction[1]->setEnabled(true);
        return;
    }
    // Must come before CloseProgress, which relies on the flag to close the progress window at
    // once.
    gFlags.Closing = true;
    modTools::CloseProgress();
    if (outcome == ImportOutcome::Imported) {
        QString text = QStringLiteral("Import has completed successfully.") + QStringLiteral("\r\n\r\n") +
                       QStringLiteral("All data should is now available in Quillory.");
        QStringList skipped;
        // Each name gets its own quotes before joining, so two skipped accounts read as "Ann",
        // "Bob".
        for (const QString& name : reader->Skipped()) skipped << QLatin1Char('"') + name + QLatin1Char('"');
        if (!skipped.isEmpty())
            text += QStringLiteral("\r\n\r\nSkipped, because an account of that name exists: %1.")
                        .arg(skipped.join(QStringLiteral(", ")));
        ui::MsgBox(text, ui::vbInformation | ui::vbOKOnly, QStringLiteral("Success!"));
    }
    // importing_ is already false here; otherwise Form_QueryUnload would refuse this unload as
    // well.
    Unload();
    reader.reset();
}

void frmWizard::Form_QueryUnload(bool& cancel, ui::UnloadMode)
{
    // Closing during an import does nothing.
    if (importing_) cancel = true;
}

void frmWizard::Form_Unload(bool&)
{
    // Released in the reverse of the order modTools::Main creates them, so the error reporter
    // still exists while the connection closes.
    gDBC.reset();
    gErrors.reset();
}
