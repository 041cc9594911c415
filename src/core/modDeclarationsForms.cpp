/*
 * Supplies the panels and windows with shared interface helpers: sounds, label highlighting,
 * window placement, text editing and a background picture. The edit commands arrive at
 * ClipboardFunctions, which passes known actions to EditPerform, where the widget's class decides
 * which methods are called. RecordRTFState and ResetRTFState share one saved text style, so
 * recording must come before resetting. The sound, editing and text style procedures report
 * exceptions to gErrors, when it exists, instead of passing them on.
 */
#include "core/modDeclarationsForms.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyle.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LineEditIntake.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace modDeclarations {

namespace {

// OLE colours keep blue in the high byte and red in the low one, the reverse of the usual RGB
// notation.
constexpr qint32 kBlue = 0xFF0000;
// The top bit marks an index into the system colours rather than a colour value. The number
// exceeds a signed 32-bit integer, hence the unsigned literal and the cast.
constexpr qint32 kActiveTitle = static_cast<qint32>(0x80000002u);

QColor foreOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

void setFore(QLabel* label, qint32 colour, bool underline)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ui::oleColor(colour));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

} // namespace

QString SoundFile(long id)
{
    const clsProgramInfo info;
    switch (id) {
    case SoundClick: return info.DefaultClickSound();
    case SoundMenu: return info.DefaultMenuSound();
    case SoundStart: return info.DefaultStartSound();
    case SoundGroupClick: return info.DefaultGroupClickSound();
    case SoundDrop: return info.DefaultDropDataSound();
    case SoundDelete: return info.DefaultDeleteDataSound();
    default: return QString();
    }
}

void PlaySound(long id, const QString& file)
{
    try {
        // Without loaded user options the program stays silent.
        if (!gUserOptions || !gUserOptions->EnableSounds()) return;
        // A file given by the caller wins; the id only chooses the default. An unknown id leaves
        // the name empty.
        const QString sound = file.isEmpty() ? SoundFile(id) : file;
        // A sound that cannot be played gives the desktop's own signal.
        if (!ui::hook().playSound(sound)) ui::hook().beep();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(999, QStringLiteral("modDeclarations.PlaySound"), QString(), true, ErrorInfo::from(e));
    }
}

void HighlightLabel(QWidget* control)
{
    auto* label = qobject_cast<QLabel*>(control);
    if (!label) return;
    const QColor back = label->palette().color(QPalette::Window);
    // Blue text would vanish on a blue background, so such a label takes the active title colour
    // instead. Comparing first avoids setting the palette and font again when the highlight is
    // already there.
    if (back != ui::oleColor(kBlue)) {
        if (foreOf(label) != ui::oleColor(kBlue)) setFore(label, kBlue, true);
    } else if (foreOf(label) != ui::oleColor(kActiveTitle)) {
        setFore(label, kActiveTitle, true);
    }
}

void ResetLabel(QWidget* control)
{
    auto* label = qobject_cast<QLabel*>(control);
    if (!label) return;
    // The colour before the highlight is not remembered: the label goes to the system's window
    // text colour, whatever it had.
    if (foreOf(label) != ui::oleColor(ui::kSystemWindowText)) setFore(label, ui::kSystemWindowText, false);
}

void CenterForm(QWidget* window)
{
    if (!window) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    const QRect frame = window->frameGeometry();
    // The screen's own origin is added so that the window stays on its monitor. An 800 by 600
    // frame on a 1920 by 1080 screen at 0,0 goes to 960 - 400 = 560 and 540 - 300 = 240.
    window->move(whole.x() + whole.width() / 2 - frame.width() / 2, whole.y() + whole.height() / 2 - frame.height() / 2);
}

void SelectAllText(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->selectAll();
    } else if (auto* edit = qobject_cast<QTextEdit*>(control)) {
        edit->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    }
}

namespace {
// Holds one style at a time; each successful recording replaces the last.
std::unique_ptr<clsTextStyle> gSavedTextStyle;

void logSilently(const std::exception& e, const char* source)
{
    if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}
} // namespace

namespace {

// The multi-line text controls have their editing commands by one name.
template <class TextEdit>
void performOnTextEdit(TextEdit& edit, long action)
{
    switch (action) {
    case EditCut: edit.cut(); break;
    case EditCopy: edit.copy(); break;
    case EditPaste:
        // Qt's own boxes cannot take a clipboard that offers nothing.
        if (os::clipboardContents()) edit.paste();
        break;
    // textCursor returns a copy, but the copy edits the same document. Without a selection nothing
    // is removed.
    case EditClear: edit.textCursor().removeSelectedText(); break;
    case EditUndo: edit.undo(); break;
    default: break;
    }
}

} // namespace

void EditPerform(long action, QWidget* target)
{
    try {
        // Tested before the Qt classes so that this control's own methods are used even if it also
        // counts as one of them. A null target matches no branch and nothing happens.
        if (auto* box = qobject_cast<ui::RichTextBox*>(target)) {
            switch (action) {
            case EditCut: box->Cut(); break;
            case EditCopy: box->Copy(); break;
            case EditPaste: box->Paste(); break;
            case EditClear: box->Clear(); break;
            case EditUndo: box->Undo(); break;
            default: break;
            }
        } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
            switch (action) {
            case EditCut: line->cut(); break;
            case EditCopy: line->copy(); break;
            case EditPaste: ui::pasteClipboard(line); break;
            // With no selection, del removes the character to the right of the cursor, unlike the
            // clear action of the multi-line controls.
            case EditClear: line->del(); break;
            case EditUndo: line->undo(); break;
            default: break;
            }
        } else if (auto* edit = qobject_cast<QTextEdit*>(target)) {
            performOnTextEdit(*edit, action);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            performOnTextEdit(*plain, action);
        }
    } catch (const std::exception& e) {
        logSilently(e, "modDeclarations.EditPerform");
    }
}

void ClipboardFunctions(long action, QWidget* target)
{
    try {
        if (action >= EditCut && action <= EditUndo) EditPerform(action, target);
    } catch (const std::exception& e) {
        logSilently(e, "modDeclarations.ClipboardFunctions");
    }
}

void RecordRTFState(const ui::RichTextBox& box)
{
    try {
        auto style = std::make_unique<clsTextStyle>();
        // A property that reports no value is recorded as a plain default: 0, false, an empty name
        // or size 10.
        style->FontAlign = box.SelAlignment().value_or(0);
        style->FontBold = box.SelBold().value_or(false);
        style->FontBullet = box.SelBullet().value_or(false);
        style->FontColor = box.SelColor().value_or(0);
        style->FontItalics = box.SelItalic().value_or(false);
        style->FontName = box.SelFontName().value_or(QString());
        style->FontSize = static_cast<int>(box.SelFontSize().value_or(10));
        style->FontStrike = box.SelStrikeThru().value_or(false);
        style->FontUnderline = box.SelUnderline().value_or(false);
        style->Protected = box.SelProtected().value_or(false);
        style->SelIndent = box.SelIndent().value_or(0);
        // Stored only after every property has been read, so a failure on the way keeps the
        // earlier style.
        gSavedTextStyle = std::move(style);
    } catch (const std::exception& e) {
        logSilently(e, "modDeclarations.RecordRTFState");
    }
}

void ResetRTFState(ui::RichTextBox& box)
{
    try {
        // Lifted before the formatting calls, and even when no style has been recorded, since that
        // check comes after it.
        box.SetSelProtected(false);
        // Caught below, so a reset without a recording ends in the log and not at the caller.
        if (!gSavedTextStyle) throw NumberedError(91, QStringLiteral("Object variable not set"));
        const clsTextStyle& s = *gSavedTextStyle;
        box.SetSelAlignment(s.FontAlign);
        box.SetSelBold(s.FontBold);
        box.SetSelBullet(s.FontBullet);
        box.SetSelColor(s.FontColor);
        box.SetSelItalic(s.FontItalics);
        // An empty name means that no font was recorded, so the current one stays.
        if (!s.FontName.isEmpty()) box.SetSelFontName(s.FontName);
        box.SetSelFontSize(s.FontSize);
        box.SetSelStrikeThru(s.FontStrike);
        box.SetSelUnderline(s.FontUnderline);
        box.SetSelIndent(s.SelIndent);
    } catch (const std::exception& e) {
        logSilently(e, "modDeclarations.ResetRTFState");
    }
}

void ReleaseTextStyleState() { gSavedTextStyle.reset(); }

// Null until a style is recorded. The pointer stays owned here and is invalid after the next
// recording or release.
const clsTextStyle* SavedTextStyle() { return gSavedTextStyle.get(); }

// An inch has 1440 twips, so 12 per pixel means 120 dots per inch; the usual 96 give 15. The
// tolerance absorbs rounding in the division.
bool IsLargeFonts(double twipsPerPixel) { return std::fabs(twipsPerPixel - 12.0) < 1e-9; }

bool IsLargeFonts() { return IsLargeFonts(ui::twipsPerPixelX()); }

QPixmap WizardBackground(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    // Runs straight down over the full height, from the darker blue at the top to the lighter one
    // at the bottom.
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(30, 60, 120));
    fill.setColorAt(1, QColor(120, 160, 210));
    painter.fillRect(picture.rect(), fill);
    return picture;
}

} // namespace modDeclarations
