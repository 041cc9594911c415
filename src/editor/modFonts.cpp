#include "editor/modFonts.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "editor/frmFont.h"

#include <QFontDatabase>
#include <QListWidget>

namespace modFonts {

std::optional<QStringList> gFontList;

namespace {

// A list item that sorts by its text without regard to case, so that a
// sorting list box keeps "arial" next to "Arial".
class CaseBlindItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

long EnumFontFamProc(const QString& faceName, QListWidget* list)
{
    try {
        if (list) list->addItem(new CaseBlindItem(faceName.section(QChar(0), 0, 0)));
    } catch (...) {
        // The enumeration goes on.
    }
    return 1;
}

void FillListWithFonts(QListWidget& list)
{
    try {
        list.clear();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("modFonts.FillListWithFonts"), QString(), true);
    }
    try {
        // One name per family; none is left out, the list's sorting orders them.
        for (const QString& family : QFontDatabase::families()) EnumFontFamProc(family, &list);
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("modFonts.FillListWithFonts"), QString(), true);
    }
}

void ClearFontList()
{
    try {
        gFontList = QStringList{QString()};
    } catch (...) {
        // Shutdown goes on.
    }
}

void EnsureFontList()
{
    if (gFontList) return;
    // Loading the hidden window builds the list; it is not needed afterwards.
    ui::defaultInstance<frmFont>().Unload();
}

} // namespace modFonts
