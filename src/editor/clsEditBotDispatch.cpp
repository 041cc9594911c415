#include "editor/clsEditBot.h"
#include "editor/TextColorTools.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/clsClipboard.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace {

constexpr long kProtectedText = 32011;
// Indent steps of the indent tools, in twips.
constexpr int kIndentStep = 500;
// The clipboard's code for text copied from or pasted into a text panel.
constexpr long kTextPanel = 1;

// Thrown out of a command when the box refuses to change protected text: the
// command ends there.
struct ProtectedRefusal {};

// Commands that leave the entry as it is and end at once.
bool EndsAtOnce(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("mnuJump"),           QStringLiteral("mnuExplorer"),        QStringLiteral("mnuCalendar"),
        QStringLiteral("mnuNextCalendarDay"), QStringLiteral("mnuNextDiaryDay"),   QStringLiteral("mnuNextDay"),
        QStringLiteral("mnuPrevCalendarDay"), QStringLiteral("mnuPrevDiaryDay"),   QStringLiteral("mnuPreviousDay"),
        QStringLiteral("mnuSaveAs"),
    };
    return keys.contains(key);
}

// The keys handled with the day, save, insert and spelling commands, in the
// order they are tried; the first run among them is tried before the
// formatting keys, the second after them.
const QStringList& OtherKeysBefore()
{
    static const QStringList keys = {
        QStringLiteral("mnuJump"),          QStringLiteral("mnuExplorer"),       QStringLiteral("mnuCalendar"),
        QStringLiteral("mnuNextCalendarDay"), QStringLiteral("mnuNextDiaryDay"), QStringLiteral("mnuNextDay"),
        QStringLiteral("mnuPrevCalendarDay"), QStringLiteral("mnuPrevDiaryDay"), QStringLiteral("mnuPreviousDay"),
        QStringLiteral("mnuSaveCurrent"),   QStringLiteral("mnuSaveAllOpen"),    QStringLiteral("mnuSaveCurrentClose"),
        QStringLiteral("mnuSaveAllClose"),  QStringLiteral("mnuSaveNow"),        QStringLiteral("mnuSaveAs"),
    };
    return keys;
}

const QStringList& OtherKeysAfter()
{
    static const QStringList keys = {
        QStringLiteral("mnuInsertDate"),    QStringLiteral("mnuInsertText"),     QStringLiteral("mnuInsertObject"),
        QStringLiteral("mnuInsertGraphic"), QStringLiteral("mnuInsertSound"),    QStringLiteral("mnuInsertInternet"),
        QStringLiteral("mnuSpell"),         QStringLiteral("mnuThesaurus"),      QStringLiteral("mnuUserDefined2"),
        QStringLiteral("mnuInsertSymbol"),  QStringLiteral("mnuPublic"),         QStringLiteral("mnuCustomizeUDS"),
    };
    return keys;
}

// The platform's edit action of the bar's Cut, Copy, Paste and Undo; 0 for
// any other tool.
long EditActionOf(const QString& key)
{
    if (key == QLatin1String("mnuCut")) return modDeclarations::EditCut;
    if (key == QLatin1String("mnuCopy")) return modDeclarations::EditCopy;
    if (key == QLatin1String("mnuPaste")) return modDeclarations::EditPaste;
    if (key == QLatin1String("mnuUndo")) return modDeclarations::EditUndo;
    return 0;
}

// The popup items made at run time, told by the start of their keys.
bool IsItemPrefix(const QString& key)
{
    return key.left(10) == QLatin1String("mnuDateVar") || key.left(6) == QLatin1String("mnuUDS")
        || key.left(11) == QLatin1String("mnuTemplate");
}

} // namespace

void clsEditBot::abEditClick(ui::CommandBarTool* tool)
{
    if (mbBusy) return;
    try {
        LatchFreshen();
    } catch (...) {
    }
    ui::setScreenPointer(ui::Pointer::Hourglass);
    modDeclarations::PlaySound(modDeclarations::SoundClick);
    const QString key = tool ? tool->Name() : QString();

    // In another field of the window the edit commands are that field's own:
    // the box keeps its text, its history and its undo snapshot, and the
    // focus stays where the user is.
    if (const long action = EditActionOf(key)) {
        if (QWidget* field = OtherFieldInFocus()) {
            modDeclarations::ClipboardFunctions(action, field);
            dirty_ = true;
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
    }

    bool commonEnding = true;
    try {
        commonEnding = RunCommand(key, tool);
    } catch (const ProtectedRefusal&) {
        ui::MsgBox(QStringLiteral("There is protected text within the selection. Please unprotect the entire "
                                  "selection before changing its attributes."),
                   ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Unable to Change Text"));
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    if (!commonEnding) {
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    // Every command that ran through counts as a change.
    dirty_ = true;
    ui::DoEvents();
    ui::setScreenPointer(ui::Pointer::Default);
    try {
        if (rtf_) rtf_->setFocus();
    } catch (...) {
    }
}

bool clsEditBot::RunCommand(const QString& key, ui::CommandBarTool* tool)
{
    // One statement of a command: a failure is logged with the tool's key and
    // the command goes on, unless protected text refused the change.
    const auto run = [&key](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            if (ErrorInfo::from(e).number == kProtectedText) throw ProtectedRefusal{};
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsEditBot.abEditClick"), key, true);
        }
    };
    const auto snapshot = [&] { run([this] { TakeUndoSnapshot(); }); };

    if (OtherKeysBefore().contains(key)) {
        run([&] { RunOtherCommand(key, tool); });
        return !EndsAtOnce(key);
    }

    if (key == QLatin1String("mnuCut")) {
        snapshot();
        run([this] { modDeclarations::ClipboardFunctions(modDeclarations::EditCut, &Box()); });
    } else if (key == QLatin1String("mnuCopy")) {
        snapshot();
        run([this] {
            if (gClipboard) gClipboard->CopyToClipboard(Box().SelText(), kTextPanel, &Box());
        });
    } else if (key == QLatin1String("mnuPaste")) {
        snapshot();
        run([this] {
            if (gClipboard) gClipboard->PasteFromClipboard(kTextPanel, &Box());
        });
    } else if (key == QLatin1String("mnuUndo")) {
        run([this] { UndoLastChange(); });
    } else if (key == QLatin1String("mnuBold") || key == QLatin1String("mnuItalics")
               || key == QLatin1String("mnuUnderline") || key == QLatin1String("mnuStrikethru")) {
        snapshot();
        const long which = key == QLatin1String("mnuBold")       ? 1
                           : key == QLatin1String("mnuItalics")   ? 2
                           : key == QLatin1String("mnuUnderline") ? 3
                                                                  : 4;
        run([this, which] { ToggleAttribute(which); });
    } else if (key == QLatin1String("mnuLeftJustify") || key == QLatin1String("mnuCenterJustify")
               || key == QLatin1String("mnuRightJustify")) {
        snapshot();
        const int alignment = key == QLatin1String("mnuLeftJustify")     ? ui::RichTextBox::rtfLeft
                              : key == QLatin1String("mnuCenterJustify") ? ui::RichTextBox::rtfCenter
                                                                         : ui::RichTextBox::rtfRight;
        run([&] { Box().SetSelAlignment(alignment); });
        run([&] { Tool("mnuLeftJustify").SetChecked(alignment == ui::RichTextBox::rtfLeft); });
        run([&] { Tool("mnuCenterJustify").SetChecked(alignment == ui::RichTextBox::rtfCenter); });
        run([&] { Tool("mnuRightJustify").SetChecked(alignment == ui::RichTextBox::rtfRight); });
    } else if (key == QLatin1String("mnuBullets") || key == QLatin1String("mnuProtected")) {
        snapshot();
        // The tool's own check mark decides, not the selection.
        const bool bullets = key == QLatin1String("mnuBullets");
        const char* name = bullets ? "mnuBullets" : "mnuProtected";
        bool turnOn = true;
        run([&] { turnOn = !Tool(name).Checked(); });
        run([&] {
            if (bullets) Box().SetSelBullet(turnOn);
            else Box().SetSelProtected(turnOn);
        });
        run([&] { Tool(name).SetChecked(turnOn); });
    } else if (key == QLatin1String("mnuIncrease") || key == QLatin1String("mnuDecrease")) {
        snapshot();
        const bool increase = key == QLatin1String("mnuIncrease");
        run([&] {
            const std::optional<int> indent = Box().SelIndent();
            // Paragraphs of different indents have no one indent to move.
            if (!indent) throw NumberedError(94, QStringLiteral("Invalid use of Null"));
            const int moved = increase ? *indent + kIndentStep : *indent - kIndentStep;
            Box().SetSelIndent(moved <= 0 ? 0 : moved);
        });
    } else if (const std::optional<qint32> color = TextColorOfTool(key)) {
        snapshot();
        const qint32 value = *color;
        run([&] {
            if (mbPaintBackColor) Box().SetBackColor(value);
            else Box().SetSelColor(value);
        });
    } else if (key == QLatin1String("mnuOtherColor") || key == QLatin1String("mnuFontColor")) {
        snapshot();
        clsCDLG dialog;
        long chosen = -1;
        run([&] { chosen = dialog.ShowColor(); });
        // A cancelled dialog changes nothing.
        if (chosen != -1) {
            run([&] {
                if (mbPaintBackColor) Box().SetBackColor(static_cast<qint32>(chosen));
                else Box().SetSelColor(static_cast<qint32>(chosen));
            });
        }
    } else if (key == QLatin1String("mnuBackColor")) {
        snapshot();
        run([this] {
            if (gUserOptions) Box().SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
        });
    } else if (key == QLatin1String("mnuPublic")) {
        run([this] { CopyShownDayToPublicDiary(); });
    } else if (OtherKeysAfter().contains(key)) {
        run([&] { RunOtherCommand(key, tool); });
    } else if (IsItemPrefix(key)) {
        snapshot();
        run([&] { RunPopupItem(key, tool); });
    } else {
        run([&] { ui::MsgBox(QStringLiteral("Case Else: ") + key, ui::vbOKOnly); });
    }
    return true;
}

void clsEditBot::abEdit_BandOpen(ui::CommandBarBand* band)
{
    modDeclarations::PlaySound(modDeclarations::SoundMenu);
    if (!band) return;
    const QString name = band->Name().toUpper();
    // The colour tools paint the background once the back-colour popup has
    // opened, and the text again once a text-colour popup has.
    if (name == QLatin1String("POPUPBACKCOLOR")) mbPaintBackColor = true;
    else if (name == QLatin1String("POPUPFONTCOLOR") || name == QLatin1String("TEXT COLORS")) mbPaintBackColor = false;
    else FillRunTimePopup(*band, name);
}
