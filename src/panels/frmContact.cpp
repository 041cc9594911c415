// The contact editor's window: its controls and layout, loading, activation,
// closing and the page switch.
#include "panels/frmContact.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "editor/clsEditBot.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContactsCollection.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PlainTextBox.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// Builds the dialog once, in the constructor, on a fixed grid of twips: the name, tab strip and
// buttons lie on the window itself, and three page panels share one spot over the strip. Form_Load
// then makes the results collection and the edit bot, fills the two tool bars and measures the
// pages again; Form_Unload frees the two objects. After that, a tab click goes through
// tabContacts_Click to ShowPage, which swaps panels without measuring. Mouse, key and focus events
// of the watched controls pass through eventFilter, which acts on them and still lets them go on.
bool gContactEditorLoaded = false;

namespace {

constexpr double kInnerWidth = 7710;
constexpr double kInnerHeight = 5955;
constexpr double kTabLeft = 120;
constexpr double kTabTop = 960;
constexpr double kTabWidth = 6015;
constexpr double kTabHeight = 4815;
// The pages keep 120 twips clear of the strip on both sides: 120 + 120 = 240 for the left edge,
// 6015 - 240 = 5775 for the width. Change these together with the strip's.
constexpr double kPageLeft = 240;
constexpr double kPageWidth = 5775;
constexpr double kHiddenLeft = -20000;

// Caption i belongs to text box i + 1 for i = 0 to 9, because box 0, the name, has no label;
// captions 10 and 11 belong to the two date boxes.
const char* const kCaptions[] = {"Address:",  "Home Phone:", "Business Phone:",   "Mobile/PCS/Pager:",
                                 "Fax:",      "E-mail 1:",   "E-mail 2:",         "E-mail 3:",
                                 "Personal Website:", "Nickname:", "Birthday:",   "Anniversary:"};
const char* const kBoxNames[] = {"FullName", "Address", "PhoneHome", "PhoneBusiness", "PhoneMobile", "Fax",
                                 "Email1",   "Email2",  "Email3",    "Website",       "NickName"};

// Takes twips relative to the widget's parent, so the same numbers mean different spots on the
// window and on a page.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

} // namespace

frmContact::frmContact() : PanelDialog(QStringLiteral("frmContact"))
{
    imglstBig_ = std::make_unique<ui::ImageList>();
    imglstSmall_ = std::make_unique<ui::ImageList>();
    BuildControls();
}

// Defined here and not in the header because the unique_ptr members point to classes the header
// only declares; deleting them needs the full types included above.
frmContact::~frmContact() = default;

void frmContact::BuildControls()
{
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("txtContact0"));
    name->setText(QStringLiteral("Person's Name"));
    name->setToolTip(QStringLiteral("Full name; click to change"));
    QFont nameFont = sans;
    nameFont.setPointSizeF(13.5);
    nameFont.setBold(true);
    name->setFont(nameFont);
    QPalette namePalette = name->palette();
    // The name looks like a heading, not an entry field: its background takes the button colour.
    namePalette.setColor(QPalette::Base, namePalette.color(QPalette::Button));
    name->setPalette(namePalette);
    place(name, 120, 240, 4935, 375);
    // Must be set before BuildPrimaryPage runs, since that method's last loop also reaches box 0.
    txtContact[0] = name;

    imgContact = new QLabel(this);
    imgContact->setObjectName(QStringLiteral("imgContact"));
    imgContact->setPixmap(ui::barIcon(QStringLiteral("x-office-address-book"), QStringLiteral("Contact")).pixmap(48, 48));
    imgContact->setAlignment(Qt::AlignCenter);
    place(imgContact, 6600, 120, 720, 720);

    tabContacts = new ui::TabStrip(this);
    tabContacts->setObjectName(QStringLiteral("tabContacts"));
    tabContacts->AddTab(QStringLiteral("&Primary Information"));
    tabContacts->AddTab(QStringLiteral("&Notes"));
    tabContacts->AddTab(QStringLiteral("&Custom Fields"));
    place(tabContacts, kTabLeft, kTabTop, kTabWidth, kTabHeight);

    // The pages are children of the window, not of the tab strip, so they are placed in the
    // strip's own coordinates and must be raised above it (see LayOutPages).
    for (int i = 0; i < 3; ++i) {
        picContact[i] = new QWidget(this);
        picContact[i]->setObjectName(QStringLiteral("picContact%1").arg(i));
    }
    BuildPrimaryPage();
    BuildNotesPage();
    BuildCustomPage();
    ConnectBoxes();
    LayOutPages();

    cmdAction[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdAction[0]->setToolTip(QStringLiteral("Save all additions/changes and close window"));
    cmdAction[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdAction[1]->setToolTip(QStringLiteral("Discard any additions/changes and close window"));
    for (int i = 0; i < 2; ++i) {
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setAutoDefault(false);
        place(cmdAction[i], 6360, i == 0 ? 1080 : 1500, 1215, 375);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    chkMultiple = new QCheckBox(QStringLiteral("&Add Multiple Contacts"), this);
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    chkMultiple->setToolTip(QStringLiteral("Keeps window open after OK"));
    place(chkMultiple, 6360, 2160, 1215, 375 + 240);
    // The clicked signal comes from the user's clicks only; setting the box from code does not
    // raise it.
    connect(chkMultiple, &QCheckBox::clicked, this, [] { ErrorSteps::Quietly([] { LatchFreshen(); }); });

    // Tab order: the name, boxes 1 to 10, the dates, OK, Cancel, the check
    // box, then the link buttons.
    std::vector<QWidget*> order(txtContact.begin(), txtContact.end());
    order.push_back(dtContact[0]);
    order.push_back(dtContact[1]);
    order.push_back(cmdAction[0]);
    order.push_back(cmdAction[1]);
    order.push_back(chkMultiple);
    for (QPushButton* button : cmdGo) order.push_back(button);
    // Links each control to the next, first pair first, as setTabOrder needs for a chain. The
    // notes editor and the custom list are not part of it.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Connected after the pages stand, so a Click raised while the tabs were being added would
    // find no handler; LayOutPages has already shown the first page.
    connect(tabContacts, &ui::TabStrip::Click, this, &frmContact::tabContacts_Click);
    setFixedSize(ui::twips(kInnerWidth), ui::twipsY(kInnerHeight));

    // Qt reports moves without a pressed button only to widgets that track the mouse, and a child
    // covers its parent, so each control needs both tracking and the filter.
    for (QWidget* watched : std::initializer_list<QWidget*>{this, chkMultiple, cmdAction[0], cmdAction[1], imgContact,
                                                            tabContacts, picContact[0], picContact[1], picContact[2]}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    for (QLabel* label : lblCaptions) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
}

void frmContact::BuildPrimaryPage()
{
    QWidget* page = picContact[0];
    for (int i = 0; i < 12; ++i) {
        lblCaptions[i] = new QLabel(QString::fromLatin1(kCaptions[i]), page);
        lblCaptions[i]->setObjectName(QStringLiteral("lblCaptions%1").arg(i));
    }
    auto* address = new ui::PlainTextBox(page);
    address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would type a tab character into the address and the user could not leave
    // the box by keyboard.
    address->setTabChangesFocus(true);
    txtContact[1] = address;
    for (int i = 2; i <= 10; ++i) txtContact[i] = new QLineEdit(page);
    for (int i = 1; i <= 10; ++i) {
        txtContact[i]->setObjectName(QStringLiteral("txtContact%1").arg(i));
        txtContact[i]->setAccessibleName(QString::fromLatin1(kBoxNames[i]));
        // Box and caption are one apart: box 6 (Email1) goes with caption 5 ("E-mail 1:").
        lblCaptions[i - 1]->setBuddy(txtContact[i]);
    }
    // The mail and web boxes look like links.
    QFont linkFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    linkFont.setPointSizeF(8.25);
    linkFont.setUnderline(true);
    for (int i = 6; i <= 9; ++i) {
        txtContact[i]->setFont(linkFont);
        QPalette palette = txtContact[i]->palette();
        palette.setColor(QPalette::Text, QColor(0, 0, 255));
        txtContact[i]->setPalette(palette);
    }
    for (int i = 0; i < 2; ++i) {
        dtContact[i] = new ui::DateCombo(page);
        dtContact[i]->setObjectName(QStringLiteral("dtContact%1").arg(i));
        dtContact[i]->setMinimumDate(QDate(100, 1, 1));
        dtContact[i]->setMaximumDate(QDate(9999, 12, 31));
        lblCaptions[10 + i]->setBuddy(dtContact[i]);
    }
    const QIcon mailIcon = ui::barIcon(QStringLiteral("mail-message-new"), QStringLiteral("Mail"));
    const QIcon webIcon = ui::barIcon(QStringLiteral("internet-web-browser"), QStringLiteral("Web"));
    // Link button i stands beside box 6 + i: 0 to 2 for the mail boxes, 3 for the web site. They
    // start disabled because their boxes start empty.
    for (int i = 0; i < 4; ++i) {
        cmdGo[i] = new QPushButton(page);
        cmdGo[i]->setObjectName(QStringLiteral("cmdGo%1").arg(i));
        cmdGo[i]->setIcon(i == 3 ? webIcon : mailIcon);
        cmdGo[i]->setAutoDefault(false);
        cmdGo[i]->setEnabled(false);
        cmdGo[i]->setMouseTracking(true);
        cmdGo[i]->installEventFilter(this);
    }

    // Label 240 above its box, at the same left.
    const auto row = [this](int box, double left, double top, double width, double height) {
        place(txtContact[box], left, top, width, height);
        place(lblCaptions[box - 1], left, top - 240, width, 240);
    };
    row(1, 0, 240, 5175, 735);
    row(2, 0, 1320, 2535, 315);
    row(3, 2640, 1320, 2535, 315);
    row(4, 0, 1920, 2535, 315);
    row(5, 2640, 1920, 2535, 315);
    row(6, 0, 2520, 2130, 315);
    row(7, 2640, 2520, 2130, 315);
    row(8, 0, 3120, 2130, 315);
    row(9, 2640, 3120, 2130, 315);
    row(10, 0, 3720, 2535, 315);
    place(cmdGo[0], 2160, 2520, 375, 315);
    place(cmdGo[1], 4800, 2520, 375, 315);
    place(cmdGo[2], 2160, 3120, 375, 315);
    place(cmdGo[3], 4800, 3120, 375, 315);
    // The row helper handles text boxes only, so the dates and their labels are placed by hand
    // with the same offset: 3720 - 240 = 3480.
    place(dtContact[0], 2640, 3720, 1215, 315);
    place(lblCaptions[10], 2640, 3480, 1215, 240);
    place(dtContact[1], 3960, 3720, 1215, 315);
    place(lblCaptions[11], 3960, 3480, 1215, 240);

    // Starts at 0 to take in the name box, although it is not on this page; its filter is
    // installed nowhere else in the building code.
    for (int i = 0; i <= 10; ++i) {
        txtContact[i]->setMouseTracking(true);
        txtContact[i]->installEventFilter(this);
    }
}

void frmContact::BuildNotesPage()
{
    QWidget* page = picContact[1];
    abContactsEdit = new ui::CommandBar(page);
    abContactsEdit->setObjectName(QStringLiteral("abContactsEdit"));
    rtfEdit = new ui::RichTextBox(page);
    rtfEdit->setObjectName(QStringLiteral("rtfEdit"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(abContactsEdit);
    layout->addWidget(rtfEdit, 1);
    // A scroll area gets its mouse events on its viewport, so tracking and filter go there and not
    // on the editor itself.
    rtfEdit->viewport()->setMouseTracking(true);
    rtfEdit->viewport()->installEventFilter(this);
}

void frmContact::BuildCustomPage()
{
    QWidget* page = picContact[2];
    abCustomFields = new ui::CommandBar(page);
    abCustomFields->setObjectName(QStringLiteral("abCustomFields"));
    lvwCustom = new ui::ListView(page);
    lvwCustom->SetName(QStringLiteral("lvwCustom"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(abCustomFields);
    layout->addWidget(lvwCustom, 1);
    ConnectCustom();
}

// Runs in the constructor and again from Form_Load, so that the pages fit the tab bar's height as
// it is by then.
void frmContact::LayOutPages()
{
    // The pages lie over the tab strip's client area.
    const double barHeight = ui::toTwipsY(tabContacts->tabBar()->sizeHint().height());
    // The pages start at least 480 below the strip's top, lower when the tab bar is tall. A bar of
    // 300 gives max(480, 420), so top 1440 and height 4215; a bar of 500 gives top 1580 and height
    // 4075. The lower edge stays at 5655.
    const double top = kTabTop + std::max(480.0, barHeight + 120);
    const double height = kTabTop + kTabHeight - 120 - top;
    for (int i = 0; i < 3; ++i) {
        QWidget* page = picContact[i];
        // SelectedIndex counts from 1, and 0 means no tab is selected; the first page is shown
        // then too.
        const bool shown = tabContacts->SelectedIndex() == i + 1 || (tabContacts->SelectedIndex() == 0 && i == 0);
        place(page, shown ? kPageLeft : kHiddenLeft, top, kPageWidth, height);
        page->setVisible(shown);
        page->raise();
    }
}

// Takes a page number from 0. It changes only the left edge and visibility and keeps the top
// LayOutPages set, so that must have run before. A number outside 0 to 2 hides all three.
void frmContact::ShowPage(int page)
{
    for (int i = 0; i < 3; ++i) {
        QWidget* panel = picContact[i];
        const QRect r = panel->geometry();
        if (i == page) {
            panel->move(ui::twips(kPageLeft), r.top());
            panel->setVisible(true);
        } else {
            panel->move(ui::twips(kHiddenLeft), r.top());
            panel->setVisible(false);
        }
    }
}

void frmContact::tabContacts_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([this] {
        LatchFreshen();
        const int page = tabContacts->SelectedIndex() - 1;
        ShowPage(page);
        // The name box lies outside the pages, so the first page starts at the address. The custom
        // fields page sets no focus.
        if (page == 0) txtContact[1]->setFocus();
        else if (page == 1) rtfEdit->setFocus();
    });
    // Stands outside the guarded body, so an error absorbed there does not leave the hourglass
    // showing.
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContact::Form_Load()
{
    // Each step is guarded by itself, so statements that depend on one another share a step: a
    // layout that fails to load is not recalculated.
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.Form_Load", statement, 999);
    };
    // Set before the first step, so it holds even when a later step fails.
    gContactEditorLoaded = true;
    step([this] { CenterForm(); });
    step([this] {
        // Both are null before this step and again after Form_Unload.
        results_ = std::make_unique<clsContactsCollection>();
        editBot_ = std::make_unique<clsEditBot>();
    });
    step([] { ui::DoEvents(); });
    step([this] { editBot_->rtfEdit(rtfEdit); });
    step([this] {
        abContactsEdit->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("csedit.tb"), QString());
        abContactsEdit->RecalcLayout();
    });
    step([this] {
        abCustomFields->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("ccustom.tb"), QString());
        abCustomFields->RecalcLayout();
    });
    step([] { ui::DoEvents(); });
    step([this] {
        // The order matters: the bot already has the text box, and now gets the bar with its
        // layout loaded, then that layout's file name; MyInitialize comes last, when these are in
        // place.
        editBot_->abEdit(abContactsEdit);
        editBot_->HostLayoutFile(QStringLiteral("csedit.tb"));
        editBot_->MyInitialize();
    });
    step([] { ui::DoEvents(); });
    step([this] { LayOutPages(); });
    SetupListView();
    SetupViews();
    step([] { ui::DoEvents(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContact::Form_Activate()
{
    ErrorSteps::Quietly([this] {
        ui::DoEvents();
        ui::setScreenPointer(ui::Pointer::Default);
        ui::DoEvents();
        // The focus event passes through eventFilter, which selects the box's text, so typing
        // replaces the name shown.
        txtContact[0]->setFocus();
        ui::DoEvents();
    });
}

void frmContact::CloseBoxClicked()
{
    ErrorSteps::Quietly([this] {
        // New contacts: the close box is Cancel, so nothing accepted in this
        // use is handed back. An edit keeps what was changed, as OK does.
        if (mode_ == 1 || mode_ == 2) {
            // Index 1 is Cancel and 0 is OK: mode 1 cancels, mode 2 accepts. With no mode set, the
            // code below just hides the window.
            cmdAction_Click(mode_ == 1 ? 1 : 0);
            return;
        }
        // Tabs count from 1, so the next showing begins on the first page.
        tabContacts->SelectTab(1);
        Hide();
    });
}

// Accepted contacts still in the collection go with it, so they must be taken before the unload.
// The cancel argument is left untouched: this method never stops an unload.
void frmContact::Form_Unload(bool&)
{
    ErrorSteps::Quietly([this] {
        results_.reset();
        editBot_.reset();
    });
}

// Runs before the watched control sees the event. No branch returns early, so the base class
// decides whether the event goes on, and typing and clicking work as usual.
bool frmContact::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        for (int i = 0; i < 4; ++i)
            if (watched == cmdGo[i]) cmdGo_MouseMove(i);
        LatchFreshen();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        LatchFreshen();
        break;
    case QEvent::KeyPress:
        // Only the eleven text boxes count here; keys pressed in other watched controls are passed
        // on without a call.
        for (QWidget* box : txtContact)
            if (watched == box) LatchFreshen();
        break;
    case QEvent::FocusIn:
        for (QWidget* box : txtContact)
            if (watched == box) ErrorSteps::Quietly([box] { modDeclarations::SelectAllText(box); });
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}
