#pragma once

#include <QString>

// The program's help: numbered topics (130 log-in, 140 welcome page,
// 151 new diary, 280 print set-up, 310 new account), shown in the desktop's
// browser from the help folder.
namespace modHelp {

void SetHelpFile(const QString& folder);
QString HelpFile();
// The page of a topic; the contents page for a topic without one of its own.
QString HelpPage(long context);
void ShowHelpContext(long context);

} // namespace modHelp
