#include "exchange/frmTemplates.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

frmTemplates::frmTemplates() : ui::Form(QStringLiteral("frmTemplates"))
{
    setWindowTitle(QStringLiteral("Template Manager"));
    resize(ui::twips(6000), ui::twipsY(4200));
    modDeclarations::CenterForm(this);
}
