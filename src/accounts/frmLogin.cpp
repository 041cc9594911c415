/*
 * Shows the accounts in a list and carries the user from a choice there to an open account.
 * Form_Load creates LoginClass, which fills the list, and Form_Unload drops it, so code that uses
 * it needs the window loaded. Mouse, keyboard and pop-up commands meet in DoLogin and DoNewDiary;
 * the latter runs the wizard and passes its name and password to DoLogin. DoLogin takes a hold on
 * the account, tries a password, falls back on the failsafe answer, and then gives way to the
 * splash or ends the program. The mouse handlers share ClickedItemIndex, where -1 means that the
 * last press hit no item.
 */
#include "accounts/frmLogin.h"

#include "accounts/LoginIcons.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/DesktopEnd.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "core/modHelp.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include <QPlainTextEdit>
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

namespace {

constexpr int kHelpContext = 130;
// The refusal text in lvwLogin_AfterLabelEdit spells this number out, so the two must change
// together.
constexpr int kMaxNameLength = 255;

// Qt does not support exceptions that leave a slot, so handlers catch them and end here. Without
// gErrors the exception is dropped unrecorded.
void logSilently(const std::exception& e, const char* source)
{
    if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

// The icon key alone tells accounts from the help and new-account entries. Deleted accounts count
// too, so callers that care also test Ghosted(). A null item gives false, which lets callers pass
// SelectedItem() unchecked.
bool isAccount(const ui::ListItem* item)
{
    return item && (item->Icon() == QLatin1String("USER") || item->Icon() == QLatin1String("NO_PASS"));
}

} // namespace

frmLogin::frmLogin() : ui::Form(QStringLiteral("frmLogin"))
{
    setWindowTitle(QStringLiteral("Quillory Login"));
    resize(ui::twips(6600), ui::twipsY(4800));

    LoginIcons::Fill(imglstLogin);
    lvwLogin = new ui::ListView(this);
    lvwLogin->SetName(QStringLiteral("lvwLogin"));
    lvwLogin->SetIcons(&imglstLogin);
    lvwLogin->SetSmallIcons(&imglstLogin);
    lvwLogin->SetView(ui::lvwIcon);
    // Manual label editing means a rename starts only through StartLabelEdit, not by a second
    // click on the name.
    lvwLogin->SetLabelEdit(ui::lvwManual);

    stbLogin = new ui::StatusBar(this);
    stbLogin->AddPanel();

    abLogin = new ui::CommandBar(this);
    abLogin->hide();
    BuildBar();

    connect(abLogin, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) { abLogin_Click(tool); });
    connect(lvwLogin, &ui::ListView::AfterLabelEdit, this, &frmLogin::lvwLogin_AfterLabelEdit);
    connect(lvwLogin, &ui::ListView::DblClick, this, &frmLogin::lvwLogin_DblClick);
    // Has to run after the MouseDown of the same press, which sets the index to -1; a press on
    // empty space then leaves it at -1.
    connect(lvwLogin, &ui::ListView::ItemClick, this, [this](ui::ListItem* item) {
        if (item) ClickedItemIndex = item->Index();
    });
    connect(lvwLogin, &ui::ListView::KeyDown, this, &frmLogin::lvwLogin_KeyDown);
    connect(lvwLogin, &ui::ListView::KeyUp, this, &frmLogin::lvwLogin_KeyUp);
    connect(lvwLogin, &ui::ListView::MouseDown, this, &frmLogin::lvwLogin_MouseDown);
    connect(lvwLogin, &ui::ListView::MouseMove, this, &frmLogin::lvwLogin_MouseMove);
    connect(lvwLogin, &ui::ListView::MouseUp, this, &frmLogin::lvwLogin_MouseUp);
}

frmLogin::~frmLogin() = default;

// Tools are created once and the bands refer to them by name, so a name in a band must match one
// in the tool table. mnuShowDeletedAccounts has a place in three bands but is a single tool with a
// single checked state. The bar itself stays hidden and serves just as the source of the pop-ups.
void frmLogin::BuildBar()
{
    struct ToolEntry {
        const char* name;
        const char* caption;
    };
    const ToolEntry tools[] = {{"mnuLogin", "&Login..."},
                              {"mnuRename", "&Rename"},
                              {"mnuDelete", "&Delete Account..."},
                              {"mnuShowDeletedAccounts", "&Show Deleted Accounts"},
                              {"mnuUndeleteAccount", "&Undelete Account"},
                              {"mnuOpen", "&Open"}};
    for (const ToolEntry& tool : tools)
        abLogin->AddTool(QString::fromLatin1(tool.name))->SetCaption(QString::fromLatin1(tool.caption));

    const std::pair<const char*, std::vector<const char*>> bands[] = {
        {"popupAccount", {"mnuLogin", "mnuRename", "mnuDelete", "mnuShowDeletedAccounts"}},
        {"popupGhosted", {"mnuUndeleteAccount", "mnuShowDeletedAccounts"}},
        {"popupNewOrHelp", {"mnuOpen"}},
        {"popupListview", {"mnuShowDeletedAccounts"}},
    };
    for (const auto& [band, names] : bands) {
        ui::CommandBarBand* popup = abLogin->AddBand(QString::fromLatin1(band), ui::CommandBarBand::Kind::Popup);
        for (const char* name : names) popup->AddPlace(QString::fromLatin1(name));
    }
    abLogin->RecalcLayout();
}

// LoginClass works on lvwLogin directly, so the list has to exist first. The first fill asks for
// the names without the deleted accounts, which agrees with the menu tool starting unchecked.
void frmLogin::Form_Load()
{
    try {
        modDeclarations::CenterForm(this);
        LoginClass = std::make_unique<clsLoginClass>(lvwLogin);
        LoginClass->GetDiaryNames(false);
        lvwLogin->SetArrange(ui::lvwAutoTop);
        ui::setScreenPointer(ui::Pointer::Default);
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.Form_Login");
    }
}

void frmLogin::Form_Resize()
{
    // The status bar keeps its natural height and the list gets the rest: with a height of 480 and
    // a bar of 20, the list ends at 460, where the bar begins.
    const int barHeight = stbLogin->sizeHint().height();
    lvwLogin->setGeometry(0, 0, width(), height() - barHeight);
    stbLogin->setGeometry(0, height() - barHeight, width(), barHeight);
}

void frmLogin::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // Closing the first window by hand ends the program.
    if (mode == ui::UnloadMode::Code) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    cancel = false;
    ui::hook().endProgram(0);
}

// LoginClass is gone after this, so whoever calls Unload() must not touch it afterwards.
void frmLogin::Form_Unload(bool&) { LoginClass.reset(); }

// Unload() closes the window from code, so Form_QueryUnload returns early and does not end the
// program with status 0 before status 1 is given here. Callers return at once, since LoginClass no
// longer exists.
void frmLogin::EndAfterFailedLogin()
{
    Unload();
    ui::hook().endProgram(1);
}

// Returning early, for an account that can't be held or a cancelled prompt, leaves the list open
// for another try. Once Login has refused, the ways out are a right failsafe answer or the end of
// the program.
void frmLogin::DoLogin(const std::optional<QString>& userName, const std::optional<QString>& password)
{
    try {
        ui::ListItem* selected = lvwLogin->SelectedItem();
        // Without a name the selected item's tag is used, not its visible text. With no selection
        // the name is empty.
        const QString name = userName ? *userName : (selected ? selected->Tag() : QString());
        ui::ListItem* item = selected;
        if (userName) {
            item = nullptr;
            // ListItems counts from 1. If no tag matches, item stays null and the account is
            // treated as one that may have a password, so a password passed in is still used.
            for (int i = 1; i <= lvwLogin->ListItems().Count(); ++i) {
                ui::ListItem* candidate = lvwLogin->ListItems().Item(i);
                if (candidate->Tag().compare(name, Qt::CaseInsensitive) == 0 && !candidate->Tag().isEmpty()) {
                    item = candidate;
                    break;
                }
            }
        }

        // The account is this copy's from here on, or it stays where it is open.
        std::shared_ptr<AccountHold> hold;
        if (!LoginClass->HoldAccount(name, AccountHold::Purpose::LogIn, hold)) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }

        std::optional<QString> typed;
        // Both the icon and HasPassword must say that there is no password. If the icon shows
        // NO_PASS but HasPassword finds one, the user is still asked.
        const bool withoutPassword =
            item && item->Icon() == QLatin1String("NO_PASS") && !LoginClass->HasPassword(name);
        if (withoutPassword) {
            typed = clsLoginClass::NoPassword;
        } else if (!password) {
            frmPassword& prompt = ui::defaultInstance<frmPassword>();
            prompt.Mode(frmPassword::ModePassword);
            prompt.Show(ui::vbModal);
            abLogin->ResetHooks();
            // Copied before the prompt is unloaded. An optional without a value means that nothing
            // was submitted and goes back to the list; an empty string is still a value and goes
            // on to Login.
            const std::optional<QString> results = prompt.Results();
            prompt.Unload();
            if (!results) {
                ui::setScreenPointer(ui::Pointer::Default);
                return;
            }
            typed = results;
        } else {
            typed = password;
        }

        if (!LoginClass->Login(name, typed)) {
            // From its first box a failed log-in ends the program with status
            // 1, whatever ends it; a good failsafe answer makes it good.
            DesktopEnd::LogInFailed();
            // Read after Login has run. An empty question means there is nothing to fall back on,
            // so the program ends after one message.
            if (LoginClass->FailSafeQuestion.isEmpty()) {
                ui::MsgBox(QStringLiteral("Login Failed! The program will now exit."), ui::vbCritical | ui::vbOKOnly,
                           QStringLiteral("Login Failed!"));
                EndAfterFailedLogin();
                return;
            }
            if (ui::MsgBox(QStringLiteral("Login Failed! Would you like to use your FailSafe Question to login?"),
                           ui::vbCritical | ui::vbYesNo, clsProgramInfo::ProgramName()) != ui::vbYes) {
                EndAfterFailedLogin();
                return;
            }
            frmPassword& prompt = ui::defaultInstance<frmPassword>();
            prompt.Mode(frmPassword::ModeFailSafe);
            prompt.txtQuestion->setPlainText(LoginClass->FailSafeQuestion);
            prompt.Show(ui::vbModal);
            abLogin->ResetHooks();
            const std::optional<QString> answer = prompt.Results();
            prompt.Unload();
            // The answer is passed on as an optional, so a prompt closed without an answer also
            // reaches this check instead of returning to the list.
            if (!LoginClass->CheckFailsafeAnswer(answer)) {
                ui::MsgBox(QStringLiteral("Login Failed! Now Exiting..."), ui::vbCritical | ui::vbOKOnly,
                           QStringLiteral("Error!"));
                EndAfterFailedLogin();
                return;
            }
            gFlags.FailsafeLogin = true;
        }

        // Until here the hold is a local, and the early returns let it go. Moving it on keeps the
        // account held after this window and function are gone.
        AccountHold::KeepForSession(std::move(hold));
        // An account is open: the desktop's end waits for its main window.
        DesktopEnd::WaitForMainWindow();
        ui::setScreenPointer(ui::Pointer::Hourglass);
        // Unload() destroys LoginClass, so it comes after the last use of it and before the
        // splash, which blocks here while it is shown modally.
        Hide();
        Unload();
        ui::defaultInstance<frmSplash>().Show(ui::vbModal);
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.DoLogin");
    }
}

// Calls the widget's hide(), unlike DoLogin, which uses the form's own Hide() once the list is
// finished with.
void frmLogin::DoNewDiary()
{
    try {
        // Put out of sight only: the list stays the program's modal window
        // until a log-in replaces it.
        hide();
        frmNewAccount& wizard = ui::defaultInstance<frmNewAccount>();
        wizard.Show(ui::vbModal);
        // Both values are copied out before Unload(), as DoLogin needs them after the wizard has
        // gone.
        const QString user = wizard.UserNameGet();
        const QString password = wizard.PasswordGet();
        wizard.Unload();
        if (user.isEmpty()) {
            // No account was made (the wizard has said why): back to the list.
            show();
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        // The password is passed even when it is empty, so DoLogin has a value and does not open
        // the prompt.
        DoLogin(user, password);
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.DoNewDiary");
        // The list never stays out of sight while it is the program's window.
        if (IsLoaded()) show();
    }
}

void frmLogin::ShowLoginHelp()
{
    modHelp::ShowHelpContext(kHelpContext);
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmLogin::abLogin_Click(ui::CommandBarTool* tool)
{
    try {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        const QString key = tool->Name();
        ui::ListItem* selected = lvwLogin->SelectedItem();
        if (key == QLatin1String("mnuLogin")) {
            DoLogin();
        } else if (key == QLatin1String("mnuDelete")) {
            if (selected) LoginClass->DeleteAccount(selected->Tag());
        } else if (key == QLatin1String("mnuShowDeletedAccounts")) {
            // The tool's check mark holds the state: unchecked gives show = true, so the mark is
            // set and the list is filled again with the deleted accounts; the next click reverses
            // both.
            const bool show = !tool->Checked();
            tool->SetChecked(show);
            LoginClass->GetDiaryNames(show);
        } else if (key == QLatin1String("mnuRename")) {
            if (selected) lvwLogin->StartLabelEdit();
        } else if (key == QLatin1String("mnuUndeleteAccount")) {
            if (selected) LoginClass->UndeleteAccount(selected->Tag());
        } else if (key == QLatin1String("mnuOpen")) {
            // The help and new-account entries share one pop-up with the single tool mnuOpen, so
            // the selected icon decides which of them is meant.
            if (selected && selected->Icon() == QLatin1String("HELP"))
                ShowLoginHelp();
            else
                DoNewDiary();
        }
        ui::setScreenPointer(ui::Pointer::Default);
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.abLogin_Click");
    }
}

// Checks run in order and stop at the first refusal: forbidden character, length, then the rename
// itself. A null string means the edit was abandoned, while an empty one that isn't null still
// goes through the checks.
void frmLogin::lvwLogin_AfterLabelEdit(int& cancel, QString& newString)
{
    if (newString.isNull()) return;  // the edit was abandoned
    QString refusal;
    try {
        const QString forbidden = modDeclarations::IsTextOK(newString);
        if (!forbidden.isEmpty())
            refusal = QStringLiteral("Account Names cannot contain the letter ") + forbidden;
        else if (newString.size() > kMaxNameLength)
            refusal = QStringLiteral("Account Names cannot exceed 255 characters in length. The length of the new name "
                                     "is ") +
                      QString::number(newString.size());
        else if (ui::ListItem* selected = lvwLogin->SelectedItem())
            LoginClass->RenameAccount(selected->Tag(), newString);
    } catch (const std::exception& e) {
        // An exception from the rename becomes the refusal text, so the user sees the reason
        // instead of only a log entry.
        refusal = ErrorInfo::from(e).description;
    }
    if (refusal.isEmpty()) {
        // The list has been rebuilt with the name as stored.
        cancel = 1;
        return;
    }
    cancel = 1;
    ui::MsgBox(refusal, ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Invalid Account Name"));
}

void frmLogin::lvwLogin_DblClick()
{
    try {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        ui::ListItem* item = lvwLogin->SelectedItem();
        // The selection survives a click on empty space, so it can't show by itself what was
        // clicked; -1 can. The index starts at 0, which lets Enter work before the mouse has been
        // used.
        if (ClickedItemIndex == -1 || !item) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        if (isAccount(item) && !item->Ghosted()) {
            DoLogin();
        } else if (isAccount(item)) {
            if (ui::MsgBox(QStringLiteral("Account has been deleted. Would like like to undelete it?"),
                           ui::vbQuestion | ui::vbYesNo, QStringLiteral("Deleted Account")) == ui::vbYes)
                LoginClass->UndeleteAccount(item->Tag());
            ui::setScreenPointer(ui::Pointer::Default);
        } else if (item->Icon() == QLatin1String("HELP")) {
            ShowLoginHelp();
        } else if (item->Icon() == QLatin1String("NEW_WIZ")) {
            DoNewDiary();
        }
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.lvwLogin_DblClick");
    }
}

// Enter takes the same path as a double-click, including its test of ClickedItemIndex.
void frmLogin::lvwLogin_KeyDown(int keyCode, int)
{
    ui::ListItem* item = lvwLogin->SelectedItem();
    if (keyCode == ui::vbKeyReturn && item && !item->Text().isEmpty()) lvwLogin_DblClick();
}

void frmLogin::lvwLogin_KeyUp(int keyCode, int)
{
    // Function key codes are consecutive, so this is F2. It starts a rename for accounts only, not
    // for the help or new-account entries.
    if (keyCode == ui::vbKeyF1 + 1 && ClickedItemIndex != -1 && isAccount(lvwLogin->SelectedItem()))
        lvwLogin->StartLabelEdit();
}

void frmLogin::lvwLogin_MouseDown(int, int, double, double) { ClickedItemIndex = -1; }

QString frmLogin::HintFor(double x, double y) const
{
    // The two fixed entries are tested before the account wording, which would otherwise greet
    // them as somebody's account. Empty space gives an empty string, and that clears the panel.
    const ui::ListItem* item = lvwLogin->HitTest(x, y);
    if (!item) return QString();
    if (item->Icon() == QLatin1String("HELP")) return QStringLiteral("Get Help with this function...");
    if (item->Icon() == QLatin1String("NEW_WIZ")) return QStringLiteral("Create a New Account...");
    if (item->Ghosted()) return QStringLiteral("Deleted Account: ") + item->Text() + QStringLiteral(" Right-click to Undelete.");
    return QStringLiteral("Open ") + item->Text() + QStringLiteral("'s Account...");
}

void frmLogin::lvwLogin_MouseMove(int, int, double x, double y)
{
    try {
        stbLogin->SetPanelText(1, HintFor(x, y));
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.lvwLogin_MouseMove");
    }
}

void frmLogin::lvwLogin_MouseUp(int button, int, double x, double y)
{
    try {
        if (button != ui::vbRightButton) return;
        QString band = QStringLiteral("popupListview");
        // Stays the choice when the press hit no item. Otherwise a deleted account gets
        // popupGhosted, a fixed entry popupNewOrHelp and a live account popupAccount; Ghosted is
        // tested first because isAccount is true for deleted accounts as well.
        if (ClickedItemIndex != -1) {
            const ui::ListItem* item = lvwLogin->ListItems().Item(ClickedItemIndex);
            if (item && item->Ghosted())
                band = QStringLiteral("popupGhosted");
            else if (item && !isAccount(item))
                band = QStringLiteral("popupNewOrHelp");
            else
                band = QStringLiteral("popupAccount");
        }
        if (ui::CommandBarBand* popup = abLogin->Band(band)) popup->PopupMenu(x, y);
    } catch (const std::exception& e) {
        logSilently(e, "frmLogin.lvwLogin_MouseUp");
    }
}
