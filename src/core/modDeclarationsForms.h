#pragma once

#include <QString>

class QPixmap;
class QSize;

class QWidget;
class clsTextStyle;

namespace ui {
class RichTextBox;
}

// Window, sound and label helpers shared by the program's windows.
namespace modDeclarations {

// Sound ids: 1 click, 2 menu, 3 start, 4 group click, 6 drop data, 7 delete data.
enum SoundId : long { SoundClick = 1, SoundMenu = 2, SoundStart = 3, SoundGroupClick = 4, SoundDrop = 6, SoundDelete = 7 };

// Plays the sound of `id`, or `file` when one is given, when the account's
// sounds are on; never waits for it.
void PlaySound(long id, const QString& file = {});
// The file of a sound id ("" for an id without one).
QString SoundFile(long id);

// The hover look of a link label, and back to rest. Other controls are left alone.
void HighlightLabel(QWidget* control);
void ResetLabel(QWidget* control);

// The wizards' picture background: a blue gradient of that size, for the
// wizard to draw its own motif on.
QPixmap WizardBackground(const QSize& size);

// Centres a window on the whole screen (a window larger than the screen
// gets negative edges).
void CenterForm(QWidget* window);

// Selects the whole text of a text box or rich text box.
void SelectAllText(QWidget* control);

// Edit actions: 1 cut, 2 copy, 3 paste, 4 clear, 5 undo; other numbers do nothing.
enum EditAction : long { EditCut = 1, EditCopy = 2, EditPaste = 3, EditClear = 4, EditUndo = 5 };
void ClipboardFunctions(long action, QWidget* target);
void EditPerform(long action, QWidget* target);

// Saves the selection's formatting of a rich text box, and applies the saved
// formatting (never its protection) to a selection.
void RecordRTFState(const ui::RichTextBox& box);
void ResetRTFState(ui::RichTextBox& box);
void ReleaseTextStyleState();
const clsTextStyle* SavedTextStyle();

// The screen uses large system fonts: 12 twips to the pixel.
bool IsLargeFonts();
bool IsLargeFonts(double twipsPerPixel);

} // namespace modDeclarations
