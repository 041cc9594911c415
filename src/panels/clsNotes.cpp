#include "panels/clsNotes.h"

#include "core/modDeclarationsText.h"
#include "panels/ListPanel.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"

namespace {

QString shortDateOf(const db::Recordset& rows, const QString& field)
{
    const db::Value value = rows.Fields(field);
    return value.isNull() ? QString() : os::shortDate(value.toDateTime().date());
}


// The notes panel's own tools. New, properties and the export are the
// notes' own dialogs, not wired here yet: their tools do nothing.
class NotesListPanel : public ListPanel {
public:
    NotesListPanel() : ListPanel(clsNotes::ListDescription()) {}

protected:
    bool OwnTool(const QString& key) override
    {
        if (key == QLatin1String("MNUDELETE")) {
            DoDelete();
            return true;
        }
        return key == QLatin1String("MNUNEW") || key == QLatin1String("MNUPROPERTIES") ||
               key == QLatin1String("MNUOUTLOOK");
    }
};

} // namespace

clsNotes::clsNotes() = default;
clsNotes::~clsNotes() = default;

void clsNotes::MyInitialize()
{
    if (!panel_) panel_ = std::make_unique<NotesListPanel>();
    panel_->Attach(lvwNotes, abNotes);
    panel_->MyInitialize();
}

void clsNotes::GetData()
{
    if (panel_) panel_->GetData();
}

bool clsNotes::DataPresent() const { return panel_ && panel_->DataPresent(); }

void clsNotes::NavigateTo(long itemID)
{
    if (panel_) panel_->NavigateTo(itemID);
}

void clsNotes::DoDelete()
{
    if (panel_) panel_->DoDelete();
}

void clsNotes::PasteNewItems(const QStringList& keys)
{
    if (panel_) panel_->PasteNewItems(keys);
}

void clsNotes::RecycleBinActivity(bool value)
{
    recycleBinActivity_ = value;
    if (panel_) panel_->RecycleBinActivity(value);
}

ListPanelDescription clsNotes::ListDescription()
{
    ListPanelDescription d;
    d.className = QStringLiteral("clsNotes");
    d.table = QStringLiteral("NOTES");
    d.keyColumn = QStringLiteral("ID");
    d.barName = QStringLiteral("abNotes");
    d.functionCode = 10;
    d.layoutFile = QStringLiteral("notes.tb");
    d.columns = {
        {QStringLiteral("Note Text"), 0.63, ui::lvwColumnLeft,
         [](const db::Recordset& r) {
             return modDeclarations::LineBreaksToBlanks(r.Fields(QStringLiteral("Caption")).asText().left(25));
         }},
        {QStringLiteral("Date Created"), 0.14, ui::lvwColumnRight,
         [](const db::Recordset& r) { return shortDateOf(r, QStringLiteral("DateCreated")); }},
        {QStringLiteral("Date Updated"), 0.14, ui::lvwColumnRight,
         [](const db::Recordset& r) { return shortDateOf(r, QStringLiteral("DateUpdated")); }},
    };
    d.icon = QStringLiteral("note");
    d.selectedText = [](const db::Recordset& r) {
        return modDeclarations::StripRTF(r.Fields(QStringLiteral("NoteEntry")).asText());
    };
    d.printHeadings = {QStringLiteral("Date Created"), QStringLiteral("Date Updated"), QStringLiteral("Note")};
    d.printFields = {QStringLiteral("DateCreated"), QStringLiteral("DateUpdated"), QStringLiteral("NoteEntry")};
    d.pasteColumns = {QStringLiteral("UserID"),    QStringLiteral("NoteEntry"), QStringLiteral("DateCreated"),
                      QStringLiteral("BackColor"), QStringLiteral("Caption"),   QStringLiteral("DateUpdated")};
    d.saveAsType = 6;
    return d;
}
