#include "exchange/frmFind.h"

#include "core/ErrorSteps.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The texts last used, kept for the rest of the run.
QString& rememberedFind()
{
    static QString text;
    return text;
}

QString& rememberedReplace()
{
    static QString text;
    return text;
}

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// Places a control by its position in twips, `shift` pixels to the right.
void place(QWidget* control, int left, int top, int width, int height, int shift)
{
    control->setGeometry(ui::twips(left) + shift, ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

} // namespace

frmFind::frmFind() : ui::Form(QStringLiteral("frmFind"))
{
    setWindowTitle(QStringLiteral("Find"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    lblCaptions[0] = new QLabel(QStringLiteral("Fi&nd What:"), this);
    txtFind = new QLineEdit(this);
    lblCaptions[1] = new QLabel(QStringLiteral("Re&place With:"), this);
    txtReplace = new QLineEdit(this);
    cmdAction[0] = new QPushButton(QStringLiteral("&Find Next"), this);
    cmdAction[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdAction[2] = new QPushButton(QStringLiteral("&Replace"), this);
    cmdAction[3] = new QPushButton(QStringLiteral("Replace &All"), this);
    lblCaptions[0]->setObjectName(QStringLiteral("lblCaptions0"));
    lblCaptions[1]->setObjectName(QStringLiteral("lblCaptions1"));
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    for (int i = 0; i < 4; ++i) cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
    lblCaptions[0]->setBuddy(txtFind);
    lblCaptions[1]->setBuddy(txtReplace);
    lblCaptions[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCaptions[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // A label wider than its place in the screen's font pushes the boxes
    // and buttons to the right, and the window grows by as much.
    const int labelRoom = ui::twips(1140 - 60);
    const int needed = std::max(lblCaptions[0]->sizeHint().width(), lblCaptions[1]->sizeHint().width());
    extraWidth_ = std::max(0, needed - labelRoom);
    lblCaptions[0]->setGeometry(ui::twips(60), ui::twipsY(180), labelRoom + extraWidth_, ui::twipsY(195));
    lblCaptions[1]->setGeometry(ui::twips(60), ui::twipsY(540), labelRoom + extraWidth_, ui::twipsY(195));
    place(txtFind, 1200, 120, 2775, 315, extraWidth_);
    place(txtReplace, 1200, 480, 2775, 315, extraWidth_);
    place(cmdAction[0], 4080, 120, 1095, 375, extraWidth_);
    place(cmdAction[1], 4080, 555, 1095, 375, extraWidth_);
    place(cmdAction[2], 4080, 1005, 1095, 375, extraWidth_);
    place(cmdAction[3], 4080, 1440, 1095, 375, extraWidth_);
    // Tab order: the find box, the replace box, then the buttons.
    setTabOrder(txtFind, txtReplace);
    setTabOrder(txtReplace, cmdAction[0]);
    for (int i = 0; i < 3; ++i) setTabOrder(cmdAction[i], cmdAction[i + 1]);

    SetDefaultButton(cmdAction[0]);
    SetCancelButton(cmdAction[1]);
    for (int i = 0; i < 4; ++i)
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });

    // Activity in the dialog puts off the idle lock: the mouse over the
    // window, its buttons and labels, keys and clicks in the two boxes.
    QWidget* watched[] = {this,         lblCaptions[0], lblCaptions[1], txtFind,     txtReplace,
                          cmdAction[0], cmdAction[1],   cmdAction[2],   cmdAction[3]};
    for (QWidget* w : watched) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    FindMode(1);
}

void frmFind::FindMode(int piMode)
{
    ErrorSteps::Logged(
        "frmFind.FindMode(Let)",
        [&] {
            const bool replace = piMode != 1;
            setWindowTitle(replace ? QStringLiteral("Find/Replace") : QStringLiteral("Find"));
            txtReplace->setVisible(replace);
            lblCaptions[1]->setVisible(replace);
            cmdAction[2]->setVisible(replace);
            cmdAction[3]->setVisible(replace);
            const int height = (replace ? kReplaceHeight : kFindHeight) - kFrameAllowance;
            setFixedSize(ui::twips(kInnerWidth) + extraWidth_, ui::twipsY(height));
        },
        999);
}

void frmFind::Form_Load()
{
    // It stays above every other window (see the constructor); where it
    // goes on the screen is the window system's, so it is centred.
    ErrorSteps::Quietly([&] { modDeclarations::CenterForm(this); });
    ErrorSteps::Quietly([&] {
        txtFind->setText(rememberedFind());
        txtReplace->setText(rememberedReplace());
    });
    // The edit commands show the hourglass until the window is up.
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmFind::Form_Activate()
{
    ErrorSteps::Quietly([&] { txtFind->setFocus(Qt::ActiveWindowFocusReason); });
}

void frmFind::Form_Unload(bool&)
{
    ErrorSteps::Quietly([&] {
        if (!txtFind->text().isEmpty()) rememberedFind() = txtFind->text();
        if (!txtReplace->text().isEmpty()) rememberedReplace() = txtReplace->text();
    });
}

bool frmFind::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        LatchFreshen();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (watched == txtFind || watched == txtReplace) LatchFreshen();
        break;
    case QEvent::FocusIn:
        // Each box selects its whole text when it gets the focus.
        if (watched == txtFind || watched == txtReplace) modDeclarations::SelectAllText(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmFind::cmdAction_Click(int index)
{
    ErrorSteps::Logged(
        "frmFind.cmdAction_Click",
        [] {
            ui::setScreenPointer(ui::Pointer::Hourglass);
            LatchFreshen();
        },
        999);
    ErrorSteps::Logged(
        "frmFind.cmdAction_Click",
        [&] {
            switch (index) {
            case 0:
                DoFind();
                modDeclarations::SelectAllText(txtFind);
                break;
            case 1: Unload(); break;
            case 2: DoReplace(false); break;
            case 3: DoReplace(true); break;
            default: break;
            }
        },
        999);
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmFind::Report(const QString& prompt, const QString& title)
{
    Hide();
    ui::MsgBox(prompt, ui::vbOKOnly | ui::vbInformation, title);
    Show(ui::vbModeless);
}
