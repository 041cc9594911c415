// The contact editor's custom-fields page: the list of items, its bar, and
// adding, editing and deleting items through the item dialog.
#include "panels/frmContact.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsToolbars.h"
#include "mainwindow/frmContainer.h"
#include "panels/ContactCustomFields.h"
#include "panels/frmNewCustom.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/VbInput.h"

#include <algorithm>

namespace {

// This key names the picture in both image lists. LoadCustomFields passes it twice when it adds an
// item, once for the large and once for the small icon, so ConnectCustom must register it in both
// lists.
const QString kCustomIcon = QStringLiteral("custom_pic");
// The column widths are fractions of this number: 0.35 gives 2021.25 and 0.62 gives 3580.5,
// together 97 percent, which leaves 173.25 over.
constexpr double kPageWidth = 5775;

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// Callers wrap one statement or a small group in each call, so that a failing step is logged under
// the method's name and the steps after it still run.
void logged(const char* source, const std::function<void()>& statement)
{
    ErrorSteps::Logged(source, statement, 999);
}

} // namespace

// Fills the image lists before handing them to the list view, then routes the signals of the bar
// and the list to the handlers below. The small list serves the column headers as well, which is
// why the two sort pictures are added there and not to the large list.
void frmContact::ConnectCustom()
{
    imglstBig_->Add(kCustomIcon, ui::barIcon(QStringLiteral("text-x-generic"), QStringLiteral("Custom")));
    imglstSmall_->Add(kCustomIcon, ui::barIcon(QStringLiteral("text-x-generic"), QStringLiteral("Custom")));
    imglstSmall_->Add(QStringLiteral("sort_a"), ui::barIcon(QStringLiteral("view-sort-ascending"), QStringLiteral("A")));
    imglstSmall_->Add(QStringLiteral("sort_d"), ui::barIcon(QStringLiteral("view-sort-descending"), QStringLiteral("D")));
    lvwCustom->SetIcons(imglstBig_.get());
    lvwCustom->SetSmallIcons(imglstSmall_.get());
    lvwCustom->SetColumnHeaderIcons(imglstSmall_.get());

    connect(abCustomFields, &ui::CommandBar::Click, this,
            [this](ui::CommandBarTool* tool, int) { abCustomFields_Click(tool); });
    connect(abCustomFields, &ui::CommandBar::ResetRequested, this, [this](const QString&) { abCustomFields_Reset(); });
    // Sorting and latching are separate quiet steps, so a sort that fails does not keep the latch
    // from happening.
    connect(lvwCustom, &ui::ListView::ColumnClick, this, [this](ui::ColumnHeader* column) {
        ErrorSteps::Quietly([&] {
            if (column) modDeclarations::SortListView(*lvwCustom, *column);
        });
        ErrorSteps::Quietly([] { LatchFreshen(); });
    });
    // The clicked index is stored before the handler runs. MouseDown has set it to -1, so after a
    // press on an item it holds that item's number, and after a press that raises no ItemClick it
    // stays -1. MouseUp and DblClick decide by it.
    connect(lvwCustom, &ui::ListView::ItemClick, this, [this](ui::ListItem* item) {
        if (item) clickedCustom_ = item->Index();
        lvwCustom_ItemClick();
    });
    connect(lvwCustom, &ui::ListView::KeyUp, this, [this](int keyCode, int shift) { lvwCustom_KeyUp(keyCode, shift); });
    connect(lvwCustom, &ui::ListView::MouseDown, this, [this](int, int, double, double) { lvwCustom_MouseDown(); });
    connect(lvwCustom, &ui::ListView::MouseMove, this,
            [](int, int, double, double) { ErrorSteps::Quietly([] { LatchFreshen(); }); });
    connect(lvwCustom, &ui::ListView::MouseUp, this, [this](int, int, double, double) { lvwCustom_MouseUp(); });
    connect(lvwCustom, &ui::ListView::DblClick, this, [this] { lvwCustom_DblClick(); });
}

// Turns the stored text into list items, the caption as the item's text and the definition as its
// first subitem. Without append the list is emptied first; with it the existing items stay, which
// is how new and edited items come in. Each field is added in its own logged step, so one that
// fails does not stop the others.
void frmContact::LoadCustomFields(const QString& text, bool append)
{
    const char* source = "frmContact.LoadCustomFields";
    if (!append) logged(source, [this] { lvwCustom->ListItems().Clear(); });
    for (const ContactCustomFields::CustomField& field : ContactCustomFields::LoadCustomFields(text))
        logged(source, [&] {
            ui::ListItem* item = lvwCustom->ListItems().Add(0, QString(), field.Caption, kCustomIcon, kCustomIcon);
            item->SetSubItems(1, field.Definition);
        });
    // The count covers the whole list and not just the fields added now, so appending nothing to a
    // filled list leaves Delete and Properties enabled.
    CanEditCustom(lvwCustom->ListItems().Count() > 0);
}

// The counterpart of LoadCustomFields: reads the items back in their current list order, counting
// from 1, and has ContactCustomFields join them into one text. UpdateEdit and SaveToCollection
// store that text, and ShownFields compares it.
QString frmContact::GetCustomFields() const
{
    std::vector<ContactCustomFields::CustomField> fields;
    logged("frmContact.GetCustomFields", [&] {
        const ui::ListItems& items = lvwCustom->ListItems();
        for (int i = 1; i <= items.Count(); ++i) fields.push_back({items.Item(i)->Text(), items.Item(i)->SubItems(1)});
    });
    return ContactCustomFields::GetCustomFields(fields);
}

// The order of the two headers matters: the item's text appears under the first column and
// SubItems(1) under the second, which is how LoadCustomFields fills them.
void frmContact::SetupListView()
{
    const char* source = "frmContact.SetupListView";
    logged(source, [this] {
        lvwCustom->ColumnHeaders().Add(QStringLiteral("Caption"), 0.35 * kPageWidth);
        lvwCustom->ColumnHeaders().Add(QStringLiteral("Definition"), 0.62 * kPageWidth);
    });
    logged(source, [this] { lvwCustom->SetView(ui::lvwReport); });
    logged(source, [this] { lvwCustom->SetSorted(true); });
    logged(source, [this] { lvwCustom->SetMultiSelect(true); });
    logged(source, [this] { lvwCustom->SetFullRowSelect(true); });
    logged(source, [this] { lvwCustom->SetAllowColumnReorder(true); });
    // Without user options loaded, hot tracking is simply off.
    logged(source, [this] { lvwCustom->SetHotTracking(gUserOptions && gUserOptions->HotTracking()); });
    logged(source, [this] { lvwCustom->SetArrange(ui::lvwAutoTop); });
}

// Brings the list into the view whose tool is checked on the bar. Report view is used when none of
// the four view tools is checked.
void frmContact::SetupViews()
{
    logged("frmContact.SetupViews", [this] {
        // The position in this array is the view number passed to ChangeListView, so the order
        // must follow the list view's own constants. With mnuList checked, the position found is
        // 2, which is lvwList.
        static const char* const kViews[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"};
        int view = ui::lvwReport;
        for (int i = 1; i <= abCustomFields->ToolCount(); ++i) {
            const ui::CommandBarTool* tool = abCustomFields->Tool(i);
            if (!tool->Checked()) continue;
            const auto found = std::find_if(std::begin(kViews), std::end(kViews), [tool](const char* name) {
                return tool->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            });
            // A checked tool that is not one of the four views is passed over and the search goes
            // on; the first checked view tool wins.
            if (found == std::end(kViews)) continue;
            view = static_cast<int>(found - std::begin(kViews));
            break;
        }
        modDeclarations::ChangeListView(*abCustomFields, view, *lvwCustom);
    });
}

void frmContact::CanEditCustom(bool enabled)
{
    // Each tool has its own quiet step, so a bar lacking one of them still gets the other one set.
    for (const char* name : {"mnuDelete", "mnuProperties"})
        ErrorSteps::Quietly([&] { abCustomFields->Tool(QString::fromLatin1(name))->SetEnabled(enabled); });
}

// Called after the item dialog's modal Show returns, for both of the form's bars and not just the
// custom-fields one.
void frmContact::ResetContactBarHooks()
{
    for (ui::CommandBar* bar : {abContactsEdit, abCustomFields})
        ErrorSteps::Quietly([bar] { bar->ResetHooks(); });
}

// Show blocks until the dialog is closed, so the results are read after it. Empty results mean
// nothing was entered: the list and changed_ then stay as they are.
void frmContact::DoNewCustom()
{
    ErrorSteps::Quietly([this] {
        frmNewCustom& dialog = ui::defaultInstance<frmNewCustom>();
        dialog.SetMode(1);
        dialog.Show(ui::vbModal);
        ResetContactBarHooks();
        const QString results = dialog.Results();
        if (results.isEmpty()) return;
        LoadCustomFields(results, true);
        changed_ = true;
    });
}

// Editing replaces the item: the old one is removed and the dialog's result is appended as a new
// one. The current item is fetched before the dialog opens and must not be used once it has been
// removed.
void frmContact::DoEditCustom()
{
    const char* source = "frmContact.DoEditCustom";
    ui::ListItem* current = lvwCustom->SelectedItem();
    // Nothing to edit without a current item.
    if (!current) return;
    frmNewCustom* dialog = nullptr;
    logged(source, [&] {
        dialog = &ui::defaultInstance<frmNewCustom>();
        dialog->SetMode(2);
        dialog->SetEditFields(current->Text(), current->SubItems(1));
    });
    // The pointer is still null when the dialog could not be obtained in the step above.
    if (!dialog) return;
    logged(source, [&] {
        dialog->Show(ui::vbModal);
        ResetContactBarHooks();
    });
    logged(source, [&] {
        const QString results = dialog->Results();
        // With no results the old item stays in the list, because the removal comes after this
        // check.
        if (results.isEmpty()) return;
        lvwCustom->ListItems().Remove(current->Index());
        LoadCustomFields(results, true);
        changed_ = true;
    });
}

void frmContact::DoDeleteCustom()
{
    const char* source = "frmContact.DoDeleteCustom";
    logged(source, [this] {
        if (!modDeclarations::AnyItemSelected(*lvwCustom)) return;
        if (modDeclarations::ConfirmDelete() != ui::vbYes) return;
        ui::ListItems& items = lvwCustom->ListItems();
        // Runs from the last item to the first because a removal moves the later items down. With
        // items 2 and 3 of three selected, a forward loop would remove 2, find the old 3 now at
        // position 2, and miss it.
        for (int i = items.Count(); i >= 1; --i)
            if (items.Item(i)->Selected()) items.Remove(i);
        changed_ = true;
    });
    // Stands outside the logged step, so it is reached after a refused confirmation too; it
    // changes the bar just when the list is empty.
    if (lvwCustom->ListItems().Count() == 0) CanEditCustom(false);
}

// Runs the command named by the tool. The names are compared exactly, case included, and a name
// without a branch is shown in a message box.
void frmContact::abCustomFields_Click(ui::CommandBarTool* tool)
{
    if (!tool) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    logged("frmContact.abCustomFields_Click", [&] {
        const QString name = tool->Name();
        if (name == QLatin1String("mnuNew")) DoNewCustom();
        else if (name == QLatin1String("mnuDelete")) DoDeleteCustom();
        else if (name == QLatin1String("mnuProperties")) DoEditCustom();
        else if (name == QLatin1String("mnuLargeIcons"))
            modDeclarations::ChangeListView(*abCustomFields, ui::lvwIcon, *lvwCustom);
        else if (name == QLatin1String("mnuSmallIcons"))
            modDeclarations::ChangeListView(*abCustomFields, ui::lvwSmallIcon, *lvwCustom);
        else if (name == QLatin1String("mnuList"))
            modDeclarations::ChangeListView(*abCustomFields, ui::lvwList, *lvwCustom);
        else if (name == QLatin1String("mnuDetails"))
            modDeclarations::ChangeListView(*abCustomFields, ui::lvwReport, *lvwCustom);
        else ui::MsgBox(QStringLiteral("Else: ") + name);
    });
    // The pointer is restored outside the logged step, so a command that fails inside it does not
    // leave the hourglass on.
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContact::abCustomFields_Reset()
{
    ErrorSteps::Quietly([this] { modDeclarations::OpenToolbarFile(*abCustomFields, QStringLiteral("ccustom.tb")); });
}

void frmContact::lvwCustom_ItemClick()
{
    const char* source = "frmContact.lvwCustom_ItemClick";
    logged(source, [] { LatchFreshen(); });
    logged(source, [this] {
        // DoEditCustom works on one current item, so Properties is turned off for a multiple
        // selection. Delete handles several items and is left as it was.
        if (modDeclarations::MultipleItemsSelected(*lvwCustom)) {
            abCustomFields->Tool(QStringLiteral("mnuProperties"))->SetEnabled(false);
            return;
        }
        const bool any = modDeclarations::AnyItemSelected(*lvwCustom);
        abCustomFields->Tool(QStringLiteral("mnuDelete"))->SetEnabled(any);
        abCustomFields->Tool(QStringLiteral("mnuProperties"))->SetEnabled(any);
    });
}

// The Delete key does the same as the bar's Delete tool, confirmation included; other keys just
// latch.
void frmContact::lvwCustom_KeyUp(int keyCode, int)
{
    ErrorSteps::Quietly([] { LatchFreshen(); });
    if (keyCode == ui::vbKeyDelete && modDeclarations::AnyItemSelected(*lvwCustom)) DoDeleteCustom();
}

void frmContact::lvwCustom_MouseDown() { clickedCustom_ = -1; }

void frmContact::lvwCustom_MouseUp()
{
    ErrorSteps::Quietly([] { LatchFreshen(); });
    ErrorSteps::Quietly([this] {
        // After a press that hit no item, Properties is enabled as long as the list holds
        // something. DoEditCustom checks for a current item itself.
        if (clickedCustom_ == -1 && lvwCustom->ListItems().Count() > 0)
            abCustomFields->Tool(QStringLiteral("mnuProperties"))->SetEnabled(true);
    });
}

// A double click on an item edits it; one on the empty part of the list, where clickedCustom_ is
// still -1, starts a new item.
void frmContact::lvwCustom_DblClick()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    if (clickedCustom_ != -1) DoEditCustom();
    else DoNewCustom();
    ui::setScreenPointer(ui::Pointer::Default);
}
