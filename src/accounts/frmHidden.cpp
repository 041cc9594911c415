#include "accounts/frmHidden.h"

#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmPassword.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/modDeclarationsForms.h"
#include "core/modGen.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A padlock in the given colour: the tray's normal and alert pictures.
QIcon padlock(const QColor& body)
{
    QIcon icon;
    for (int size : {16, 22, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size / 16.0;
        p.setPen(QPen(QColor(70, 70, 70), 1.6 * s));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5 * s, 1.5 * s, 7 * s, 9 * s), 0, 180 * 16);
        p.drawLine(QPointF(4.5 * s, 6 * s), QPointF(4.5 * s, 7.5 * s));
        p.drawLine(QPointF(11.5 * s, 6 * s), QPointF(11.5 * s, 7.5 * s));
        p.setPen(QPen(body.darker(160), 1 * s));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(2.5 * s, 7 * s, 11 * s, 8 * s), 1.5 * s, 1.5 * s);
        p.setBrush(body.darker(220));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(7 * s, 9.5 * s, 2 * s, 2 * s));
        p.drawRect(QRectF(7.6 * s, 11 * s, 0.8 * s, 2.2 * s));
        icon.addPixmap(picture);
    }
    return icon;
}

// Runs one statement of a handler that logs its errors silently under code
// 999 and goes on with the next statement.
void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// Runs one statement whose errors are ignored.
void quietly(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

// The account's password as stored now: another running copy of the
// program may have changed it since this one logged in. The options follow
// the stored form; without the database they are what is known.
QString currentPassword()
{
    const qint64 userID = gUserOptions->UserID();
    const db::Value stored = ConnectedDatabase().scalar(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"),
                                                        {userID});
    if (!stored.isNull()) gSecurityOptions->Password(stored.asText());
    return gSecurityOptions->Password();
}

} // namespace

frmHidden::frmHidden() : ui::Form(QStringLiteral("frmHidden"))
{
    setWindowTitle(clsProgramInfo::ProgramName());
    imgIcon[0] = padlock(QColor(222, 184, 64));
    imgIcon[1] = padlock(QColor(214, 40, 40));
    setWindowIcon(imgIcon[0]);

    Tray = new ui::TrayIcon(this);
    Tray->SetMenuItems({QStringLiteral("&Restore"), QStringLiteral("-"), QStringLiteral("E&xit")});
    connect(Tray, &ui::TrayIcon::MenuItemClick, this, &frmHidden::mnuPopupItem_Click);
    connect(Tray, &ui::TrayIcon::DoubleClick, this, &frmHidden::Tray_DoubleClick);

    setFixedSize(ui::twips(5400), ui::twipsY(1455));
    picIcon = new QLabel(this);
    picIcon->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(600), ui::twipsY(600));
    lblProtected = new QLabel(this);
    lblProtected->setWordWrap(true);
    lblProtected->setGeometry(ui::twips(840), ui::twipsY(120), ui::twips(3180), ui::twipsY(1200));
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setGeometry(ui::twips(4140), ui::twipsY(120), ui::twips(1095), ui::twipsY(375));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setGeometry(ui::twips(4140), ui::twipsY(570), ui::twips(1095), ui::twipsY(375));
    cmdRestore->setDefault(true);
    SetDefaultButton(cmdRestore);
    connect(cmdRestore, &QPushButton::clicked, this, [this] { mnuPopupItem_Click(0); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { mnuPopupItem_Click(2); });
    connect(Tray, &ui::TrayIcon::IconChanged, this,
            [this] { picIcon->setPixmap(Tray->ShownIcon().pixmap(picIcon->size())); });
}

void frmHidden::Form_Load()
{
    const char* source = "frmHidden.Form_Load";
    logged(source, [] {
        if (frmContainer* main = ui::loadedInstance<frmContainer>()) main->hide();
    });
    const QString tip = clsProgramInfo::ProgramName() + QStringLiteral(" is being protected by Latchkeep");
    logged(source, [&] { lblProtected->setText(tip); });
    logged(source, [&] {
        Tray->Add(imgIcon[0], tip);
        // Without a notification area this window is the way back.
        if (!Tray->IsShown()) {
            modDeclarations::CenterForm(this);
            Show();
        }
    });
    logged(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmHidden::Form_Resize()
{
    quietly([this] {
        if (WindowState() == ui::vbMinimized && Tray->IsShown()) Hide();
    });
}

void frmHidden::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // Closing the window shown in place of the tray icon would leave the
    // program with no way back: only Restore and Exit end the lock.
    if (mode == ui::UnloadMode::User) cancel = true;
}

void frmHidden::Form_Unload(bool&)
{
    quietly([this] { failedAttempts_.clear(); });
    quietly([this] { Tray->Delete(); });
}

void frmHidden::Tray_DoubleClick()
{
    quietly([this] { activateWindow(); });
    RestoreApp();
}

void frmHidden::mnuPopupItem_Click(int index)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    if (index == 0) {
        RestoreApp();
    } else if (index == 2) {
        quietly([this] { Hide(); });
        // Ends the session through the normal log-out, without the password,
        // once control is back in the outermost event loop: the end deletes
        // this window, whose button or menu is still handling the click, and
        // the unlock prompt, whose caller may still be waiting on it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                quietly([] {
                    if (frmContainer* main = ui::loadedInstance<frmContainer>()) main->UnloadFromOutermostLoop();
                });
            },
            Qt::QueuedConnection);
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmHidden::RestoreApp()
{
    const char* source = "frmHidden.RestoreApp";
    bool askPassword = true;
    logged(source, [&] {
        askPassword = gSecurityOptions->LatchPassbackRequired() && gSecurityOptions->PasswordsRequired();
    });
    if (!askPassword) {
        Restore();
        return;
    }

    std::optional<QString> typed;
    logged(source, [&] {
        frmPassword& prompt = ui::defaultInstance<frmPassword>();
        prompt.Mode(frmPassword::ModePassword);
        prompt.Show(ui::vbModal);
        typed = prompt.Results();
        // The prompt may already be gone when the lock closed it.
        if (frmPassword* open = ui::loadedInstance<frmPassword>()) open->Unload();
    });

    bool right = false;
    QString stored;
    logged(source, [&] { stored = gSecurityOptions->Password(); });
    logged(source, [&] { stored = currentPassword(); });
    logged(source, [&] { right = typed && AccountSecret::Verify(stored, *typed); });
    // The lock wiped the safe's key: the password opens it again, while the
    // program comes back.
    if (right)
        logged(source, [&] {
            if (gUserOptions && !SafeKey::IsOpen(static_cast<qint32>(gUserOptions->UserID()))) {
                SafeKey::BeginOpen(ConnectedDatabase(), static_cast<qint32>(gUserOptions->UserID()),
                                   SafeKey::Secret::Password, *typed);
                SafeKey::StartDrawing();
            }
        });
    if (right) {
        logged(source, [&] {
            if (!failedAttempts_.empty())
                ui::MsgBox(alertText(), ui::vbCritical | ui::vbOKOnly, QStringLiteral("Security Alert!"));
        });
        Restore();
    } else if (typed && !typed->isEmpty()) {
        logged(source, [] { ui::Beep(); });
        logged(source, [] {
            ui::MsgBox(QStringLiteral("Incorrect Password!"), ui::vbCritical | ui::vbOKOnly,
                       QStringLiteral("Incorrect Password"));
        });
        logged(source, [&] { failedAttempts_.push_back(os::Clock::now()); });
        SecurityBreached();
    }
    // A cancelled or empty prompt leaves the program locked without a word.
    ui::setScreenPointer(ui::Pointer::Default);
}

QString frmHidden::alertText() const
{
    if (failedAttempts_.size() == 1)
        return QStringLiteral("FYI: A failed login attempt was made at ") + os::generalDate(failedAttempts_.front());
    QString text = QStringLiteral("FYI: There were ") + QString::number(failedAttempts_.size()) +
                   QStringLiteral(" failed attempts made to access your account: ") + kCrLf + kCrLf;
    for (const QDateTime& at : failedAttempts_)
        text += QStringLiteral("A wrong password was tried at ") + os::generalDate(at) + kCrLf;
    return text;
}

void frmHidden::Restore()
{
    const char* source = "frmHidden.RestoreApp";
    frmContainer* main = ui::loadedInstance<frmContainer>();
    // The window was hidden while minimized. It comes back as a new window
    // of the window system, in the state it had before the lock: of the old
    // one, the window system may report the minimized state late and then
    // miss the user's next minimize, which must lock the program again. It
    // gets its state while still hidden, so that it is shown in that state:
    // shown first, it would be mapped as an icon, and the window manager
    // keeps it one.
    logged(source, [&] {
        if (main) main->TakeBackFromTray(ParentLastWindowState);
    });
    logged(source, [&] {
        if (main) main->show();
    });
    logged(source, [&] {
        if (main) {
            main->raise();
            main->activateWindow();
        }
    });
    logged(source, [] { modGen::ResetBarHooks(); });
    logged(source, [this] { Unload(); });
    logged(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
    // The user is back: the idle time counts from the unlock, not from the
    // last input before the lock, which the idle timer would take for due
    // at once (and, stopped while locked, would not count at all).
    logged(source, [&] {
        if (main) main->LatchFreshen();
    });
    // What the user must know of the time they were away, now that the
    // window is back to show it. A lock that comes back at one of these
    // boxes closes it unread: it, and all that comes after it here, waits
    // for the next unlock.
    logged(source, [] { Latchkeep().TellNotices(QStringLiteral("Your text was not saved")); });
    // Where the lock put what was typed in the windows it closed.
    logged(source, [] { NoticeForNextLogin::ShowForLoggedInAccount(); });
    // An exit the lock held up goes on.
    logged(source, [&] {
        if (main) main->AfterUnlock();
    });
}

void frmHidden::SecurityBreached()
{
    quietly([this] { Tray->StartBlinking(imgIcon[1]); });
    quietly([this] {
        const QString tip =
            QStringLiteral("Quillory Security has been breached @ ") + os::generalDate(os::Clock::now());
        Tray->ModifyTip(tip);
        lblProtected->setText(tip);
    });
}
