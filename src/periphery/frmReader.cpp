/*
 * Lays out the window in which a text becomes a word index. The constructor nests each side as a
 * panel in a scroll area in a cell of the split frame; Form_Load then stacks the command bar,
 * split frame and status bar. From there resize events of the panels pass through eventFilter to a
 * handler for each side, which fits the controls inside. The button hands over to
 * modWords::ReadWords, which reads txtTemp and fills tvwWords.
 */
#include "periphery/frmReader.h"

#include "core/ErrorSteps.h"
#include "periphery/modWords.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

// In twips, as the tree's Move takes them; the panels report their size in pixels.
constexpr double kTreeLeft = 120;
constexpr double kTreeTop = 480;
constexpr double kTreeMargin = 50;

} // namespace

frmReader::frmReader() : ui::Form(QStringLiteral("frmReader"))
{
    setWindowTitle(QStringLiteral("Diary Reader"));
    resize(ui::twips(9660), ui::twipsY(6975));

    abReader = new ui::CommandBar(this);
    abReader->setObjectName(QStringLiteral("abReader"));
    sfraReader = new ui::SplitFrame(this);
    sfraReader->setObjectName(QStringLiteral("sfraReader"));
    StatusBar1 = new ui::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    pnlLeft = new QScrollArea;
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    // The panel follows the scroll area's size, and so gets the resize events that lay out its
    // controls.
    pnlLeft->setWidgetResizable(true);
    picLeftPanel = new QWidget;
    picLeftPanel->setObjectName(QStringLiteral("picLeftPanel"));
    pnlLeft->setWidget(picLeftPanel);
    tabReader = new ui::TabStrip(picLeftPanel);
    tabReader->setObjectName(QStringLiteral("tabReader"));
    tabReader->AddTab(QStringLiteral("&Entries"), QStringLiteral("ENTRIES"));
    tabReader->AddTab(QStringLiteral("&Index"), QStringLiteral("INDEX"));
    tvwWords = new ui::TreeView(picLeftPanel);
    tvwWords->setObjectName(QStringLiteral("tvwWords"));
    tvwWords->Move(kTreeLeft, kTreeTop);

    pnlRight = new QScrollArea;
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->setWidgetResizable(true);
    picRightPanel = new QWidget;
    picRightPanel->setObjectName(QStringLiteral("picRightPanel"));
    pnlRight->setWidget(picRightPanel);
    txtTemp = new ui::RichTextBox(picRightPanel);
    txtTemp->setObjectName(QStringLiteral("txtTemp"));
    txtTemp->SetText(QStringLiteral("RichTextBox1"));

    // Cell 0 has to be split first: the panels go into the two cells this makes.
    sfraReader->SetSplitLeftRight(0, ui::SplitFrame::Split);
    const QPair<int, int> cells = sfraReader->ChildCells(0);
    sfraReader->AttachControl(pnlLeft, cells.first);
    sfraReader->AttachControl(pnlRight, cells.second);

    // The button sits below the window's first size, as it always has.
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(ui::twips(2640), ui::twipsY(7440), ui::twips(1215), ui::twipsY(255));
    connect(Command1, &QPushButton::clicked, this, [] { modWords::ReadWords(); });

    // The resize handlers use the tab strip, the tree and the text box, so the filters wait until
    // those pointers are set.
    picLeftPanel->installEventFilter(this);
    picRightPanel->installEventFilter(this);
}

void frmReader::Form_Load()
{
    const int barHeight = abReader->sizeHint().height();
    const int statusHeight = StatusBar1->sizeHint().height();
    abReader->setGeometry(0, 0, width(), barHeight);
    // The split frame gets what the bars leave: a height of 465 with bars of 24 and 20 gives it
    // 421.
    sfraReader->setGeometry(0, barHeight, width(), height() - barHeight - statusHeight);
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    ui::setScreenPointer(ui::Pointer::Default);
}

bool frmReader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == picLeftPanel) picLeftPanel_Resize();
        if (watched == picRightPanel) picRightPanel_Resize();
    }
    return ui::Form::eventFilter(watched, event);
}

void frmReader::picLeftPanel_Resize()
{
    ErrorSteps::Quietly([this] {
        const QSize inner = picLeftPanel->contentsRect().size();
        tabReader->setGeometry(0, 0, inner.width(), inner.height());
        const double width = ui::toTwips(inner.width()) - kTreeMargin;
        const double height = ui::toTwipsY(inner.height()) - kTreeMargin;
        // A panel smaller than the margin leaves the tree at its last size: 45 twips less 50 is
        // -5. The tab strip is already fitted by then.
        if (width < 0 || height < 0) return;
        tvwWords->Move(tvwWords->Left(), tvwWords->Top(), width, height);
        // The tab strip is the tree's sibling and covers the whole panel, so the tree has to lie
        // above it to be seen.
        tvwWords->raise();
    });
}

void frmReader::picRightPanel_Resize()
{
    ErrorSteps::Quietly([this] {
        const QSize inner = picRightPanel->contentsRect().size();
        txtTemp->setGeometry(0, 0, inner.width(), inner.height());
    });
}
