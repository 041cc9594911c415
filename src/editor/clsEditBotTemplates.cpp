#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsTemplates.h"
#include "core/modDeclarationsText.h"
#include "exchange/clsIO.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsPublic.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TabStrip.h"

#include <QDateTime>

namespace {

// The value handed to the public diary as the entry's date.
db::Value dateValue(const QVariant& date)
{
    switch (date.typeId()) {
    case QMetaType::QDateTime: return db::Value(date.toDateTime());
    case QMetaType::QDate: return db::Value(date.toDate());
    case QMetaType::QString: return db::Value(date.toString());
    default: return db::Value();
    }
}

} // namespace

void clsEditBot::OpenTemplate(const QString& caption)
{
    try {
        if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("The database is not open."));
        // The account's template of exactly that caption (letter case aside)
        // outside the recycle bin; the oldest wins when two share it.
        const qint32 templateID = modDeclarations::FindTemplateByCaption(caption);
        std::unique_ptr<db::Recordset> rows;
        if (templateID != 0)
            rows = gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateEntry, BackColor FROM TEMPLATES "
                                                     "WHERE TemplateID = ? AND UserID = ?"),
                                      true, {templateID, gUserOptions->UserID()});
        if (!rows || rows->IsEOF())
            throw NumberedError(999, QStringLiteral("No template is named \"%1\".").arg(caption));
        const QString entry = rows->Fields(QStringLiteral("TemplateEntry")).asText();
        const db::Value back = rows->Fields(QStringLiteral("BackColor"));
        rows.reset();

        ui::RichTextBox& box = Box();
        // The entry's own text stays in front of the template. Added at its
        // end, the template is one step of the box's edit history: Undo
        // takes it out again.
        if (box.Text().isEmpty()) {
            box.SetTextRTF(entry);
        } else {
            const ui::RichTextBox::EditStep oneStep(box);
            box.SetSelStart(box.Text().size());
            box.SetSelLength(0);
            box.SetSelText(QStringLiteral("\r\n"));
            box.SetSelRTF(entry);
        }
        box.SetBackColor(back.isNull() ? ui::kSystemWindow : static_cast<qint32>(back.toLong()));
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("clsEditBot.OpenTemplate"),
                                QStringLiteral("There was an error loading the template."), false, ErrorInfo::from(e));
    }
}

void clsEditBot::DoSaveAs()
{
    // Failures are shown; the next step still runs, so the progress window
    // always closes.
    const auto shown = [](const std::function<void()>& work) {
        ErrorSteps::Shown(QStringLiteral("clsEditBot.DoSaveAs"), work);
    };

    clsCDLG dialog;
    QString name;
    long type = clsIO::ioTemplate;
    shown([&] { name = dialog.ShowSaveAs(clsIO::ioTemplate); });
    shown([&] { type = dialog.FileType(); });
    // A template is named by the file name alone.
    if (type == clsIO::ioTemplate && !name.isEmpty())
        shown([&] { name = modDeclarations::StripOffExtension(modDeclarations::StripOffPath(name)); });
    if (!name.isEmpty()) {
        shown([] {
            modDeclarations::ShowProgress(QStringLiteral("Saving Item(s)..."), 10);
            modDeclarations::StepProgress();
        });
        shown([&] {
            clsIO io;
            const long failed = io.SaveFile(type, name, IOData{TextKind::Rich, Box().TextRTF()}, true, Box().BackColor());
            // The write itself logs its failure without a word; the user must
            // not take the file as saved.
            if (failed != 0)
                throw NumberedError(failed, QStringLiteral("The entry could not be saved as \"%1\".").arg(name));
        });
        shown([] {
            modDeclarations::StepProgress();
            modDeclarations::CloseProgress();
        });
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsEditBot::CopyToPublicDiary(const QVariant& date)
{
    QString text;
    bool copy = false;
    Step("CopyToPublicDiary", [&] {
        ui::RichTextBox& box = Box();
        if (!box.SelText().isEmpty()) {
            text = box.SelRTF();
            copy = true;
            return;
        }
        const int answer =
            ui::MsgBox(QStringLiteral("You currently have no text selected. Do you wish to copy the entire entry to the "
                                      "public journal?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Make Entry Public"));
        if (answer != ui::vbYes) return;
        text = box.TextRTF();
        copy = true;
    });
    // Nothing is copied when the text could not be read.
    if (!copy) return;
    Step("CopyToPublicDiary", [&] {
        // The panel's object exists once the panel was shown; the copy does
        // not need it.
        clsPublic standIn;
        clsPublic& target = gPublic ? *gPublic : standIn;
        target.AddManualEntry(RichTextClip{text}, dateValue(date));
    });
}

void clsEditBot::CopyShownDayToPublicDiary()
{
    // The daily diary's shown day, whatever editor this is; today when no
    // day is open there.
    QString caption;
    try {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (main && main->tabDiary) caption = main->tabDiary->TabCaption(main->tabDiary->SelectedIndex());
    } catch (...) {
    }
    const std::optional<QDateTime> shownDay = os::parseDateText(caption);
    CopyToPublicDiary(shownDay ? QVariant(*shownDay) : QVariant(QDateTime(os::Clock::now().date(), QTime(0, 0))));
}
