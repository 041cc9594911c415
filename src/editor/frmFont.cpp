/*
 * Fills a self-sorting list with font names when the form loads, then copies the rows in sorted
 * order into the shared modFonts::gFontList.
 */
#include "editor/frmFont.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "editor/modFonts.h"

#include <QListWidget>

frmFont::frmFont() : ui::Form(QStringLiteral("frmFont"))
{
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSortingEnabled(true);
}

void frmFont::Form_Load()
{
    const auto logSilently = [](const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmFont.Form_Load"), QString(), true);
    };
    try {
        modFonts::FillListWithFonts(*List1);
    } catch (const std::exception& e) {
        logSilently(e);
    }
    // Runs even when the filling failed, so whatever rows List1 holds by then, possibly none,
    // replace the shared list.
    try {
        QStringList names;
        names.reserve(List1->count());
        for (int i = 0; i < List1->count(); ++i) {
            List1->setCurrentRow(i);
            names << List1->currentItem()->text();
        }
        modFonts::gFontList = names;
    } catch (const std::exception& e) {
        logSilently(e);
    }
}
