#pragma once

#include <QString>

namespace ui {
class CommandBar;
}

// Tool-bar layout files: one per bar in the account's folder (Bin/<UserID>/),
// with a shipped default of each in Bin/Default/.
namespace modDeclarations {

// Resets a bar to its shipped default: copies the default file over the
// account's and loads it. A failure is logged and leaves the bar as it was.
void OpenToolbarFile(ui::CommandBar& bar, const QString& fileName);

// Copies every default layout over the account's files and tells the user
// they take effect at the next start; the log-out then saves no bar.
void RecreateToolbarFiles();

} // namespace modDeclarations
