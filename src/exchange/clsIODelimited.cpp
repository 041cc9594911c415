// Comma-separated files: the entries' plain texts on one line.
#include "exchange/clsIO.h"
#include "exchange/clsIOText.h"

#include "core/modDeclarationsAccounts.h"

namespace {

// An item that holds a comma, a quote or a line break goes between quotes,
// its own quotes doubled, so that it reads back as one item.
QString csvItem(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

void clsIO::SaveToDelimitted(const QString& fileName, const IOData& data)
{
    modDeclarations::StepProgress();
    QString line;
    if (const auto* entries = std::get_if<QStringList>(&data.entries)) {
        QStringList texts;
        for (const QString& entry : *entries) texts << csvItem(clsIOText::PlainOf(entry, data.kind));
        line = texts.join(QLatin1Char(','));
    } else {
        line = csvItem(clsIOText::PlainOf(std::get<QString>(data.entries), data.kind));
    }
    DoFileSave(fileName, IOData{TextKind::Plain, line}, false, false);
    modDeclarations::StepProgress();
}
