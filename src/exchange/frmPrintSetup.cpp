/*
 * Builds the print set-up dialog and fills its lists. The constructor borrows the printing engine
 * from gPrint, when there is one, and creates, lays out and connects the controls; Form_Load then
 * fills the fixed lists and takes the printer names from that engine. The controls themselves hold
 * the user's choices, and the connections made here lead to handlers in frmPrintSetupEvents.cpp,
 * which keep controls and engine in step. Without gPrint the engine pointer stays null and the
 * printer list stays empty, so code that uses the engine has to test the pointer first.
 */
#include "exchange/frmPrintSetup.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "exchange/clsPrint.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/DateText.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFields.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Runs on signs of use such as mouse moves, clicks and picks from a list, so that frmContainer
// hears of activity inside this dialog too.
void LatchFreshen() { ErrorSteps::Quietly([] { frmContainer::LatchFreshenIfLoaded(); }); }

// A small drawing of a sheet: upright, on its side, or a memo of captions
// beside their values.
QPixmap SheetPicture(int kind)
{
    // Kind 1 is the sheet on its side, 40 by 30; kinds 0 and 2 are both upright, 30 by 40, and
    // differ only in the lines drawn on them.
    const QSize size = kind == 1 ? QSize(40, 30) : QSize(30, 40);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // A one-pixel outline reaches one pixel past the width and height given to drawRect, so both
    // are reduced by one to keep the right and bottom edges inside the picture.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.setPen(Qt::darkGray);
    // Text lines stand 5 pixels apart and stop short of the lower edge: a height of 40 gives six
    // lines (y = 6 to 31), a height of 30 gives four (y = 6 to 21).
    for (int y = 6; y < size.height() - 4; y += 5) {
        if (kind == 2) {
            painter.drawLine(4, y, 10, y);
            painter.drawLine(13, y, size.width() - 5, y);
        } else {
            painter.drawLine(4, y, size.width() - 5, y);
        }
    }
    return picture;
}

// A label and the control it names, side by side.
QHBoxLayout* Labelled(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    // The row and its label start without a parent. They get one when the caller adds the row to a
    // frame's layout, so a row that is not added to a layout would leak.
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(control, 1);
    return row;
}

} // namespace

frmPrintSetup::frmPrintSetup() : PanelDialog(QStringLiteral("frmPrintSetup"))
{
    setWindowTitle(QStringLiteral("Print Setup"));
    // The dialog keeps only a pointer and does not delete the engine, which must therefore outlive
    // it.
    if (gPrint) vsPrinter = &gPrint->SetupEngine();
    BuildControls();
}

frmPrintSetup::~frmPrintSetup() = default;

void frmPrintSetup::BuildControls()
{
    // The order must follow the Frame enum, because the frames are looked up by its values below:
    // FrameHeaders is 3 and so gets "H&eaders/Footers".
    const char* captions[] = {"&Printer", "&Borders", "&Orientation", "H&eaders/Footers", "&Output Selection", "&Style"};
    for (int i = 0; i < 6; ++i) {
        fraPrintSetup[i] = new QGroupBox(QString::fromLatin1(captions[i]), this);
        fraPrintSetup[i]->setObjectName(QStringLiteral("fraPrintSetup%1").arg(i));
    }

    // Printer.
    imglstPrinters.Add(QStringLiteral("printerd"), ui::barIcon(QStringLiteral("printer"), QStringLiteral("D")));
    // EnumeratePrinters chooses between these two keys by their text: "printerd" marks the
    // engine's current printer, "printer" the others. Rename a key in both places.
    imglstPrinters.Add(QStringLiteral("printer"), ui::barIcon(QStringLiteral("printer"), QStringLiteral("P")));
    cboPrinters = new ui::ImageCombo(fraPrintSetup[FramePrinter]);
    cboPrinters->setObjectName(QStringLiteral("cboPrinters"));
    cboPrinters->SetImageList(&imglstPrinters);
    cmdOther[OtherPrinter] = new QPushButton(QStringLiteral("..."), fraPrintSetup[FramePrinter]);
    cmdOther[OtherPrinter]->setToolTip(QStringLiteral("Advanced Printer Options..."));
    cmdOther[OtherPrinter]->setFixedWidth(ui::twips(375));
    txtCopies = new QLineEdit(QStringLiteral("1"), fraPrintSetup[FramePrinter]);
    txtCopies->setObjectName(QStringLiteral("txtCopies"));
    txtCopies->setFixedWidth(ui::twips(735));
    vscCopies = new QScrollBar(Qt::Vertical, fraPrintSetup[FramePrinter]);
    vscCopies->setObjectName(QStringLiteral("vscCopies"));
    // A spin: the upper arrow (and the Up key) counts up.
    vscCopies->setRange(1, 999);
    // Agrees with the "1" put into txtCopies. The spin's signal is connected only further down, so
    // at this point nothing copies the value into the text.
    vscCopies->setValue(1);
    vscCopies->setInvertedAppearance(true);
    vscCopies->setInvertedControls(false);
    vscCopies->setFixedSize(ui::twips(255), txtCopies->sizeHint().height());
    chkCollate = new QCheckBox(QStringLiteral("Collate Copies"), fraPrintSetup[FramePrinter]);
    chkCollate->setObjectName(QStringLiteral("chkCollate"));
    cboPrintQuality = new QComboBox(fraPrintSetup[FramePrinter]);
    cboPrintQuality->setObjectName(QStringLiteral("cboPrintQuality"));
    chkPagePerEntry = new QCheckBox(QStringLiteral("New page per entry"), fraPrintSetup[FramePrinter]);
    chkPagePerEntry->setObjectName(QStringLiteral("chkPagePerEntry"));

    auto* printer = new QGridLayout(fraPrintSetup[FramePrinter]);
    auto* name = Labelled(new QLabel(QStringLiteral("Name:")), cboPrinters);
    name->addWidget(cmdOther[OtherPrinter]);
    printer->addLayout(name, 0, 0, 1, 2);
    auto* copies = Labelled(new QLabel(QStringLiteral("Copies:")), txtCopies);
    copies->setSpacing(0);
    copies->addWidget(vscCopies);
    copies->addStretch();
    printer->addLayout(copies, 1, 0);
    printer->addWidget(chkCollate, 1, 1);
    printer->addLayout(Labelled(new QLabel(QStringLiteral("Quality:")), cboPrintQuality), 2, 0);
    printer->addWidget(chkPagePerEntry, 2, 1);

    // Borders.
    const char* borderNames[] = {"cboBorders0", "cboBorders1"};
    for (int i = 0; i < 2; ++i) {
        cboBorders[i] = new QComboBox(fraPrintSetup[FrameBorders]);
        cboBorders[i]->setObjectName(QString::fromLatin1(borderNames[i]));
    }
    cmdOther[OtherPageSetup] = new QPushButton(QStringLiteral("Advanced Page Setup..."), fraPrintSetup[FrameBorders]);
    cmdOther[OtherPageSetup]->setToolTip(QStringLiteral("Advanced Page Setup"));
    auto* borders = new QVBoxLayout(fraPrintSetup[FrameBorders]);
    borders->addLayout(Labelled(new QLabel(QStringLiteral("Border:")), cboBorders[0]));
    borders->addLayout(Labelled(new QLabel(QStringLiteral("Style:")), cboBorders[1]));
    borders->addWidget(cmdOther[OtherPageSetup]);
    // The two buttons are built in different frames, so they are named together here once both
    // exist; the index is the Other value that cmdOther_Click receives.
    for (int i = 0; i < 2; ++i) cmdOther[i]->setObjectName(QStringLiteral("cmdOther%1").arg(i));

    // Orientation.
    const char* orientations[] = {"Portrait", "Landscape"};
    auto* orientation = new QGridLayout(fraPrintSetup[FrameOrientation]);
    // The index doubles as the kind of picture: 0 upright and 1 on its side go beside the
    // orientation buttons, while 2, the memo, belongs to the style frame and is placed there
    // later.
    for (int i = 0; i < 3; ++i) {
        imgOrientation[i] = new QLabel(fraPrintSetup[i < 2 ? FrameOrientation : FrameStyle]);
        imgOrientation[i]->setObjectName(QStringLiteral("imgOrientation%1").arg(i));
        imgOrientation[i]->setPixmap(SheetPicture(i));
    }
    for (int i = 0; i < 2; ++i) {
        optOrientation[i] = new QRadioButton(QString::fromLatin1(orientations[i]), fraPrintSetup[FrameOrientation]);
        optOrientation[i]->setObjectName(QStringLiteral("optOrientation%1").arg(i));
        orientation->addWidget(imgOrientation[i], i, 0, Qt::AlignCenter);
        orientation->addWidget(optOrientation[i], i, 1);
    }
    // Radio buttons exclude one another among the children of one parent. Orientation, output and
    // style each have a frame of their own, so checking a button here leaves the other two groups
    // alone.
    optOrientation[0]->setChecked(true);

    // Headers and footers.
    auto* headers = new QVBoxLayout(fraPrintSetup[FrameHeaders]);
    const char* headerLabels[] = {"Header:", "Footer:"};
    for (int i = 0; i < 2; ++i) {
        cboHeaders[i] = new QComboBox(fraPrintSetup[FrameHeaders]);
        cboHeaders[i]->setObjectName(QStringLiteral("cboHeaders%1").arg(i));
        // FillCombos and PutChoicesBack call setEditText on these lists, which has an effect only
        // while a list is editable.
        ui::makeTypedIn(*cboHeaders[i]);
        headers->addLayout(Labelled(new QLabel(QString::fromLatin1(headerLabels[i])), cboHeaders[i]));
    }
    chkAutoPageNumbers = new QCheckBox(QStringLiteral("Include Page Numbers in Footer"), fraPrintSetup[FrameHeaders]);
    chkAutoPageNumbers->setObjectName(QStringLiteral("chkAutoPageNumbers"));
    chkAutoPageNumbers->setChecked(true);
    headers->addWidget(chkAutoPageNumbers);

    // Output selection.
    const char* outputs[] = {"Selection", "All Entries", "All Open Entries"};
    auto* output = new QVBoxLayout(fraPrintSetup[FrameOutput]);
    for (int i = 0; i < 3; ++i) {
        optOutput[i] = new QRadioButton(QString::fromLatin1(outputs[i]), fraPrintSetup[FrameOutput]);
        optOutput[i]->setObjectName(QStringLiteral("optOutput%1").arg(i));
        output->addWidget(optOutput[i]);
    }
    optOutput[0]->setChecked(true);

    // Style: the memo layout for every panel; the table layout where the
    // panel's rows read well as a table (enabled on activation).
    const char* styles[] = {"Memo Style", "Table Style"};
    auto* style = new QGridLayout(fraPrintSetup[FrameStyle]);
    for (int i = 0; i < 2; ++i) {
        optStyle[i] = new QRadioButton(QString::fromLatin1(styles[i]), fraPrintSetup[FrameStyle]);
        optStyle[i]->setObjectName(QStringLiteral("optStyle%1").arg(i));
        style->addWidget(optStyle[i], i, 1);
    }
    style->addWidget(imgOrientation[2], 0, 0, 2, 1, Qt::AlignCenter);
    optStyle[0]->setChecked(true);
    optStyle[1]->setEnabled(false);

    // Buttons.
    const char* actions[] = {"&OK", "&Cancel", "&Help"};
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(actions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        buttons->addWidget(cmdAction[i]);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    buttons->addStretch();
    cmdAction[ActionOK]->setDefault(true);
    SetDefaultButton(cmdAction[ActionOK]);
    SetCancelButton(cmdAction[ActionCancel]);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fraPrintSetup[FramePrinter], 0, 0, 1, 2);
    grid->addWidget(fraPrintSetup[FrameBorders], 1, 0);
    grid->addWidget(fraPrintSetup[FrameOrientation], 1, 1);
    grid->addWidget(fraPrintSetup[FrameHeaders], 2, 0, 1, 2);
    grid->addWidget(fraPrintSetup[FrameOutput], 3, 0);
    grid->addWidget(fraPrintSetup[FrameStyle], 3, 1);
    grid->addLayout(buttons, 0, 2, 4, 1);

    for (int i = 0; i < 2; ++i) connect(cmdOther[i], &QPushButton::clicked, this, [this, i] { cmdOther_Click(i); });
    // QComboBox sends activated only when the user picks an entry, so setCurrentIndex calls in
    // FillCombos or PutChoicesBack do not come through here. The spin's valueChanged below is
    // different: it also fires when code sets a new value, which is why PutChoicesBack has to
    // block it.
    connect(cboBorders[0], &QComboBox::activated, this, [this] { cboBorders_Click(); });
    connect(vscCopies, &QScrollBar::valueChanged, this, [this] { vscCopies_Change(); });
    for (QComboBox* list : cboHeaders) connect(list, &QComboBox::activated, this, [] { LatchFreshen(); });
    connect(cboPrinters, &QComboBox::activated, this, [this] {
        LatchFreshen();
        // The printer picked here is the one the jobs print on.
        if (vsPrinter && cboPrinters->SelectedIndex() > 0)
            ErrorSteps::Quietly([this] { vsPrinter->SetDevice(cboPrinters->Text()); });
    });
    // The clicked signal answers the user but not setChecked, so restoring or presetting these
    // buttons does not count as activity.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             optOrientation[0], optOrientation[1], chkCollate, chkPagePerEntry, chkAutoPageNumbers})
        connect(box, &QAbstractButton::clicked, this, [] { LatchFreshen(); });

    txtCopies->installEventFilter(this);
    QList<QWidget*> watched{this, txtCopies, chkCollate, chkPagePerEntry, chkAutoPageNumbers};
    for (QGroupBox* frame : fraPrintSetup) watched << frame;
    for (QLabel* picture : imgOrientation) watched << picture;
    for (QRadioButton* option : optOrientation) watched << option;
    for (QPushButton* button : cmdAction) watched << button;
    for (QPushButton* button : cmdOther) watched << button;
    // The captions made inside Labelled are not kept in members. They can be found here because
    // adding their rows to the frames' layouts has made them descendants of the dialog, so this
    // search must stay after the layout code.
    for (QLabel* label : findChildren<QLabel*>()) watched << label;
    // Some widgets are met twice, such as txtCopies and the orientation pictures. Qt moves a
    // filter that is installed again instead of adding a second one, so eventFilter still runs
    // once per event.
    for (QWidget* widget : watched) {
        // Without tracking, a widget reports mouse moves only while a button is held down, and
        // eventFilter would miss plain movement. The setting is not inherited by children, hence
        // the long list.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

// Reads the spin and not the text in txtCopies; the range set in BuildControls keeps the result
// within 1 to 999.
int frmPrintSetup::SpinCopies() const { return vscCopies->value(); }

void frmPrintSetup::Form_Load()
{
    // The lists are filled before the dialog is sized and centred, because their entries can
    // change the width the layout asks for, and the centred position depends on the final size.
    ErrorSteps::Quietly([this] {
        FillCombos();
        EnumeratePrinters();
    });
    ErrorSteps::Quietly([this] {
        adjustSize();
        modDeclarations::CenterForm(this);
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmPrintSetup::FillCombos()
{
    const char* source = "frmPrintSetup.FillCombos";
    ErrorSteps::Logged(source, [this] {
        // Each list is cleared before it is filled, so running this again replaces the entries and
        // does not double them.
        cboPrintQuality->clear();
        cboPrintQuality->addItems(
            {QStringLiteral("Draft"), QStringLiteral("Low Resolution"), QStringLiteral("Medium Resolution"),
             QStringLiteral("High Resolution")});
        cboPrintQuality->setCurrentIndex(0);
    }, 999);
    ErrorSteps::Logged(source, [this] {
        cboBorders[0]->clear();
        cboBorders[0]->addItems({QStringLiteral("None"), QStringLiteral("Bottom"), QStringLiteral("Top"),
                                 QStringLiteral("Top and Bottom"), QStringLiteral("Box"), QStringLiteral("Columns"),
                                 QStringLiteral("Columns, Top, and Bottom"), QStringLiteral("All"),
                                 QStringLiteral("Top and Columns"), QStringLiteral("Bottom and Columns")});
        cboBorders[0]->setCurrentIndex(0);
    }, 999);
    ErrorSteps::Logged(source, [this] {
        cboBorders[1]->clear();
        cboBorders[1]->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                 QStringLiteral("Dash - Dot"), QStringLiteral("Dash - Dot - Dot"),
                                 QStringLiteral("Transparent"), QStringLiteral("Inside Solid")});
        // No pen style is chosen while the border is "None". cboBorders_Click selects "Solid" when
        // the user first picks a real border.
        cboBorders[1]->setCurrentIndex(-1);
    }, 999);
    // Without user options the alias is empty: the header list then gets a blank second entry and
    // the footer list a bare "Printed by ".
    const QString alias = gUserOptions ? gUserOptions->AliasName() : QString();
    ErrorSteps::Logged(source, [this, &alias] {
        cboHeaders[0]->clear();
        cboHeaders[0]->addItems({QStringLiteral("Quillory"), alias});
        // Adding entries to an empty combo box selects the first one, so the index is set back to
        // -1 and the text emptied; otherwise a header would be preset that nobody chose.
        cboHeaders[0]->setCurrentIndex(-1);
        cboHeaders[0]->setEditText(QString());
    }, 999);
    ErrorSteps::Logged(source, [this, &alias] {
        cboHeaders[1]->clear();
        cboHeaders[1]->addItems({QStringLiteral("Printed by ") + alias,
                                 QStringLiteral("Printed on ") + os::shortDate(QDate::currentDate())});
        cboHeaders[1]->setCurrentIndex(-1);
        cboHeaders[1]->setEditText(QString());
    }, 999);
}

void frmPrintSetup::EnumeratePrinters()
{
    const char* source = "frmPrintSetup.EnumeratePrinters";
    int count = 0;
    int remembered = 0;
    QString current;
    ErrorSteps::Logged(source, [this] { cboPrinters->clear(); }, 999);
    ErrorSteps::Logged(source, [&] {
        // With no engine the count stays 0, so the loop below does not run and its use of
        // vsPrinter is not reached.
        if (!vsPrinter) return;
        count = vsPrinter->NDevices();
        current = vsPrinter->Device();
    }, 999);
    for (int i = 0; i < count; ++i) {
        ErrorSteps::Logged(source, [&] {
            const QString name = vsPrinter->Devices(i);
            QString key = QStringLiteral("printer");
            if (name == current) {
                key = QStringLiteral("printerd");
                // Positions are kept counting from one so that 0 can mean that no name matched: a
                // current printer found at i = 2 is remembered as 3.
                remembered = i + 1;
            }
            cboPrinters->AddItem(name, key, key);
        }, 999);
    }
    // Selection waits until the list is complete. When the engine's printer is not among its
    // devices, the list shows no choice, and the handlers that test SelectedIndex leave the
    // engine's printer as it is.
    ErrorSteps::Logged(source, [&] {
        if (remembered > 0)
            cboPrinters->SelectItem(remembered);
        else
            cboPrinters->setCurrentIndex(-1);
    }, 999);
}
