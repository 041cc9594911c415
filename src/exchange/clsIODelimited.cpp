// Comma-separated files: the entries' plain texts on one line.
#include "exchange/clsIO.h"

#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsText.h"

void clsIO::SaveToDelimitted(const QString& fileName, const IOData& data)
{
    modDeclarations::StepProgress();
    QString line;
    if (const auto* entries = std::get_if<QStringList>(&data)) {
        QStringList texts;
        for (const QString& entry : *entries) texts << modDeclarations::StripRTF(entry);
        // Commas, quotes and line breaks inside an entry are written as they stand.
        line = texts.join(QLatin1Char(','));
    } else {
        line = modDeclarations::StripRTF(std::get<QString>(data));
    }
    DoFileSave(fileName, line, false, false);
    modDeclarations::StepProgress();
}
