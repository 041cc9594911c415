// The controller's thesaurus command.
#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/modDeclarationsText.h"
#include "editor/clsSpellbot.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

void clsEditBot::DoThesaurus()
{
    // The chosen word comes back through the spelling service and takes
    // the place of this box's selection.
    Step("DoThesaurus", [this] {
        if (!gSpellbot) throw NumberedError(91, QStringLiteral("The spelling service is not there."));
        gSpellbot->moTargetBox(&Box());
    });
    QString word;
    Step("DoThesaurus", [&] { word = modDeclarations::TrimBlanks(Box().SelText()); });
    // An empty selection still opens the look-up, with nothing found.
    Step("DoThesaurus", [&] {
        if (!gSpellbot || !gSpellbot->moThesOCX()) throw NumberedError(91, QStringLiteral("The thesaurus is not there."));
        gSpellbot->moThesOCX()->LookUpDialog(word);
    });
}
