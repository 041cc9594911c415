/*
 * Lets the user choose a kind of data and which of its fields to export, then starts the export.
 * Picking a data type fills the left list with captions from the field table, and the move buttons
 * and double-clicks shift captions between that list and the list of included fields. DataTypes
 * refers to FieldTable by row number, so the two must be changed together. The form keeps its own
 * copy of the field table, filled on load and emptied on cancel or unload; without it no fields
 * can be listed.
 */
#include "exchange/frmImportExport.h"

#include "core/Globals.h"
#include "core/modDeclarationsForms.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/clsIO.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// Serves both as the name shown in the type list and as the value cboDataType_Click compares with,
// so the two can't drift apart.
const QString kDailyDiary = QStringLiteral("Daily Diary");
const QString kFreeFormDiary = QStringLiteral("Free-form Diary");

QLabel* label(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* created = new QLabel(caption, parent);
    // Wide enough for its caption in the screen's font, which may be wider
    // than the one the positions were made for.
    created->setGeometry(ui::twips(left), ui::twipsY(top),
                         std::max(ui::twips(width), created->sizeHint().width()),
                         std::max(ui::twipsY(height), created->sizeHint().height()));
    return created;
}

template <class T>
void place(T* widget, int left, int top, int width, int height)
{
    // Positions are in twips and relative to the widget's parent, so controls in the group box are
    // measured from the box and not from the window.
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

} // namespace

// The order of these four pairs of caption and pattern is the numbering that FormatOfFilter
// decodes, starting from 1. A pair added or moved here needs the same change there.
const QString frmImportExport::kExportFilter =
    QStringLiteral("Quillory Export Format (*.QLX)|*.QLX|Microsoft Access (*.MDB)|*.MDB|Comma Separated Values "
                   "(*.CSV)|*.CSV|Extensible Markup Language (*.XML)|*.XML");

// The order of the rows matters, because DataTypes picks them by position. Row 0 is an empty
// filler that lets the fields count from 1 to 32. A row inserted in the middle shifts the ranges
// of all the types after it. Diary rows name a column without a table, since the diary is chosen
// separately.
std::vector<frmImportExport::FieldRow> frmImportExport::FieldTable()
{
    return {
        {QString(), QString(), TextKind::Plain},
        {QStringLiteral("Biography - Entry"), QStringLiteral("Biography.Entry"), TextKind::Rich},
        {QStringLiteral("Contacts  - Full Name"), QStringLiteral("Contacts.FullName"), TextKind::Plain},
        {QStringLiteral("Contacts - Address"), QStringLiteral("Contacts.Address"), TextKind::Plain},
        {QStringLiteral("Contacts - Home Phone"), QStringLiteral("Contacts.PhoneHome"), TextKind::Plain},
        {QStringLiteral("Contacts - Business Phone"), QStringLiteral("Contacts.PhoneBusiness"), TextKind::Plain},
        {QStringLiteral("Contacts - Fax Number"), QStringLiteral("Contacts.Fax"), TextKind::Plain},
        {QStringLiteral("Contacts - Nickname"), QStringLiteral("Contacts.NickName"), TextKind::Plain},
        {QStringLiteral("Contacts - Birthday"), QStringLiteral("Contacts.Birthday"), TextKind::Plain},
        {QStringLiteral("Contacts - Anniversary"), QStringLiteral("Contacts.Anniversary"), TextKind::Plain},
        {QStringLiteral("Contacts - Notes"), QStringLiteral("Contacts.Description"), TextKind::Rich},
        {QStringLiteral("Contacts - Mobile Phone"), QStringLiteral("Contacts.PhoneMobile"), TextKind::Plain},
        {QStringLiteral("Contacts - Personal Website"), QStringLiteral("Contacts.Website"), TextKind::Plain},
        {QStringLiteral("Contacts - E-Mail 1"), QStringLiteral("Contacts.EMail1"), TextKind::Plain},
        {QStringLiteral("Contacts - E-Mail 2"), QStringLiteral("Contacts.EMail2"), TextKind::Plain},
        {QStringLiteral("Contacts - E-Mail 3"), QStringLiteral("Contacts.EMail3"), TextKind::Plain},
        {QStringLiteral("Goal Manager - Goal Name"), QStringLiteral("Goal_Manager.GoalName"), TextKind::Plain},
        {QStringLiteral("Goal Manager - Description"), QStringLiteral("Goal_Manager.Description"), TextKind::Plain},
        {QStringLiteral("Goal Manager - Due Date"), QStringLiteral("Goal_Manager.DateDue"), TextKind::Plain},
        {QStringLiteral("Tallyforge - Item Name"), QStringLiteral("Lists.Caption"), TextKind::Plain},
        {QStringLiteral("Tallyforge - Item Entry"), QStringLiteral("Lists.Entry"), TextKind::Rich},
        {QStringLiteral("Hoardbox - Item Name"), QStringLiteral("HBox.Caption"), TextKind::Plain},
        {QStringLiteral("Hoardbox - Entry"), QStringLiteral("HBox.Info"), TextKind::Plain},
        {QStringLiteral("Sticky Notes - Entry"), QStringLiteral("Notes.NoteEntry"), TextKind::Rich},
        {QStringLiteral("Templates - Entry"), QStringLiteral("Templates.TemplateEntry"), TextKind::Rich},
        {QStringLiteral("Scrapbook - Entry"), QStringLiteral("Scrapbook.ScrapEntry"), TextKind::Rich},
        {QStringLiteral("User Defined Strings - Entry"), QStringLiteral("User_Defined_Strings.UserString"), TextKind::Plain},
        {QStringLiteral("Public Diary - Entry"), QStringLiteral("Public_Diary.DiaryEntry"), TextKind::Rich},
        {QStringLiteral("Daily Diary - Date"), QStringLiteral("DateVal"), TextKind::Plain},
        {QStringLiteral("Daily Diary - Keywords"), QStringLiteral("Caption"), TextKind::Plain},
        {QStringLiteral("Daily Diary - Entry"), QStringLiteral("DiaryEntry"), TextKind::Rich},
        {QStringLiteral("Free Form Diary - Entry Name"), QStringLiteral("NodeText"), TextKind::Plain},
        {QStringLiteral("Free Form Diary - Entry"), QStringLiteral("DiaryEntry"), TextKind::Rich},
    };
}

// Each entry gives the name shown, the table, and the first and last row in FieldTable, both
// included: Goals has rows 16 to 18, its name, description and due date. An empty table marks a
// diary type. The position in this list is also the index in the type box, so it must not be
// sorted separately.
const std::vector<frmImportExport::DataType>& frmImportExport::DataTypes()
{
    static const std::vector<DataType> types = {
        {QStringLiteral("Biography"), QStringLiteral("Biography"), 1, 1, true},
        {QStringLiteral("Contacts"), QStringLiteral("Contacts"), 2, 15, true},
        {QStringLiteral("Goals"), QStringLiteral("Goal_Manager"), 16, 18, true},
        {QStringLiteral("Tallyforge"), QStringLiteral("Lists"), 19, 20, true},
        {QStringLiteral("Hoardbox"), QStringLiteral("HBox"), 21, 22, true},
        {QStringLiteral("Sticky Notes"), QStringLiteral("Notes"), 23, 23, true},
        {QStringLiteral("Templates"), QStringLiteral("Templates"), 24, 24, true},
        {QStringLiteral("Scrapbook"), QStringLiteral("Scrapbook"), 25, 25, true},
        {QStringLiteral("User Defined Strings"), QStringLiteral("User_Defined_Strings"), 26, 26, true},
        {QStringLiteral("Public Diary"), QStringLiteral("Public_Diary"), 27, 27, true},
        {kDailyDiary, QString(), 28, 30, false},
        {kFreeFormDiary, QString(), 31, 32, false},
    };
    return types;
}

long frmImportExport::FormatOfFilter(int filterIndex)
{
    // Filter numbers start at 1; 0 is returned for a number that has no format.
    switch (filterIndex) {
    case 1: return clsIO::ioQlx;
    case 2: return clsIO::ioAccess;
    case 3: return clsIO::ioCommaSeparated;
    case 4: return clsIO::ioXml;
    default: return 0;
    }
}

frmImportExport::frmImportExport() : ui::Form(QStringLiteral("frmImportExport"))
{
    setWindowTitle(QStringLiteral("Export"));
    resize(ui::twips(6975), ui::twipsY(3735));

    fraExport = new QGroupBox(QStringLiteral("Choose Fields to Export:"), this);
    place(fraExport, 120, 120, 6735, 2895);
    lblCaptions[0] = label(fraExport, QStringLiteral("Data Type:"), 240, 360, 795, 195);
    cboDataType = new QComboBox(fraExport);
    place(cboDataType, 1200, 300, 1935, 315);
    lblDiary = label(fraExport, QStringLiteral("Diary:"), 3600, 360, 405, 195);
    // The diary label and box stay hidden until a diary type is picked.
    lblDiary->hide();
    cboDiary = new QComboBox(fraExport);
    place(cboDiary, 4200, 300, 2295, 315);
    cboDiary->hide();
    lblCaptions[1] = label(fraExport, QStringLiteral("Available Fields:"), 240, 840, 1140, 195);
    lblCaptions[2] = label(fraExport, QStringLiteral("Include in Export:"), 3630, 840, 1230, 195);
    const int listLefts[2] = {240, 3630};
    // List 0 holds the available fields and list 1 the included ones; the same numbers are passed
    // as `from` to the move methods. A double-click moves everything selected in its list.
    for (int i = 0; i < 2; ++i) {
        lstFields[i] = new QListWidget(fraExport);
        lstFields[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        place(lstFields[i], listLefts[i], 1080, 2895, 1620);
        connect(lstFields[i], &QListWidget::itemDoubleClicked, this, [this, i] { MoveSelected(i); });
    }
    // The button order is the case order in cmdMove_Click: all to the right, selected to the
    // right, selected to the left, all to the left.
    const QString moves[4] = {QStringLiteral(">>"), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<<")};
    const int moveTops[4] = {1150, 1510, 1870, 2230};
    for (int i = 0; i < 4; ++i) {
        cmdMove[i] = new QPushButton(moves[i], fraExport);
        place(cmdMove[i], 3240, moveTops[i], 300, 275);
        connect(cmdMove[i], &QPushButton::clicked, this, [this, i] { cmdMove_Click(i); });
    }
    const QString actions[2] = {QStringLiteral("&OK"), QStringLiteral("&Cancel")};
    const int actionLefts[2] = {4560, 5760};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(actions[i], this);
        place(cmdAction[i], actionLefts[i], 3240, 1095, 375);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    for (const DataType& type : DataTypes()) cboDataType->addItem(type.name);
    // A combo box selects its first entry by itself when it is filled. Clearing that makes the
    // form open without a type, in keeping with the empty field lists.
    cboDataType->setCurrentIndex(-1);
    // The activated signal comes from the user's choice only, so the filling above does not run
    // the handler. It also comes when the same type is picked again, which sets the field lists
    // back to their start.
    connect(cboDataType, &QComboBox::activated, this, [this] { cboDataType_Click(); });
}

void frmImportExport::Form_Load()
{
    // Must be filled before a type is picked, as cboDataType_Click takes the captions from it.
    mvFieldTable = FieldTable();
    modDeclarations::CenterForm(this);
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmImportExport::Form_Unload(bool&) { mvFieldTable.clear(); }

void frmImportExport::cboDataType_Click()
{
    // Both lists are emptied, so the included fields belong to one data type at a time and an
    // earlier choice is lost on a change of type.
    lstFields[0]->clear();
    lstFields[1]->clear();
    const int chosen = cboDataType->currentIndex();
    // No selection gives -1, which has to be turned away before it is cast to an unsigned index.
    if (chosen < 0 || chosen >= static_cast<int>(DataTypes().size())) return;
    const DataType& type = DataTypes()[static_cast<size_t>(chosen)];
    // Other types hide the diary box but leave its entries in place; they are refreshed when a
    // diary type is next picked.
    const bool diary = type.table.isEmpty();
    if (diary) FillDiaryList(type.name == kDailyDiary);
    lblDiary->setVisible(diary);
    cboDiary->setVisible(diary);
    // Contacts, for example, adds rows 2 to 15, which is 14 captions. The size test keeps an
    // emptied field table from being read past its end.
    for (int row = type.firstRow; row <= type.lastRow; ++row)
        if (row < static_cast<int>(mvFieldTable.size())) lstFields[0]->addItem(mvFieldTable[row].caption);
}

void frmImportExport::FillDiaryList(bool daily)
{
    // Cleared before the early returns, so names of the other diary type don't stay when there is
    // no manager or no list of names.
    cboDiary->clear();
    if (!gDiaryMgr) return;
    const std::optional<QStringList> names = gDiaryMgr->EnumerateDiariesByType(daily);
    if (!names) return;
    // Entry 0 of the list is empty; the names follow it.
    for (qsizetype i = 1; i < names->size(); ++i) cboDiary->addItem(names->at(i));
    if (cboDiary->count() > 0) cboDiary->setCurrentIndex(0);
}

void frmImportExport::MoveSelected(int from)
{
    QListWidget* source = lstFields[from];
    // With two lists, 1 - from is the other one.
    QListWidget* target = lstFields[1 - from];
    // From the last item to the first: the moved items arrive in reverse.
    for (int i = source->count() - 1; i >= 0; --i) {
        // Going down keeps the indexes still to be visited valid when an item is taken out. With
        // rows 1 and 3 selected, row 3 moves first and the target receives it ahead of row 1.
        if (!source->item(i)->isSelected()) continue;
        target->addItem(source->item(i)->text());
        // takeItem hands the item over to the caller, so it has to be deleted here; its text has
        // been added to the target by then.
        delete source->takeItem(i);
    }
}

void frmImportExport::MoveAll(int from)
{
    QListWidget* source = lstFields[from];
    // Captions are appended in their present order, unlike in MoveSelected, and the source is
    // emptied only after all of them have been added.
    for (int i = 0; i < source->count(); ++i) lstFields[1 - from]->addItem(source->item(i)->text());
    source->clear();
}

void frmImportExport::cmdMove_Click(int index)
{
    switch (index) {
    case 0: MoveAll(0); break;
    case 1: MoveSelected(0); break;
    case 2: MoveSelected(1); break;
    case 3: MoveAll(1); break;
    default: break;
    }
}

void frmImportExport::cmdAction_Click(int index)
{
    if (index == 0) {
        // The form is out of the way while the export runs. Hiding does not clear the lists, which
        // is why the choices are still there when it is shown again.
        Hide();
        DoExport();
        // Back with the same choices, to export again or cancel.
        Show(ui::vbModal);
    } else {
        // Any index other than 0 lands here, which in practice is Cancel. Form_Unload clears the
        // table as well, and clearing it twice has no further effect.
        mvFieldTable.clear();
        Unload();
    }
}
