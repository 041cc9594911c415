#include "exchange/frmImportExport.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

frmImportExport::frmImportExport() : ui::Form(QStringLiteral("frmImportExport"))
{
    setWindowTitle(QStringLiteral("Import/Export"));
    resize(ui::twips(6000), ui::twipsY(4200));
    modDeclarations::CenterForm(this);
}
