#include "editor/frmRTF.h"

#include "core/ErrorSteps.h"
#include "editor/TextStyleSteps.h"
#include "platform/ui/RichTextBox.h"

frmRTF::frmRTF() : ui::Form(QStringLiteral("frmRTF"))
{
    rtfUse = new ui::RichTextBox(this);
    rtfUse->setObjectName(QStringLiteral("rtfUse"));
}

void frmRTF::Form_Load()
{
    // Starts in the account's style "Normal" on the account's back colour; a
    // step that fails is skipped and the box keeps what it had for it.
    TextStyleSteps::Apply(*rtfUse, QStringLiteral("Normal"), {.run = ErrorSteps::Quietly, .backColor = true});
}
