// The side bar: its groups and items, item clicks that open panels, dialogs,
// pages and programs, and drops of the current panel's selection onto items.
#include "core/Globals.h"

#include "core/ErrorSteps.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/frmImportExport.h"
#include "exchange/frmTemplates.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/VbInput.h"

#include <functional>
#include <optional>

namespace {

// Handlers pass their whole body in as one statement, so a return inside it leaves just that
// lambda. Code after the call, such as clearing a busy flag, still has its turn.
void step(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

void quietly(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

// Gives 0 when there is no conductor, a value that equals none of the function codes compared in
// the handlers below.
long currentFunction() { return gConductor ? gConductor->CurrentFunction() : 0; }

// The maker's site; the side bar's web items are pages of it.
const QString kSiteRoot = QStringLiteral("https://quillory.example");

// What a drop carries, taken from the panel in front.
struct DropData {
    // Kind decides which field below is filled: text for Text and RichText, items for Items,
    // contacts for Contacts. With None they all stay empty.
    enum class Kind { None, Text, RichText, Items, Contacts };
    Kind kind = Kind::None;
    QString text;
    QStringList items;
    std::vector<ContactText> contacts;

    // The data as it came, for a new item or a public entry.
    ClipboardItems Items() const
    {
        // Rich text is wrapped in RichTextClip so that the receiver can tell it from plain text,
        // although both are held in the same field. The default branch serves Text and also None,
        // which would give an empty string; the drop handler leaves before calling this for None.
        switch (kind) {
        case Kind::Items: return items;
        case Kind::Contacts: return contacts;
        case Kind::RichText: return RichTextClip{text};
        default: return text;
        }
    }
};

// Text is read from the drop itself, while list items and contacts are fetched from the panel's
// own commands. It therefore has to run while the source panel is still in front. A function code
// that matches no branch, such as 2 if it is not a text function, yields Kind::None.
DropData takeDropData(long function, const ui::SideBarDrop& drop)
{
    DropData data;
    // A side-bar item dragged within the bar carries no data.
    if (drop.HasItem()) return data;
    if (modDeclarations::IsTextFunction(function)) {
        // A drag may offer both forms at once, so rich text is tried first to keep the formatting;
        // plain text is the fallback.
        if (drop.HasRichText()) {
            data.kind = DropData::Kind::RichText;
            data.text = drop.RichText();
        } else if (drop.HasText()) {
            data.kind = DropData::Kind::Text;
            data.text = drop.Text();
        }
    } else if (function == 3 || function == 4 || function == 10) {
        // The command is a callback that may be unset. In that case kind stays None and the drop
        // counts as carrying nothing.
        if (const auto& items = modDeclarations::PanelCommandsOf(function).GetSelectedItemsArray) {
            data.kind = DropData::Kind::Items;
            data.items = items();
        }
    } else if (function == 11) {
        if (const auto& contacts = modDeclarations::PanelCommandsOf(11).GetContactsArray) {
            data.kind = DropData::Kind::Contacts;
            data.contacts = contacts();
        }
    }
    return data;
}

// True when what is dropped was dragged out of the panel in front: items of
// its own list, or text of its own editor. Only these are deleted by a drop
// on the recycle bin; text or items from anywhere else (another program,
// another panel, the side bar itself) leave the panel's selection alone.
bool draggedFromCurrentPanel(const frmContainer& main, long function, const ui::SideBarDrop& drop)
{
    if (drop.HasItem()) return false;
    if (modDeclarations::IsTextFunction(function)) {
        const ui::RichTextBox* box = modDeclarations::TextBoxOf(function);
        // The cast gives null when the source is missing or is no widget, and the test below then
        // answers false.
        const auto* source = qobject_cast<const QWidget*>(drop.source);
        // The drag may start in a child widget of the editor instead of the editor itself, so
        // descendants of the box count as the box.
        return box && source && (source == box || box->isAncestorOf(source));
    }
    // Function 2 has its list taken directly from the window; the other codes go through the
    // lookup, which may find no list.
    const ui::ListView* list = function == 2 ? main.lvwPublic : modDeclarations::ListViewOf(function);
    return list && list->IsOwnDrag(drop.data);
}

// Puts the dropped data into a rich text box at its selection.
void insertInto(ui::RichTextBox& target, const DropData& data)
{
    // Each branch replaces the target's current selection, or inserts at the caret when nothing is
    // selected. Protection is lifted before the insertions so that a protected stretch at that
    // spot does not hold the new text back.
    switch (data.kind) {
    case DropData::Kind::Items:
        target.SetSelProtected(false);
        // Nothing is put between the items: "a" and "b" go in as "ab" unless they bring their own
        // line breaks.
        target.SetSelText(data.items.join(QString()));
        break;
    case DropData::Kind::Contacts:
        // The formatting state is recorded once before the first contact and reset after each one,
        // so that formatting brought in by one description does not run on into the separator and
        // the next contact.
        modDeclarations::RecordRTFState(target);
        for (const ContactText& contact : data.contacts) {
            target.SetSelProtected(false);
            target.SetSelText(contact.Details);
            // The description is optional; without one, the details are followed directly by the
            // blank line.
            if (contact.Description) {
                target.SetSelProtected(false);
                target.SetSelRTF(*contact.Description);
            }
            modDeclarations::ResetRTFState(target);
            // The two line breaks follow each contact, the last one included, so text already
            // behind the insertion point starts after a blank line.
            target.SetSelText(QStringLiteral("\r\n\r\n"));
        }
        break;
    case DropData::Kind::RichText:
        target.SetSelProtected(false);
        target.SetSelRTF(data.text);
        break;
    case DropData::Kind::Text:
        target.SetSelProtected(false);
        target.SetSelText(data.text);
        break;
    case DropData::Kind::None: break;
    }
}

// The key is what the click and drop handlers compare after upper-casing it, so changing one here
// means changing it in both. The icon names an entry of the image list and may differ from the
// key, as with SCRAP and SCRAPPIX. The strings are read as Latin-1.
struct SideBarItem {
    const char* caption;
    const char* key;
    const char* icon;
};

} // namespace

// Fills the image list, then adds the groups with their items, and connects the handlers last.
void frmContainer::BuildSideBar()
{
    struct IconEntry {
        const char* key;
        const char* theme;
    };
    // BIN_FULL, PUBLIC and FREEFORM are loaded although no item added in this method uses them.
    const IconEntry icons[] = {
        {"DIARY", "x-office-calendar"},     {"EXPORT", "document-send"},
        {"HOARD_ENCRYPTION", "dialog-password"}, {"HELP", "help-browser"},
        {"EMAIL", "mail-message-new"},      {"WEB", "applications-internet"},
        {"SCRAPPIX", "image-x-generic"},    {"BIO", "user-info"},
        {"CONTACTS", "x-office-address-book"}, {"NOTES", "accessories-text-editor"},
        {"LISTS", "view-list"},             {"HBOX", "changes-prevent"},
        {"BIN_FULL", "user-trash-full"},    {"BIN_EMPTY", "user-trash"},
        {"PUBLIC", "system-users"},         {"FREEFORM", "folder"},
        {"GOALS", "emblem-important"},      {"TEMPLATES", "x-office-document-template"}};
    for (const IconEntry& icon : icons)
        imglstQuickBar.Add(QString::fromLatin1(icon.key),
                           ui::barIcon(QString::fromLatin1(icon.theme), QString::fromLatin1(icon.key)));
    lstOutlookBar->SetImageList(&imglstQuickBar);

    // AddGroup returns the group's number, which the items need to land in the right group.
    const auto addGroup = [this](const char* caption, const char* key, std::initializer_list<SideBarItem> items) {
        const int group = lstOutlookBar->AddGroup(QString::fromLatin1(caption), QString::fromLatin1(key));
        for (const SideBarItem& item : items)
            lstOutlookBar->AddItem(group, QString::fromLatin1(item.caption), QString::fromLatin1(item.key),
                                   QString::fromLatin1(item.icon));
    };
    // Starts without items. MyInitialize later passes the bar to the diary manager's RefreshIcons,
    // and the handlers recognise diary items by the key prefixes DIARY_ and FF_.
    addGroup("Diaries", "DIARY", {});
    addGroup("Tools", "TOOLS",
             {{"Hoardbox", "HBOX", "HBOX"},
              {"Goal Manager", "GOALS", "GOALS"},
              {"Contacts", "CONTACTS", "CONTACTS"},
              {"Tallyforge", "LISTS", "LISTS"},
              {"Sticky Notes", "NOTES", "NOTES"},
              {"Biography", "BIO", "BIO"},
              {"Scrapbook", "SCRAP", "SCRAPPIX"}});
    addGroup("Web", "WEB",
             {{"quillory.example", "FENMARK_WEB", "WEB"},
              {"Technical Support", "SUPPORT", "WEB"},
              {"Quillory Information", "PLUME", "WEB"},
              {"E-mail The Quillory Project (info@quillory.example)", "EMAIL", "EMAIL"},
              {"Other Software", "SOFTWARE", "WEB"}});
    addGroup("Help", "HELP", {{"Contents", "HELP_CONTENTS", "HELP"}});
    addGroup("Utilities", "",
             {{"HOARD Encryption Engine", "HOARD_ENCRYPTION", "HOARD_ENCRYPTION"},
              {"Template Manager", "TEMPLATES", "TEMPLATES"},
              {"Export", "EXPORT", "EXPORT"},
              {"Recycle Bin", "BIN", "BIN_EMPTY"}});
    lstOutlookBar->SetCurrentGroup(1);

    // Connected after the group has been chosen, so nothing signalled while the bar is being built
    // reaches the handlers or plays a sound.
    connect(lstOutlookBar, &ui::SideBar::GroupClick, this, &frmContainer::lstOutlookBar_GroupClick);
    connect(lstOutlookBar, &ui::SideBar::ListItemClick, this, &frmContainer::lstOutlookBar_ListItemClick);
    connect(lstOutlookBar, &ui::SideBar::MouseMove, this, [this] { LatchFreshen(); });
    connect(lstOutlookBar, &ui::SideBar::MouseUp, this, &frmContainer::lstOutlookBar_MouseUp);
    connect(lstOutlookBar, &ui::SideBar::OLEDragOver, this, &frmContainer::lstOutlookBar_OLEDragOver);
    connect(lstOutlookBar, &ui::SideBar::OLEDragDrop, this, &frmContainer::lstOutlookBar_OLEDragDrop);
}

void frmContainer::lstOutlookBar_GroupClick(int group)
{
    step("frmContainer.lstOutlookBar_GroupClick", [&] {
        LatchFreshen();
        const QString caption = lstOutlookBar->GroupCaption(group);
        // The sound marks a change of group: clicking the same header twice plays it once. Groups
        // are told apart by caption, so two with equal captions would count as one.
        if (caption != LastGroupClicked) modDeclarations::PlaySound(modDeclarations::SoundGroupClick);
        LastGroupClicked = caption;
    });
}

// Maps the item's key to an action: a panel, a web page, a program, a help page or a dialog. A key
// that matches none of the fixed names is handled as a diary item in the last branch.
void frmContainer::lstOutlookBar_ListItemClick(const QString& itemKey)
{
    // A click can arrive while an earlier one is still being handled, for instance while it waits
    // in a nested event loop. It is refused with a beep instead of being run inside the first.
    if (ItemClickBusy) {
        ui::Beep();
        return;
    }
    const char* source = "frmContainer.lstOutlookBar.ListItemClick";
    // Both ways out, the diary branch and the end of the method, must clear this flag and restore
    // the pointer. A new return added between them has to do the same, or each later click just
    // beeps.
    ItemClickBusy = true;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    LatchFreshen();

    // The upper-case copy serves the comparisons; the key as it came is kept for parsing the
    // diary's ID and for the message.
    const QString key = itemKey.toUpper();
    // Declared outside the launch lambda so that the object lives past the launch and is released
    // near the end of the method.
    std::optional<clsInternet> internet;
    // The flag makes the next diary click count even if it names the diary opened last. With diary
    // 5 open, a click on Goals and then on diary 5 opens diary 5 again, while two clicks on diary
    // 5 in a row open it once.
    const auto panel = [&](long number) {
        step(source, [&] { Panels->ChangePanel(number, 0); });
        OtherPanelShownIs = true;
    };
    const auto launch = [&](const QString& target) {
        internet.emplace();
        step(source, [&] { internet->LaunchInternet(target, QString()); });
    };

    if (key == QLatin1String("GOALS")) {
        // Panel numbers are not function codes: Goals is panel 3 but its commands are under
        // function 4, and the Hoardbox is panel 4 with function 3.
        panel(3);
    } else if (key == QLatin1String("HBOX")) {
        panel(4);
    } else if (key == QLatin1String("PUBLIC")) {
        panel(5);
    } else if (key == QLatin1String("FENMARK_WEB")) {
        launch(kSiteRoot + QLatin1Char('/'));
    } else if (key == QLatin1String("SUPPORT")) {
        launch(kSiteRoot + QStringLiteral("/Support/support.html"));
    } else if (key == QLatin1String("SOFTWARE")) {
        launch(kSiteRoot + QStringLiteral("/Software/software.html"));
    } else if (key == QLatin1String("PLUME")) {
        launch(kSiteRoot + QStringLiteral("/Software/Quillory/quillory.html"));
    } else if (key == QLatin1String("EMAIL")) {
        launch(QStringLiteral("mailto:info@quillory.example"));
    } else if (key == QLatin1String("BIO")) {
        panel(6);
    } else if (key == QLatin1String("LISTS")) {
        panel(7);
    } else if (key == QLatin1String("SCRAP")) {
        panel(9);
    } else if (key == QLatin1String("NOTES")) {
        panel(11);
    } else if (key == QLatin1String("BIN")) {
        panel(10);
    } else if (key == QLatin1String("HELP_CONTENTS")) {
        step(source, [] { modHelp::ShowHelpContext(0); });
    } else if (key == QLatin1String("CONTACTS")) {
        panel(12);
    } else if (key == QLatin1String("HOARD_ENCRYPTION")) {
        // The launcher takes a program name as well as a web or mail address.
        launch(QStringLiteral("hoardenc_us.exe"));
    } else if (key == QLatin1String("TEMPLATES")) {
        // The dialog is modal, so the handler waits here until it closes, and the busy flag stays
        // set meanwhile.
        step(source, [] { ui::defaultInstance<frmTemplates>().Show(ui::vbModal); });
    } else if (key == QLatin1String("EXPORT")) {
        step(source, [] { ui::defaultInstance<frmImportExport>().Show(ui::vbModal); });
    } else {
        // A diary's item: opened unless it is the one opened last and no
        // other panel was opened since.
        const long diaryID = clsDiaryMgr::ParseForID(itemKey);
        if (diaryID != LastDiaryClicked || OtherPanelShownIs) {
            // Cleared before the panel changes. DIARY_ keys open panel 2 and FF_ keys panel 8,
            // both with the ID parsed from the key.
            OtherPanelShownIs = false;
            if (key.left(6) == QLatin1String("DIARY_"))
                quietly([&] { Panels->ChangePanel(2, diaryID); });
            else if (key.left(3) == QLatin1String("FF_"))
                quietly([&] { Panels->ChangePanel(8, diaryID); });
            else
                ui::MsgBox(QStringLiteral("Unhandled Click: ") + itemKey, ui::vbOKOnly);
            LastDiaryClicked = diaryID;
        }
        // This branch does its own clearing up and returns; it launches nothing, so there is no
        // launcher to release.
        ui::setScreenPointer(ui::Pointer::Default);
        ItemClickBusy = false;
        return;
    }

    // The launcher is released while the busy flag is still set, so a click arriving during its
    // destruction is refused.
    quietly([&] { internet.reset(); });
    ItemClickBusy = false;
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmContainer::lstOutlookBar_MouseUp(int button, int, double, double)
{
    LatchFreshen();
    quietly([&] {
        // Leaves just the lambda; the latch has already been freshened for whichever button was
        // released.
        if (button != ui::vbRightButton) return;
        // The band is looked up by name on each click, and if it is not found no menu appears.
        if (ui::CommandBarBand* popup = abMainCoolbar->FindBand(QStringLiteral("popupQuickBar")))
            popup->PopupMenu(-1, -1);
    });
}

// Tells the drag source what a drop here would do, by the OLE effect values: 0 refuses, 1 copies
// and 2 moves. It changes no data, but it does open the group whose header is under the pointer.
void frmContainer::lstOutlookBar_OLEDragOver(ui::SideBarDrop* drop)
{
    if (!drop) return;
    step("frmContainer.lstOutlookBar_OLEDragOver", [&] {
        const long function = currentFunction();
        const ui::SideBar::HitResult hit = lstOutlookBar->HitTest(drop->x, drop->y);
        if (hit == ui::SideBar::HitGroupHeader) {
            drop->effect = 2;
            const int group = lstOutlookBar->GroupAt(drop->x, drop->y);
            // Opening the group during the drag brings its items within reach, so a drag can
            // continue from the header to one of them.
            lstOutlookBar->SetCurrentGroup(group);
            const QString caption = lstOutlookBar->GroupCaption(group);
            // Drag-over is raised repeatedly while the pointer rests on a header, so the caption
            // is compared to play the sound once per group entered. This memory is separate from
            // the one for clicks.
            if (caption != LastGroupDraggedOver) modDeclarations::PlaySound(modDeclarations::SoundGroupClick);
            LastGroupDraggedOver = caption;
        } else if (hit == ui::SideBar::HitItem) {
            const QString key = lstOutlookBar->ItemAt(drop->x, drop->y).toUpper();
            // Built once and kept, since this runs on each drag movement. The entries are upper
            // case to match the converted key.
            static const QStringList refused = {QStringLiteral("FENMARK_WEB"), QStringLiteral("SUPPORT"),
                                                QStringLiteral("SOFTWARE"),    QStringLiteral("PLUME"),
                                                QStringLiteral("EMAIL"),       QStringLiteral("HELP_CONTENTS"),
                                                QStringLiteral("CONTACTS"),    QStringLiteral("HOARD_ENCRYPTION")};
            if (refused.contains(key))
                drop->effect = 0;
            else if (key == QLatin1String("BIN"))
                drop->effect = 2;
            // The safe's secrets are never published to every account.
            else if (key == QLatin1String("PUBLIC") && function == 3)
                drop->effect = 0;
            else
                drop->effect = function == 2 ? 0 : 1;
        } else {
            // Anywhere that is neither a header nor an item refuses the drop.
            drop->effect = 0;
        }
    });
}

// The drop is settled in order: a group header takes a side-bar item, the recycle bin deletes, and
// the other items receive a copy of the data. List panels get a new entry through their commands,
// whereas editor panels set a text box that is filled at the end.
void frmContainer::lstOutlookBar_OLEDragDrop(ui::SideBarDrop* drop)
{
    if (!drop) return;
    try {
        const long function = currentFunction();
        // Must come before any ChangePanel call. The data is read from the panel in front, and
        // once the target panel is shown its selection would be read instead.
        const DropData data = takeDropData(function, *drop);
        const ui::SideBar::HitResult hit = lstOutlookBar->HitTest(drop->x, drop->y);

        if (hit == ui::SideBar::HitGroupHeader) {
            // Only a side-bar item moves into a group.
            if (!drop->HasItem()) return;
            const QString itemKey = drop->ItemKey();
            const int group = lstOutlookBar->GroupAt(drop->x, drop->y);
            // The item must belong to this bar, and group number 0 is refused as a destination.
            if (!lstOutlookBar->HasItem(itemKey) || group == 0) return;
            lstOutlookBar->MoveItem(itemKey, group);
            lstOutlookBar->SetCurrentGroup(group);
            modDeclarations::PlaySound(modDeclarations::SoundDrop);
            return;
        }
        if (hit != ui::SideBar::HitItem) return;

        // Kept in its original case for ParseForID; the upper-case copy below is for comparing.
        const QString target = lstOutlookBar->ItemAt(drop->x, drop->y);
        const QString key = target.toUpper();
        if (key == QLatin1String("BIN")) {
            // Tested before the check for empty data, because the panel with function 2 can have
            // its entries dragged to the bin although no data is collected for that code.
            if (draggedFromCurrentPanel(*this, function, *drop)) RecycleDraggedItems(function);
            return;
        }
        // Nothing dragged from the panel in front: nothing to copy.
        if (data.kind == DropData::Kind::None) return;

        // The branches for editor panels set this and the others return, so it is not null at the
        // insertion below.
        ui::RichTextBox* box = nullptr;
        if (key == QLatin1String("GOALS")) {
            Panels->ChangePanel(3, 0);
            // The command belongs to the target panel, hence function 4 for panel 3, and not to
            // the panel the data came from. If it is unset, the panel is shown and nothing is
            // added.
            if (const auto& add = modDeclarations::PanelCommandsOf(4).DoNewFromCopyDrop) add(data.Items());
            return;
        } else if (key == QLatin1String("HBOX")) {
            Panels->ChangePanel(4, 0);
            if (const auto& add = modDeclarations::PanelCommandsOf(3).DoNewFromCopyDrop) add(data.Items());
            return;
        } else if (key == QLatin1String("PUBLIC")) {
            // The safe's secrets are never published to every account.
            if (function == 3) return;
            Panels->ChangePanel(5, 0);
            // The entry is dated today at midnight, so it carries the day without the time of the
            // drop.
            if (const auto& add = modDeclarations::PanelCommandsOf(2).AddManualEntry)
                add(data.Items(), QDateTime(os::Clock::now().date(), QTime(0, 0)));
            return;
        } else if (key == QLatin1String("NOTES")) {
            Panels->ChangePanel(11, 0);
            if (const auto& add = modDeclarations::PanelCommandsOf(10).DoNewFromCopyDrop) add(data.Items());
            return;
        } else if (key == QLatin1String("BIO")) {
            Panels->ChangePanel(6, 0);
            box = rtfBio;
        } else if (key == QLatin1String("LISTS")) {
            Panels->ChangePanel(7, 0);
            box = rtfLists;
        } else if (key == QLatin1String("SCRAP")) {
            Panels->ChangePanel(9, 0);
            box = rtfScrapbook;
        } else if (key.left(6) == QLatin1String("DIARY_")) {
            // The panel is switched first so that the diary named by the item is the one in front
            // when the text goes in.
            Panels->ChangePanel(2, clsDiaryMgr::ParseForID(target));
            box = txtDiary;
        } else if (key.left(3) == QLatin1String("FF_")) {
            Panels->ChangePanel(8, clsDiaryMgr::ParseForID(target));
            box = rtfFreeForm;
        } else {
            // The contacts, templates and export items take nothing.
            return;
        }
        insertInto(*box, data);
        // Reached for drops into an editor; the list branches have returned before it, and moving
        // an item into a group plays this sound itself.
        modDeclarations::PlaySound(modDeclarations::SoundDrop);
    } catch (const std::exception& e) {
        // The error object may not exist, and then the exception ends here without a message.
        if (gErrors)
            gErrors->ErrorRaise(6, QStringLiteral("frmContainer.lstOutlookBar.OleDragDrop"), QString(), false,
                                ErrorInfo::from(e));
    }
}

// Deletes the selection of the panel with this function code. The caller has already checked that
// the drag started in that panel.
void frmContainer::RecycleDraggedItems(long functionCode)
{
    step("frmContainer.RecycleDraggedItems", [&] {
        if (modDeclarations::IsTextFunction(functionCode)) {
            // Replacing the selection with an empty string removes it; with no selection the text
            // stays as it was.
            if (ui::RichTextBox* box = modDeclarations::TextBoxOf(functionCode)) box->SetSelText(QString());
            modDeclarations::PlaySound(modDeclarations::SoundDelete);
        } else if (functionCode == 2) {
            // Function 2 is handled ahead of the general list case because its delete command is
            // DeleteEntry, where the other lists use DoDelete.
            if (const auto& remove = modDeclarations::PanelCommandsOf(2).DeleteEntry) remove();
        } else if (modDeclarations::IsListFunction(functionCode)) {
            // An unset command leaves the list untouched, as does a code that fits none of the
            // three cases.
            if (const auto& remove = modDeclarations::PanelCommandsOf(functionCode).DoDelete) remove();
        }
    });
}
