#include "periphery/frmAbout.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

frmAbout::frmAbout() : ui::Form(QStringLiteral("frmAbout"))
{
    setWindowTitle(QStringLiteral("About Quillory"));
    resize(ui::twips(6000), ui::twipsY(4200));
    modDeclarations::CenterForm(this);
}
