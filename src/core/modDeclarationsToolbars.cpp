/*
 * Restores tool-bar layouts by copying the shipped default files over the account's own. One
 * function does this for a single bar and loads the result at once; the other does it for the
 * whole set and leaves the loading to the next start. Both use the same copy step, which throws on
 * failure, and log what it throws.
 */
#include "core/modDeclarationsToolbars.h"

#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QDir>
#include <QFile>

namespace modDeclarations {

namespace {

QString defaultFolder() { return programFolder() + QStringLiteral("/Bin/Default/"); }

// The source is checked before the target is removed, so a missing default does not cost the
// account its file. The removal is needed because QFile::copy refuses to overwrite.
void copyReplacing(const QString& source, const QString& target)
{
    if (!QFile::exists(source)) throw NumberedError(53, QStringLiteral("File not found: ") + source);
    QFile::remove(target);
    if (!QFile::copy(source, target)) throw NumberedError(75, QStringLiteral("Path/File access error: ") + target);
}

} // namespace

void OpenToolbarFile(ui::CommandBar& bar, const QString& fileName)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        // The file name is appended directly, so ToolbarPath() has to end with a separator.
        const QString account = gUserOptions->ToolbarPath() + fileName;
        copyReplacing(defaultFolder() + fileName, account);
        bar.LoadLayout(account, QString());
        bar.RecalcLayout();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("modDeclarations.OpenToolbarFile"), fileName, true);
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void RecreateToolbarFiles()
{
    const QString target = programFolder() + QStringLiteral("/Bin/") + QString::number(gUserOptions->UserID());
    const QStringList files = QDir(defaultFolder()).entryList({QStringLiteral("*.tb")}, QDir::Files);
    for (const QString& name : files) {
        // The try is inside the loop so that one file that cannot be copied does not stop the
        // rest.
        try {
            copyReplacing(defaultFolder() + name, target + QLatin1Char('/') + name);
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("modDeclarations.RecreateToolbarFiles"), QString(), true);
        }
    }
    ui::MsgBox(QStringLiteral("The new toolbar layouts will take effect the next time you start Quillory. Any Changes "
                              "you make to toolbars in this session will be overwritten."),
               ui::vbInformation | ui::vbOKOnly, QStringLiteral("Toolbars Restored!"));
    gFlags.ToolbarsRestored = true;
}

} // namespace modDeclarations
