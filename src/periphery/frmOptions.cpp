#include "periphery/frmOptions.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmOptions::frmOptions() : ui::Form(QStringLiteral("frmOptions"))
{
    setWindowTitle(QStringLiteral("Options"));
    resize(ui::twips(7200), ui::twipsY(5400));
    auto* layout = new QVBoxLayout(this);
    tabOptions = new QTabWidget(this);
    for (const char* caption : {"General", "Dates", "Security", "User-Defined Strings", "Spelling"})
        tabOptions->addTab(new QWidget(tabOptions), QString::fromLatin1(caption));
    layout->addWidget(tabOptions);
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
