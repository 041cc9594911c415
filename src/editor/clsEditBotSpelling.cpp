// The controller's thesaurus command.
#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "editor/clsSpellbot.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

namespace {

// The text without its leading and trailing blanks (only spaces count).
QString trimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

} // namespace

void clsEditBot::DoThesaurus()
{
    // The chosen word comes back through the spelling service and takes
    // the place of this box's selection.
    Step("DoThesaurus", [this] {
        if (!gSpellbot) throw NumberedError(91, QStringLiteral("The spelling service is not there."));
        gSpellbot->moTargetBox(&Box());
    });
    QString word;
    Step("DoThesaurus", [&] { word = trimSpaces(Box().SelText()); });
    // An empty selection still opens the look-up, with nothing found.
    Step("DoThesaurus", [&] {
        if (!gSpellbot || !gSpellbot->moThesOCX()) throw NumberedError(91, QStringLiteral("The thesaurus is not there."));
        gSpellbot->moThesOCX()->LookUpDialog(word);
    });
}
