/*
 * Builds the web-link dialog in code and handles its keys, focus and buttons. The constructor
 * installs the form as event filter on itself and its children, so eventFilter sees key presses,
 * focus changes and mouse moves first and hands them to the title and address handlers. Mouse
 * moves, a chosen scheme, a button click and a close by the user all put off the idle lock.
 */
#include "editor/frmAddNet.h"

#include "core/ErrorSteps.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using ErrorSteps::Quietly;

// Activity in the dialog puts off the idle lock.
void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

} // namespace

frmAddNet::frmAddNet() : ui::Form(QStringLiteral("frmAddNet"))
{
    setWindowTitle(QStringLiteral("Add Internet/Web Link"));

    const char* captions[] = {"Title:", "URL:"};
    for (int i = 0; i < 2; ++i) {
        lblCaptions[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        lblCaptions[i]->setObjectName(QStringLiteral("lblCaptions%1").arg(i));
    }
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    cboPrefix = new QComboBox(this);
    cboPrefix->setObjectName(QStringLiteral("cboPrefix"));
    cboPrefix->addItems({QStringLiteral("http://"), QStringLiteral("ftp://"), QStringLiteral("mailto:"),
                         QStringLiteral("gopher:"), QStringLiteral("file://")});
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    lblCaptions[0]->setBuddy(txtTitle);
    lblCaptions[1]->setBuddy(txtURL);
    imgNet = new QLabel(this);
    imgNet->setObjectName(QStringLiteral("imgNet"));
    // The picture comes from the current style's standard icons, so no image file is needed.
    imgNet->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));

    const char* buttons[] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        // The index is captured by value, so the handler gets 0 from OK and 1 from Cancel after
        // the loop has ended.
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    cmdAction[0]->setDefault(true);
    SetDefaultButton(cmdAction[0]);

    auto* fields = new QGridLayout;
    fields->addWidget(lblCaptions[0], 0, 0);
    // The title spans columns 1 and 2, so it is as wide as the scheme list and the address box
    // together.
    fields->addWidget(txtTitle, 0, 1, 1, 2);
    fields->addWidget(lblCaptions[1], 1, 0);
    fields->addWidget(cboPrefix, 1, 1);
    fields->addWidget(txtURL, 1, 2);
    // Only the last column stretches: spare width goes to the address box and not to the scheme
    // list.
    fields->setColumnStretch(2, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgNet, 0, Qt::AlignTop);
    top->addLayout(fields, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdAction[0]);
    row->addWidget(cmdAction[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    // The size hint is read once the layouts are filled. The width is at least 420 and the height
    // stays as hinted: a hint of 300 by 110 gives 420 by 110.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    // The title comes first in the tab order.
    setTabOrder(txtTitle, cboPrefix);
    setTabOrder(cboPrefix, txtURL);
    setTabOrder(txtURL, cmdAction[0]);
    setTabOrder(cmdAction[0], cmdAction[1]);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so the
    // reset in Form_Load does not count as activity here.
    connect(cboPrefix, QOverload<int>::of(&QComboBox::activated), this, [] { Quietly(latchFreshen); });
    setMouseTracking(true);
    installEventFilter(this);
    // findChildren returns only widgets that exist by now, so a control created after this loop
    // would have no filter. Without mouse tracking, moves would arrive only while a button is held
    // down.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

void frmAddNet::Form_Load()
{
    Quietly([this] { CenterForm(); });
    Quietly([this] { cboPrefix->setCurrentIndex(0); });
    Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
    Quietly([this] { txtTitle->setFocus(); });
}

bool frmAddNet::txtTitle_KeyDown(QKeyEvent* event)
{
    // Either test is enough: the text catches a full stop that a keyboard layout reports under
    // another key code.
    const bool period = event->key() == Qt::Key_Period || event->text() == QLatin1String(".");
    if (!period) return false;
    Quietly([] {
        ui::MsgBox(QStringLiteral("No Periods are allowed in this field."), ui::vbCritical | ui::vbOKOnly,
                   QStringLiteral("Error!"));
    });
    // The full stop stays out; what was typed before it stays in.
    Quietly([this] { txtTitle->end(false); });
    // True makes eventFilter swallow the key press, so the line edit never inserts the character.
    return true;
}

void frmAddNet::txtURL_GotFocus()
{
    // Passing false moves the caret without marking, which also drops the selection; typing then
    // adds to the address instead of replacing it.
    Quietly([this] { txtURL->end(false); });
}

void frmAddNet::cmdAction_Click(int index)
{
    Quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    Quietly(latchFreshen);
    // OK leaves the fields for the caller to read; Cancel takes them away.
    if (index == 0)
        Quietly([this] { Hide(); });
    else
        Quietly([this] { Unload(); });
    Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

// The close box is Cancel: the dialog goes with what was typed.
void frmAddNet::Form_QueryUnload(bool&, ui::UnloadMode mode)
{
    // Other modes need nothing here, as the Cancel button has already put off the lock in its
    // click handler. The cancel argument is left unnamed, so this handler never holds back the
    // closing.
    if (mode != ui::UnloadMode::User) return;
    Quietly(latchFreshen);
}

bool frmAddNet::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        Quietly(latchFreshen);
        break;
    case QEvent::KeyPress:
        if (watched == txtTitle && txtTitle_KeyDown(static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::FocusIn:
        if (watched == txtURL) {
            // The box's own handling first (a tab selects the whole text),
            // then the caret to the end.
            static_cast<QObject*>(txtURL)->event(event);
            // The call to event() above goes straight to the box and does not pass through event
            // filters, so this branch is not entered again.
            txtURL_GotFocus();
            // The box has already had the event; passing it on would handle the focus a second
            // time and could select the text again.
            return true;
        }
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}
