#include "exchange/frmFind.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

frmFind::frmFind() : ui::Form(QStringLiteral("frmFind"))
{
    setWindowTitle(QStringLiteral("Find"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(ui::twips(5400), ui::twipsY(1800));
    modDeclarations::CenterForm(this);
}

void frmFind::Form_Load()
{
    // The edit commands show the hourglass until the window is up.
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmFind::FindMode(int mode)
{
    setWindowTitle(mode == 1 ? QStringLiteral("Find") : QStringLiteral("Find/Replace"));
}
