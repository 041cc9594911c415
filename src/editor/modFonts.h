#pragma once

#include <QStringList>
#include <optional>

class QListWidget;

// The names of the screen's font families, built once per run by loading the
// hidden frmFont.
namespace modFonts {

// The font name list, in the hidden list's order (alphabetical, without
// regard to case); nothing until frmFont was first loaded.
extern std::optional<QStringList> gFontList;

// Replaces the list box's items by the names of the screen's font families.
void FillListWithFonts(QListWidget& list);

// Called once per font family with the family's face name and the list box
// to fill: adds the name (cut at a NUL) to the list. Always returns 1, so that
// the enumeration goes on.
long EnumFontFamProc(const QString& faceName, QListWidget* list);

// Resets the font name list to a single empty name (at shutdown).
void ClearFontList();

// Makes sure the font name list exists: the first call loads and unloads the
// hidden frmFont, which builds it; later calls do nothing.
void EnsureFontList();

} // namespace modFonts
