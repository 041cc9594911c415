#include "panels/frmNotes.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/ProgramFlags.h"
#include "editor/TextStyleSteps.h"
#include "editor/clsAutoCorrect.h"
#include "editor/modRTFHyperLinks.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/TextCut.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QEvent>
#include <functional>
#include <memory>

namespace {

// Light yellow on a screen of many colours, plain yellow otherwise.
constexpr qint32 kHighColorBack = 0xC0FFFF;
constexpr qint32 kLowColorBack = 0xFFFF;
// The box's distance from the window's left and top edges.
constexpr double kInset = 120;
// A note's caption is at most this long.
constexpr int kCaptionLength = 25;

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

} // namespace

frmNotes::frmNotes() : PanelDialog(QStringLiteral("frmNotes"))
{
    // A note stands on the desktop by itself, not over the window it was
    // opened from.
    StandFree();
    rtfNotes = new ui::RichTextBox(this);
    rtfNotes->setObjectName(QStringLiteral("rtfNotes"));
    resize(320, 240);
    connect(rtfNotes, &ui::RichTextBox::KeyUp, this, &frmNotes::rtfNotes_KeyUp);
    connect(rtfNotes, &ui::RichTextBox::MouseMove, this, &frmNotes::rtfNotes_MouseMove);
    connect(rtfNotes, &ui::RichTextBox::Click, this, &frmNotes::rtfNotes_Click);
    connect(rtfNotes, &ui::RichTextBox::SelChange, this, &frmNotes::rtfNotes_SelChange);
    setMouseTracking(true);
    installEventFilter(this);
}

void frmNotes::Clear()
{
    rtfNotes->SetText(QString());
    SetCaption(QString());
    changed_ = false;
}

std::array<QString, 2> frmNotes::Results()
{
    std::array<QString, 2> results;
    ErrorSteps::Logged(
        "frmNotes.Results(Get)",
        [&] {
            if (!changed_) return;
            const QString plain = rtfNotes->Text();
            if (plain.isEmpty()) return;
            results[0] = rtfNotes->TextRTF();
            results[1] = os::cutToLength(plain, kCaptionLength);
        },
        999);
    return results;
}

void frmNotes::SetMode(int mode)
{
    mode_ = mode;
    ErrorSteps::Quietly([this] { SetupRTF(); });
}

void frmNotes::SetupRTF()
{
    // Each step on its own: an account without a "Normal" style has every
    // step logged, and the box keeps its own font.
    TextStyleSteps::Apply(
        *rtfNotes, QStringLiteral("Normal"),
        {.run = [](const std::function<void()>& step) { ErrorSteps::Logged("frmNotes.SetupRTF", step, 999); },
         .indent = true});
}

void frmNotes::Form_Load()
{
    ErrorSteps::Quietly([this] {
        backColor_ = gFlags.HighColor ? kHighColorBack : kLowColorBack;
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, ui::oleColor(backColor_));
        setPalette(palette);
        setAutoFillBackground(true);
        rtfNotes->SetBackColor(backColor_);
    });
    ErrorSteps::Quietly([this] { CenterForm(); });
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmNotes::Form_Activate() { ui::setScreenPointer(ui::Pointer::Default); }

void frmNotes::Form_Resize()
{
    ErrorSteps::Quietly([this] {
        const double width = std::max(ScaleWidth() - kInset, 0.0);
        const double height = std::max(ScaleHeight() - kInset, 0.0);
        rtfNotes->setGeometry(ui::twips(kInset), ui::twipsY(kInset), ui::twips(width), ui::twipsY(height));
        rtfNotes->SetRightMargin(static_cast<int>(0.89 * width));
    });
}

void frmNotes::CloseBoxClicked()
{
    Hide();
}

void frmNotes::Form_KeepTypedTextForEnd()
{
    // A note closed earlier was stored then (the window stays loaded, hidden,
    // after a note's properties), unless the panel holds it as not stored.
    if (!isVisible() && !unstored_) return;
    const std::array<QString, 2> results = Results();
    if (results[0].isEmpty()) return;
    QString reason = QStringLiteral("Nothing stores the note.");
    try {
        if (storeOnEnd_ && storeOnEnd_(results) != StoredRow::Saved::NotSaved) {
            changed_ = false;
            unstored_ = false;
            return;
        }
    } catch (const std::exception& e) {
        reason = ErrorInfo::from(e).description;
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmNotes.Form_KeepTypedTextForEnd"), QString(), true);
    }
    KeepAside(reason);
}

void frmNotes::KeepAside(const QString& reason)
{
    unstored_ = false;
    const std::array<QString, 2> results = Results();
    if (results[0].isEmpty()) return;
    // Kept aside: the panel does not store it again once the window goes.
    if (EndRecovery::KeepAside(QStringLiteral("The sticky note you were writing could not be saved: ") + reason,
                               {{QStringLiteral("Sticky Notes"), QString(), results[0], UnsavedText::Kind::Rich}}))
        changed_ = false;
}

void frmNotes::rtfNotes_KeyUp(int& keyCode, int shift)
{
    ErrorSteps::Quietly([] { LatchFreshen(); });
    if (keyCode != ui::vbKeySpace) return;
    ErrorSteps::Quietly([&] {
        if (gAutoCorrect) gAutoCorrect->DoKeyUp(rtfNotes, keyCode, shift);
    });
    ErrorSteps::Quietly([this] { modRTFHyperLinks::MarkLinkBeforeCaret(*rtfNotes, 1); });
}

void frmNotes::rtfNotes_MouseMove(int, int, double x, double y)
{
    ErrorSteps::Quietly([&] {
        // Also the pointer: the hand over a link.
        modRTFHyperLinks::TrackWordUnderMouse(rtfNotes, x, y);
        LatchFreshen();
    });
}

void frmNotes::rtfNotes_Click()
{
    // Only web pages and mail links open; any other word opens nothing.
    ErrorSteps::Quietly([] { modRTFHyperLinks::OpenLinkUnderMouse(); });
}

void frmNotes::rtfNotes_SelChange() { changed_ = true; }

bool frmNotes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseMove) LatchFreshen();
    return ui::Form::eventFilter(watched, event);
}
