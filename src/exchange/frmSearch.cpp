#include "exchange/frmSearch.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

frmSearch::frmSearch() : ui::Form(QStringLiteral("frmSearch"))
{
    setWindowTitle(QStringLiteral("Search Quillory"));
    resize(ui::twips(6000), ui::twipsY(4200));
    modDeclarations::CenterForm(this);
}
