#include "periphery/frmOptions.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "editor/clsTextStyles.h"
#include "editor/frmAutoCorrect.h"
#include "editor/frmEditStyles.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

frmOptions::frmOptions() : ui::Form(QStringLiteral("frmOptions"))
{
    setWindowTitle(QStringLiteral("Options"));
    resize(ui::twips(7200), ui::twipsY(5400));
    auto* layout = new QVBoxLayout(this);
    tabOptions = new QTabWidget(this);
    for (const char* caption : {"&Program", "&Editor", "&Security", "&User-Defined Strings", "&Ratings"})
        tabOptions->addTab(new QWidget(tabOptions), QString::fromLatin1(caption));
    layout->addWidget(tabOptions);
    // The editor tab's list of installed styles and the button to edit them.
    auto* editorTab = new QVBoxLayout(tabOptions->widget(1));
    cboEdit0 = new QComboBox(tabOptions->widget(1));
    cboEdit0->setObjectName(QStringLiteral("cboEdit0"));
    auto* stylesCaption = new QLabel(QStringLiteral("Installed Styles:"), tabOptions->widget(1));
    stylesCaption->setBuddy(cboEdit0);
    cmdEditAction0 = new QPushButton(QStringLiteral("Edit St&yles..."), tabOptions->widget(1));
    cmdEditAction0->setObjectName(QStringLiteral("cmdEditAction0"));
    connect(cmdEditAction0, &QPushButton::clicked, this, [this] { cmdEditAction_Click(0); });
    editorTab->addWidget(stylesCaption);
    editorTab->addWidget(cboEdit0);
    editorTab->addWidget(cmdEditAction0, 0, Qt::AlignLeft);
    cmdEditAction1 = new QPushButton(QStringLiteral("E&dit AutoCorrect..."), tabOptions->widget(1));
    cmdEditAction1->setObjectName(QStringLiteral("cmdEditAction1"));
    connect(cmdEditAction1, &QPushButton::clicked, this, [this] { cmdEditAction_Click(1); });
    editorTab->addWidget(cmdEditAction1, 0, Qt::AlignLeft);
    editorTab->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { Unload(); });
    SetDefaultButton(ok);
    SetCancelButton(ok);
    modDeclarations::CenterForm(this);
}

void frmOptions::TabSwitchTo(int index)
{
    if (index >= 1 && index <= tabOptions->count()) tabOptions->setCurrentIndex(index - 1);
}

int frmOptions::CurrentTab() const { return tabOptions->currentIndex() + 1; }

void frmOptions::Form_Load() { FillTextStyles(); }

void frmOptions::FillTextStyles()
{
    const auto step = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            if (gErrors)
                gErrors->ErrorRaise(999, QStringLiteral("frmOptions.FillTextStyles"), QString(), true,
                                    ErrorInfo::from(e));
        }
    };
    step([this] { cboEdit0->clear(); });
    if (!gTextStyles) return;
    for (const auto& style : *gTextStyles) step([&] { cboEdit0->addItem(style->StyleName); });
    step([this] {
        if (cboEdit0->count() > 0) cboEdit0->setCurrentIndex(0);
    });
}

void frmOptions::cmdEditAction_Click(int index)
{
    const auto step = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            if (gErrors)
                gErrors->ErrorRaise(999, QStringLiteral("frmOptions.cmdEditAction_Click"), QString(), true,
                                    ErrorInfo::from(e));
        }
    };
    if (index == 1) {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        step([] { ui::defaultInstance<frmAutoCorrect>().Show(ui::vbModal); });
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    if (index != 0) return;
    step([] {
        frmContainer::LatchFreshenIfLoaded();
    });
    ui::setScreenPointer(ui::Pointer::Hourglass);
    step([] { ui::defaultInstance<frmEditStyles>().Show(ui::vbModal); });
    step([this] { FillTextStyles(); });
}
