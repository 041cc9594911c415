#include "mainwindow/frmContainer.h"

#include "accounts/frmSplash.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>

frmContainer::frmContainer() : ui::Form(QStringLiteral("frmContainer")) {}

void frmContainer::MyInitialize()
{
    const QString alias = gUserOptions ? gUserOptions->AliasName() : QString();
    SetCaption(alias.isEmpty() ? clsProgramInfo::ProgramName() : clsProgramInfo::ProgramName() + QStringLiteral(" - ") + alias);
    if (frmSplash* splash = ui::loadedInstance<frmSplash>())
        splash->ChangeStatusMessage(QStringLiteral("Configuring Window and Split Sizes..."));
    const WindowRecord& placement = gWindowRecord;
    if (placement.WinWidth > 0 && placement.WinHeight > 0)
        Move(placement.WinLeft, placement.WinTop, placement.WinWidth, placement.WinHeight);
    else
        resize(ui::twips(12000), ui::twipsY(9000));
    SetWindowState(placement.WindowState == ui::vbMinimized ? ui::vbNormal : placement.WindowState);
    if (frmSplash* splash = ui::loadedInstance<frmSplash>())
        splash->ChangeStatusMessage(QStringLiteral("Loading Program..."));
    Show();
    gFlags.StartingUp = false;
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContainer::Form_QueryUnload(bool&, ui::UnloadMode) {}

void frmContainer::Form_Unload(bool&)
{
    for (ui::Form* form : ui::LoadedForms())
        if (form != this) form->Unload(ui::UnloadMode::Program);
    modGen::ReleaseGlobals();
    QCoreApplication::quit();
}
