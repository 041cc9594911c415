/*
 * Shows a title window and, from its own load handler, runs the start-up work behind it:
 * preferences, the welcome page, then the main window. That work runs on the interface thread, so
 * the status text changes only because ChangeStatusMessage lets pending events through between
 * steps. A single-shot timer, started once the work is over, hides and unloads the window.
 */
#include "accounts/frmSplash.h"

#include "accounts/SafeKey.h"
#include "accounts/clsProperties.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/frmContainer.h"
#include "periphery/clsPlumeToday.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <functional>

namespace {

// Each piece of Form_Load is handed over on its own, all under the same label.
void step(const std::function<void()>& statement) { ErrorSteps::Logged("frmSplash.Form_Load.", statement, 999); }

} // namespace

frmSplash::frmSplash() : ui::Form(QStringLiteral("frmSplash"))
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(ui::twips(6000), ui::twipsY(3600));
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setStyleHint(QFont::Serif);

    lblVersion = new QLabel(QStringLiteral("Version:"), this);
    lblStatus = new QLabel(QStringLiteral("Loading..."), this);
    // White text, because the labels lie on the dark gradient that paintEvent draws.
    for (QLabel* label : {lblVersion, lblStatus}) {
        label->setFont(serif);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    lblVersion->setGeometry(ui::twips(360), ui::twipsY(2400), ui::twips(5300), ui::twipsY(300));
    lblStatus->setGeometry(ui::twips(360), ui::twipsY(2900), ui::twips(5300), ui::twipsY(300));

    // Only set up here; Form_Load starts it.
    tmrSplash.setInterval(700);
    tmrSplash.setSingleShot(true);
    connect(&tmrSplash, &QTimer::timeout, this, &frmSplash::tmrSplash_Timer);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(38, 56, 104));
    sky.setColorAt(1, QColor(94, 58, 120));
    p.fillRect(rect(), sky);
    // The name is centred in a band from a sixth to half of the height, and the stroke runs along
    // the band's lower edge. At 400 by 240 pixels the band spans 40 to 120 and the stroke goes
    // from x = 100 to 300 at y = 120.
    QFont title(QStringLiteral("Times New Roman"), 36, QFont::Bold, true);
    title.setStyleHint(QFont::Serif);
    p.setFont(title);
    p.setPen(QColor(250, 240, 210));
    p.drawText(QRect(0, height() / 6, width(), height() / 3), Qt::AlignCenter, clsProgramInfo::ProgramName());
    // A quill's stroke under the name.
    p.setPen(QPen(QColor(250, 240, 210, 160), 2));
    p.drawLine(width() / 4, height() / 2, width() * 3 / 4, height() / 2);
}

void frmSplash::Form_Load()
{
    step([&] { modDeclarations::CenterForm(this); });
    step([&] { show(); });
    step([&] {
        QString version = QStringLiteral("Version: ") + clsProgramInfo::Version();
        // A revision that is not a number converts to 0, so the build part is left out for it as
        // well as for zero.
        if (clsProgramInfo::Revision().toLong() > 0) version += QStringLiteral("  Build: ") + clsProgramInfo::Revision();
        lblVersion->setText(version);
    });
    // Paints at once; a mere update request would wait for event handling while the next steps
    // hold the thread.
    step([&] { repaint(); });
    step([] { modDeclarations::PlaySound(modDeclarations::SoundStart); });
    step([&] {
        ChangeStatusMessage(QStringLiteral("Loading Preferences..."));
        clsProperties().PopulateWinInfo();
    });
    step([&] {
        ChangeStatusMessage(QStringLiteral("Generating Quillory Today page..."));
        clsPlumeToday().RefreshWelcomePage();
    });
    step([&] {
        ChangeStatusMessage(QStringLiteral("Loading Data..."));
        frmContainer& main = ui::defaultInstance<frmContainer>();
        main.MyInitialize();
    });
    // The safe's key is drawn while the user looks at the main window.
    step([] { SafeKey::StartDrawing(); });
    // Started last on purpose: the status changes above process events, so a timer already running
    // could fire in the middle of loading and unload this form.
    tmrSplash.start();
}

// The first pass handles what is already waiting, the second gets the new text painted before the
// caller's long step begins. Other events are handled here too, so handlers may run in the middle
// of loading.
void frmSplash::ChangeStatusMessage(const QString& message)
{
    ui::DoEvents();
    lblStatus->setText(message);
    ui::DoEvents();
}

void frmSplash::tmrSplash_Timer()
{
    tmrSplash.stop();
    Hide();
    Unload();
}
