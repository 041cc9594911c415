#include "diary/frmNewDiary.h"

#include "core/modDeclarationsForms.h"
#include "platform/ui/Twips.h"

#include <QRadioButton>

frmNewDiary::frmNewDiary() : ui::Form(QStringLiteral("frmNewDiary"))
{
    setWindowTitle(QStringLiteral("New Diary"));
    resize(ui::twips(5400), ui::twipsY(3600));
    optType[0] = new QRadioButton(QStringLiteral("&Daily Diary"), this);
    optType[1] = new QRadioButton(QStringLiteral("&Free-Form Diary"), this);
    optType[0]->setGeometry(ui::twips(240), ui::twipsY(240), ui::twips(3000), ui::twipsY(300));
    optType[1]->setGeometry(ui::twips(240), ui::twipsY(600), ui::twips(3000), ui::twipsY(300));
    optType[0]->setChecked(true);
    modDeclarations::CenterForm(this);
}
