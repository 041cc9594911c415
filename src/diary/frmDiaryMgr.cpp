#include "diary/frmDiaryMgr.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

frmDiaryMgr::frmDiaryMgr() : ui::Form(QStringLiteral("frmDiaryMgr"))
{
    setWindowTitle(QStringLiteral("Diary Manager"));
    resize(ui::twips(6000), ui::twipsY(4200));
    modDeclarations::CenterForm(this);
}
