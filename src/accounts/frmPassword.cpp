/*
 * Collects one masked entry, or a new password typed twice, and holds the text for the caller. One
 * window serves every mode: the constructor builds two overlaid panels, and Mode picks the one to
 * show, the window height and whether the confirm box appears. Mode has to be called before the
 * form is shown, because both the first focus and the box that OK reads follow the stored mode.
 * OK, Cancel and the close box all end in hiding the form, not unloading it, so the caller can
 * still read the outcome afterwards.
 */
#include "accounts/frmPassword.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Heights in twips, each leaving room for the lowest box of its mode. The confirm box, for
// example, ends at 60 + 990 + 315 = 1365, inside 1815, and the panels end at 60 + 2220 = 2280,
// inside 2430.
constexpr int kShortHeight = 1455;
constexpr int kChangeHeight = 1815;
constexpr int kTallHeight = 2430;
constexpr int kWidth = 5400;

// A pair of keys, drawn for the prompt's picture.
QPixmap keysPicture()
{
    // The desktop theme's icon wins; the drawing below is the fallback where the theme has none.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("dialog-password"));
    if (!themed.isNull()) return themed.pixmap(32, 32);
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 2));
    p.setBrush(QColor(230, 190, 60));
    // The second key sits 12 pixels lower and starts 3 further right, but both shafts end at x =
    // 29, so it is the shorter one: 16 to 29 against 13 to 29.
    for (int i = 0; i < 2; ++i) {
        const int y = 6 + i * 12;
        p.drawEllipse(QRectF(3 + i * 3, y, 10, 10));
        p.drawLine(QPointF(13 + i * 3, y + 5), QPointF(29, y + 5));
        p.drawLine(QPointF(25, y + 5), QPointF(25, y + 9));
        p.drawLine(QPointF(21, y + 5), QPointF(21, y + 8));
    }
    return picture;
}

} // namespace

frmPassword::frmPassword() : ui::Form(QStringLiteral("frmPassword"))
{
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(ui::twips(kWidth), ui::twipsY(kShortHeight));

    imgKeys = new QLabel(this);
    imgKeys->setPixmap(keysPicture());
    imgKeys->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(600), ui::twipsY(600));

    // Both panels fill the same rectangle, so just one may be visible at a time. It is taller than
    // the two shorter windows, which simply cut off its lower part.
    const QRect panelArea(ui::twips(840), ui::twipsY(60), ui::twips(3180), ui::twipsY(2220));
    for (int i = 0; i < 2; ++i) {
        picPanel[static_cast<size_t>(i)] = new QWidget(this);
        picPanel[static_cast<size_t>(i)]->setGeometry(panelArea);
        // Mouse presses on a panel's own area pass through eventFilter before the panel gets them.
        picPanel[static_cast<size_t>(i)]->installEventFilter(this);
    }
    QWidget* passwordPanel = picPanel[0];
    QWidget* failSafePanel = picPanel[1];

    // The labels used here are 1 and 2; slot 0 stays null, so a loop over lblLabels must allow for
    // that.
    lblLabels[1] = new QLabel(QStringLiteral("&Password:"), passwordPanel);
    lblLabels[1]->setGeometry(0, ui::twipsY(60), ui::twips(3100), ui::twipsY(240));
    txtPassword[0] = new QLineEdit(passwordPanel);
    txtPassword[0]->setGeometry(0, ui::twipsY(330), ui::twips(3100), ui::twipsY(315));
    lblLabels[1]->setBuddy(txtPassword[0]);
    lblConfirm = new QLabel(QStringLiteral("Con&firm New Password:"), passwordPanel);
    lblConfirm->setGeometry(0, ui::twipsY(720), ui::twips(3100), ui::twipsY(240));
    txtConfirm = new QLineEdit(passwordPanel);
    txtConfirm->setGeometry(0, ui::twipsY(990), ui::twips(3100), ui::twipsY(315));
    lblConfirm->setBuddy(txtConfirm);
    lblConfirm->hide();
    txtConfirm->hide();

    txtQuestion = new QPlainTextEdit(failSafePanel);
    txtQuestion->setReadOnly(true);
    txtQuestion->setGeometry(0, 0, ui::twips(3100), ui::twipsY(900));
    QPalette face = txtQuestion->palette();
    // The question takes the button colour as its background, so that it reads as a caption and
    // not as a box to type in.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtQuestion->setPalette(face);
    lblLabels[2] = new QLabel(QStringLiteral("&Answer:"), failSafePanel);
    lblLabels[2]->setGeometry(0, ui::twipsY(960), ui::twips(3100), ui::twipsY(240));
    txtPassword[1] = new QLineEdit(failSafePanel);
    txtPassword[1]->setGeometry(0, ui::twipsY(1230), ui::twips(3100), ui::twipsY(315));
    lblLabels[2]->setBuddy(txtPassword[1]);

    // The confirm box needs the same limits as the others: if it cut text at another length, a
    // long new password could never match its repetition.
    for (QLineEdit* box : {txtPassword[0], txtPassword[1], txtConfirm}) {
        box->setEchoMode(QLineEdit::Password);
        ui::keepToLength(box, kMaxLength);
        // A pasted line break would become part of the secret, which no one could type.
        ui::keepToOneLine(box);
    }

    cmdGo[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdGo[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdGo[0]->setGeometry(ui::twips(4140), ui::twipsY(120), ui::twips(1095), ui::twipsY(375));
    cmdGo[1]->setGeometry(ui::twips(4140), ui::twipsY(570), ui::twips(1095), ui::twipsY(375));
    cmdGo[0]->setDefault(true);
    SetDefaultButton(cmdGo[0]);
    SetCancelButton(cmdGo[1]);
    for (int i = 0; i < 2; ++i)
        connect(cmdGo[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdGo_Click(i); });

    picPanel[0]->show();
    picPanel[1]->hide();
}

void frmPassword::Form_Load()
{
    modDeclarations::CenterForm(this);
    ui::setScreenPointer(ui::Pointer::Default);
}

// Sets up the window for one kind of question. The failsafe branch returns early because the
// confirm box and the password label belong to the other panel, which it has just hidden.
void frmPassword::Mode(int mode)
{
    Load();
    mode_ = mode;
    if (mode == ModeFailSafe) {
        picPanel[0]->hide();
        picPanel[1]->show();
        setFixedSize(ui::twips(kWidth), ui::twipsY(kTallHeight));
        return;
    }
    const bool changing = mode == ModeChangePassword;
    setFixedSize(ui::twips(kWidth), ui::twipsY(changing ? kChangeHeight : kShortHeight));
    picPanel[1]->hide();
    picPanel[0]->show();
    lblConfirm->setVisible(changing);
    txtConfirm->setVisible(changing);
    if (changing) {
        setWindowTitle(QStringLiteral("Change Password"));
        lblLabels[1]->setText(QStringLiteral("&New Password:"));
    }
}

// Index 0 is OK and 1 is Cancel, which skips the comparison. The comparison is exact, so "Ab" and
// "ab" are refused, while two empty boxes match and give an empty string.
void frmPassword::cmdGo_Click(int index)
{
    // One typo in a new password would lock the user out: it is taken
    // only when both boxes say the same.
    if (index == 0 && mode_ == ModeChangePassword && txtPassword[0]->text() != txtConfirm->text()) {
        ui::MsgBox(QStringLiteral("The two passwords you typed are not the same. Type the new password again in "
                                  "both boxes.\n\nThe password has not been changed."),
                   ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Change Password"));
        // Masked text does not show which box holds the typo, so both start again. The prompt
        // stays open and results_ is left as it was.
        txtPassword[0]->clear();
        txtConfirm->clear();
        txtPassword[0]->setFocus();
        return;
    }
    // The hourglass stays on after the prompt hides, for Cancel as well as OK; in this class only
    // Form_Load sets the default pointer.
    ui::setScreenPointer(ui::Pointer::Hourglass);
    if (index == 1)
        results_.reset();
    else
        results_ = txtPassword[mode_ == ModeFailSafe ? 1 : 0]->text();
    // An empty box confirmed with OK still counts as an answer: results_ then holds an empty
    // string, which callers can tell from the missing value of a cancel.
    Hide();
}

void frmPassword::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // Closing the prompt by its close box is a cancel, not an empty entry.
    if (mode == ui::UnloadMode::User) {
        results_.reset();
        // Refusing the unload keeps the object and its results_ alive for the caller; hiding takes
        // its place. Other unload modes go ahead untouched.
        cancel = true;
        Hide();
    }
}

// Picks the box by the same rule as cmdGo_Click, so typing starts in the box that OK will read.
void frmPassword::focusAnswerBox() { txtPassword[mode_ == ModeFailSafe ? 1 : 0]->setFocus(); }

void frmPassword::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event);
    focusAnswerBox();
}

bool frmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == picPanel[0] || watched == picPanel[1]))
        txtPassword[0]->setFocus();
    // The event is passed on, so the filter adds to the panel's normal handling of a press without
    // swallowing it.
    return ui::Form::eventFilter(watched, event);
}
