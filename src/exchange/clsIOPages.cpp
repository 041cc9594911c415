// The HTML page and the word-processor document of the entries.
#include "exchange/clsIO.h"
#include "exchange/clsIOText.h"

#include "core/modDeclarationsAccounts.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"

using clsIOText::kCrLf;

void clsIO::SaveWordFile(const QString& fileName, const IOData& data, bool richText)
{
    // Word processors open a rich-text document whatever its name, and the
    // editors read a ".doc" that is rich text inside back as rich text: the
    // document is the rich text that code 2 writes, under the name given.
    modDeclarations::StepProgress();
    DoFileSave(fileName, data, richText, false);
    modDeclarations::StepProgress();
}

void clsIO::SaveToHTML(const QString& fileName, const IOData& data)
{
    modDeclarations::StepProgress();
    QString body;
    if (const auto* entries = std::get_if<QStringList>(&data.entries)) {
        for (const QString& entry : *entries) body += clsIOText::PlainOf(entry, data.kind) + kCrLf + kCrLf;
    } else {
        body = clsIOText::PlainOf(std::get<QString>(data.entries), data.kind);
    }
    // The entries' text is shown as it stands: nothing in it can become
    // markup of the page.
    const QString page =
        QStringLiteral("<HTML>") + kCrLf + QStringLiteral("<HEAD>") + kCrLf +
        QStringLiteral("<meta charset=\"utf-8\">") + kCrLf +
        QStringLiteral("<meta name=\"GENERATOR\" content=\"Quillory by Fenmark Software Company\">") + kCrLf +
        QStringLiteral("<TITLE>") + os::shortDate(os::Clock::now().date()) +
        QStringLiteral(" - Saved from Quillory</TITLE>") + kCrLf + QStringLiteral("</HEAD>") + kCrLf +
        QStringLiteral("<BODY BGCOLOR=\"WHITE\">") + kCrLf + QStringLiteral("<PRE>") + clsIOText::Escaped(body) +
        QStringLiteral("</PRE>") + kCrLf + QStringLiteral("</BODY></HTML>");
    DoFileSave(fileName, IOData{TextKind::Plain, page}, false, false);
    modDeclarations::StepProgress();
}
