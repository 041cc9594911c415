#include "core/modDeclarationsForms.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace modDeclarations {

namespace {

constexpr qint32 kBlue = 0xFF0000;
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
        if (!gUserOptions || !gUserOptions->EnableSounds()) return;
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
    if (foreOf(label) != ui::oleColor(ui::kSystemWindowText)) setFore(label, ui::kSystemWindowText, false);
}

void CenterForm(QWidget* window)
{
    if (!window) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    const QRect frame = window->frameGeometry();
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

bool IsLargeFonts(double twipsPerPixel) { return std::fabs(twipsPerPixel - 12.0) < 1e-9; }

bool IsLargeFonts() { return IsLargeFonts(ui::twipsPerPixelX()); }

} // namespace modDeclarations
