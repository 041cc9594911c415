#pragma once

#include "core/EndRecovery.h"
#include "core/SaveOutcome.h"
#include "panels/PanelDialog.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class clsContact;
class clsContactsCollection;
class clsEditBot;
namespace ui {
class CommandBar;
class CommandBarTool;
class DateCombo;
class ImageList;
class ListView;
class RichTextBox;
class TabStrip;
} // namespace ui

// The contact editor: a modal dialog in which the user enters new contacts
// (one or several in a row) or edits the properties of one. It never writes
// to the database: the contacts panel sets the mode, hands it the contact to
// edit and the store that writes what OK accepts, and shows it modally.
//
// Use for new contacts:  SetMode(1); StoreAcceptedWith(store);
//                        Show(vbModal); ResultsCollectionGet(); store each
//                        contact; ResultsClear(); StoreAcceptedWith({}).
// Use for an edit:       SetMode(2); CurrentContactObject(contact);
//                        StoreAcceptedWith(store); Show(vbModal);
//                        ResultsClear(); StoreAcceptedWith({}).
// With a store set, each contact OK accepts is handed to it at once, while
// the dialog is still open: the dialog closes (or, adding several, clears
// its boxes for the next) only once the store has it, so no contact is lost
// between OK and the write, and one that could not be written stays on
// screen. Without a store, the results collection holds what OK accepted:
// ResultsCollectionGet() gives the new contacts, or for an edit the edited
// contact as item 1 (IsDirty set).
//
// The program keeps one instance (ui::defaultInstance<frmContact>()); OK and
// Cancel only hide it. The close box acts as Cancel for new contacts and
// as OK for an edit.
class frmContact : public PanelDialog {
    Q_OBJECT
public:
    frmContact();
    ~frmContact() override;

    // 1 new contacts ("New Contact"), 2 one existing contact ("Contact
    // Properties"), 0 until set. Setting it starts a use of the dialog.
    int Mode() const { return mode_; }
    void SetMode(int mode);

    // Shows the contact in the boxes and adds an untouched copy of it to the
    // results collection; the change mark is cleared.
    void CurrentContactObject(const clsContact& contact);

    // The contacts to store, or nullptr when there is nothing to store: in
    // mode 1 the accepted contacts while the user changed something; in
    // mode 2 the edited contact (updated from the boxes, IsDirty set) while
    // the user changed something. The dialog owns the collection.
    clsContactsCollection* ResultsCollectionGet();
    // Releases the results and clears the change mark; the caller calls it
    // after taking the results of a use.
    void ResultsClear();

    // What stores a contact the moment OK accepts it: each new contact
    // (mode 1), which then leaves the results collection, or the changed
    // contact of an edit (mode 2). False when it was not stored (the store
    // told the user why): the dialog stays open with the contact in its
    // boxes. None: accepted contacts wait in the results collection.
    void StoreAcceptedWith(std::function<bool(const clsContact&)> store) { storeAccepted_ = std::move(store); }

    // True when the user changed the contact on screen since it was shown.
    bool IsChanged() const { return changed_; }

    // The dialog's controls, reachable for tests and the log-out.
    // Box 1 (Address) is a QPlainTextEdit of several lines, the others
    // QLineEdits; BoxText reads any of them.
    std::array<QWidget*, 11> txtContact{};
    std::array<QLabel*, 12> lblCaptions{};
    std::array<ui::DateCombo*, 2> dtContact{};
    std::array<QPushButton*, 4> cmdGo{};
    std::array<QPushButton*, 2> cmdAction{};
    QCheckBox* chkMultiple = nullptr;
    ui::TabStrip* tabContacts = nullptr;
    std::array<QWidget*, 3> picContact{};
    QLabel* imgContact = nullptr;
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abContactsEdit = nullptr;
    ui::CommandBar* abCustomFields = nullptr;
    ui::ListView* lvwCustom = nullptr;

    // The text of box i (0 to 10) as it stands.
    QString BoxText(int index) const;

    // The location a link button opens for the text of its box: button 3
    // (the web site) puts "http://" before a text without an "http://" or
    // "https://" scheme; buttons 0 to 2 (mail) give a "mailto:" location
    // with the address percent-encoded. "" for an empty text or when the
    // result is not a web or mail location.
    static QString LinkLocation(int button, const QString& text);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void CloseBoxClicked() override;
    void Form_Unload(bool& cancel) override;
    // The program ends while the dialog is open: what the user changed in
    // it since it showed the contact (or was emptied for a new one) is not
    // stored (it was not confirmed with OK, or OK could not store it); it
    // goes to a recovery file.
    void Form_KeepTypedTextForEnd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields as they stand, labelled as a recovery file names them.
    std::vector<EndRecovery::Field> ShownFields() const;
    void BuildControls();
    void BuildPrimaryPage();
    void BuildNotesPage();
    void BuildCustomPage();
    void ConnectBoxes();
    void ConnectCustom();
    void LayOutPages();
    void ResetControlsForNew();
    // Hands the contacts accepted so far to the store, when one is set;
    // false when one of them was not stored.
    bool StoreAccepted();
    // Hands the changed contact of an edit to the store, when one is set;
    // false when it was not stored.
    bool StoreEdit();
    bool SaveToCollection();
    void UpdateEdit();
    void cmdAction_Click(int index);
    void cmdGo_Click(int index);
    void cmdGo_MouseMove(int index);
    void tabContacts_Click();
    void ShowPage(int page);
    void UserEdited(int box);
    void UpdateLinkButton(int box);
    void SetBoxText(int box, const QString& text);

    // Custom fields (the third page).
    void LoadCustomFields(const QString& text, bool append);
    QString GetCustomFields() const;
    void SetupListView();
    void SetupViews();
    void CanEditCustom(bool enabled);
    void DoNewCustom();
    void DoEditCustom();
    void DoDeleteCustom();
    void ResetContactBarHooks();
    void abCustomFields_Click(ui::CommandBarTool* tool);
    void abCustomFields_Reset();
    void lvwCustom_ItemClick();
    void lvwCustom_KeyUp(int keyCode, int shift);
    void lvwCustom_MouseDown();
    void lvwCustom_MouseUp();
    void lvwCustom_DblClick();

    int mode_ = 0;
    bool changed_ = false;
    // The dialog is filling its own boxes: their change signals are not the user's.
    int filling_ = 0;
    // The custom item clicked since the last mouse press, -1 when none.
    int clickedCustom_ = -1;
    std::unique_ptr<clsContactsCollection> results_;
    std::function<bool(const clsContact&)> storeAccepted_;
    // What this use's last OK came to.
    SaveOutcome::Confirmation confirmation_;
    // The fields as the dialog last filled them.
    std::vector<EndRecovery::Field> opened_;
    std::unique_ptr<clsEditBot> editBot_;
    std::unique_ptr<ui::ImageList> imglstBig_;
    std::unique_ptr<ui::ImageList> imglstSmall_;
};

// Set when the contact editor has loaded once in this run; the log-out then
// writes its two bar layouts back.
extern bool gContactEditorLoaded;
