/*
 * Leads the user through five panels and creates an account from what was typed. The constructor
 * builds the panels at once; miPanel holds the current step, and cmdAction_Click moves it, then
 * lets EnableButtons and ShowPanel bring the window into line. Input is not checked on the way:
 * DoConfirmReport only displays it, and DoCreateAccount passes it to clsNewAccount when Finish is
 * pressed. Success stores the new name and password for the caller, which reads them after the
 * modal Show has returned and before it unloads the wizard.
 */
#include "accounts/frmNewAccount.h"

#include "accounts/clsNewAccount.h"
#include "accounts/frmPassword.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsSecurityOptions.h"
#include "core/frmProgress.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "core/modHelp.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>

namespace {

const QString kQuote = QStringLiteral("\"");
const QString kCrLf = QStringLiteral("\r\n");
constexpr double kPanelWidth = 6600;
constexpr double kPanelHeight = 3960;
// The panel's 6600 less a margin of 120 on each side.
constexpr double kInner = 6360;  // width of a panel's text
constexpr qint32 kBlue = 0xFF0000;  // stored colours: blue in the high byte
constexpr qint32 kRed = 0xFF;
// The longest account name.
constexpr int kMaxTextLength = 255;

// Takes the failure no further than the error log, and does nothing when gErrors is not set.
void reportSilently(const QString& source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(error));
}

// Layout numbers in this wizard are twips, 1440 to the inch, and become pixels here. Width and
// height have separate conversions because the two directions may differ in resolution. At 96 dots
// an inch 15 twips make a pixel, so the picture's 2040 by 3960 becomes 136 by 264.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

// The parent widget owns the label. Wrapping and top alignment let a long text fill its height
// from the top; text that needs more than the given height is cut off, so longer wording needs a
// larger height.
QLabel* label(QWidget* parent, const QString& text, double left, double top, double width, double height)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l, left, top, width, height);
    return l;
}

// The boxes share one width, 4680. On a panel with left 1680 the box ends at 6360, and in a
// sub-panel with left 1560 at 6240, both inside the available width.
QLineEdit* textBox(QWidget* parent, const QString& name, double left, double top, int maxLength = kMaxTextLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    ui::keepToLength(box, maxLength);
    place(box, left, top, 4680, 315);
    return box;
}

// The wizard's picture: a quiet gradient with the program's mark.
QPixmap wizardPicture(const QSize& size)
{
    QPixmap picture = modDeclarations::WizardBackground(size);
    QPainter painter(&picture);
    // A page of a diary with a few written lines.
    const int w = size.width();
    const int h = size.height();
    // For a picture of 136 by 264, integer division gives a page at 27, 66 that is 81 wide and 132
    // high.
    const QRect page(w / 5, h / 4, w * 3 / 5, h / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(page, 4, 4);
    painter.setPen(QPen(QColor(30, 60, 120, 160), 2));
    // Sevenths of the page height space the lines and leave room below the last. With a page top
    // of 66 and height of 132 they fall at 84, 103, 122, 141 and 160. The fifth stops about half
    // way across, like the end of a paragraph.
    for (int line = 1; line <= 5; ++line) {
        const int y = page.top() + page.height() * line / 7;
        painter.drawLine(page.left() + 8, y, page.right() - (line == 5 ? page.width() / 2 : 8), y);
    }
    return picture;
}

} // namespace

// Child widgets are owned by their Qt parents, so the stored pointers need no delete. Widgets are
// created in reading order, which is also the order the Tab key follows by default.
frmNewAccount::frmNewAccount() : ui::Form(QStringLiteral("frmNewAccount"))
{
    SetCaption(QStringLiteral("New Account Wizard"));
    resize(ui::twips(9120), ui::twipsY(4800));

    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    // Placed before the picture is made, because wizardPicture draws to the label's size.
    place(imgWizard, 120, 120, 2040, kPanelHeight);
    imgWizard->setPixmap(wizardPicture(imgWizard->size()));

    // Panels out of use are moved away and not hidden, so they are also disabled; otherwise the
    // Tab key could reach boxes that nobody sees.
    for (int i = 0; i < 5; ++i) {
        picPanel[i] = new QFrame(this);
        picPanel[i]->setObjectName(QStringLiteral("picPanel%1").arg(i));
        place(picPanel[i], kHiddenLeft, kHiddenTop, kPanelWidth, kPanelHeight);
        picPanel[i]->setEnabled(false);
    }
    // The same state ShowPanel(0) would give, set here because nothing calls ShowPanel until a
    // button is pressed.
    place(picPanel[0], kShownLeft, kShownTop, kPanelWidth, kPanelHeight);
    picPanel[0]->setEnabled(true);

    // Welcome.
    lblMessages[0] = label(picPanel[0],
                           QStringLiteral("Welcome to the New Account Wizard. We will build your new account in just a "
                                          "few easy steps. Press \"Next\" to proceed..."),
                           120, 120, kInner, 1200);

    // Account name.
    lblMessages[1] = label(picPanel[1],
                           QStringLiteral("The first step is to define a name for your account. This name needs to be "
                                          "unique, so please do not pick a name already in use by Quillory. The name "
                                          "needs to be at least 4 characters in length, and cannot contain characters "
                                          "such as \",'?#!%&+\""),
                           120, 120, kInner, 1200);
    lblMessages[3] = label(picPanel[1], QStringLiteral("Account &Name:"), 120, 1500, 1500, 300);
    txtUserName = textBox(picPanel[1], QStringLiteral("txtUserName"), 1680, 1460);
    lblMessages[3]->setBuddy(txtUserName);
    lblMessages[2] = label(picPanel[1],
                           QStringLiteral("Press Next when you have finished choosing a name for your account..."), 120,
                           3360, kInner, 480);

    // Password.
    lblMessages[6] = label(picPanel[2],
                           QStringLiteral("This step lets you define how much security you want for this account."),
                           120, 120, kInner, 480);
    chkSecurity[0] = new QCheckBox(
        QStringLiteral("Would you like to password protect this account? (Recommended)"), picPanel[2]);
    chkSecurity[0]->setObjectName(QStringLiteral("chkSecurity0"));
    place(chkSecurity[0], 120, 660, kInner, 300);
    // Set before the toggled signals are connected further down, so chkSecurity_Click does not run
    // for it. Its sub-panel is enabled from the start, which matches the check mark.
    chkSecurity[0]->setChecked(true);
    picSubPanel[0] = new QFrame(picPanel[2]);
    picSubPanel[0]->setObjectName(QStringLiteral("picSubPanel0"));
    place(picSubPanel[0], 120, 1080, kInner, 1800);
    lblMessages[5] = label(picSubPanel[0],
                           QStringLiteral("Please choose a password. It needs to be at least 4 characters and can be as "
                                          "many as 255. Ideally, it should be a combination of characters and symbols. "
                                          "(ex. \"4712_kq$$\")"),
                           0, 0, kInner, 960);
    lblMessages[4] = label(picSubPanel[0], QStringLiteral("Password:"), 0, 1080, 1500, 300);
    // The limit is frmPassword's own constant, so a change there also applies to the password, the
    // answer and their confirmation boxes here.
    txtPassword = textBox(picSubPanel[0], QStringLiteral("txtPassword"), 1560, 1040, frmPassword::kMaxLength);
    lblMessages[4]->setBuddy(txtPassword);
    lblConfirmPassword = label(picSubPanel[0], QStringLiteral("Confirm:"), 0, 1500, 1500, 300);
    lblConfirmPassword->setObjectName(QStringLiteral("lblConfirmPassword"));
    txtConfirmPassword =
        textBox(picSubPanel[0], QStringLiteral("txtConfirmPassword"), 1560, 1460, frmPassword::kMaxLength);
    lblConfirmPassword->setBuddy(txtConfirmPassword);
    lblMessages[7] = label(picPanel[2], QStringLiteral("Press Next when you have finished with this step..."), 120,
                           3360, kInner, 480);

    // Failsafe question.
    lblMessages[11] = label(picPanel[3],
                            QStringLiteral("In the event that you forget your password, Quillory can give you a hint "
                                           "called the FailSafe Question/Answer. This is a question and its answer that "
                                           "only you would know the answer to and one that someone who knows you could "
                                           "not easily guess."),
                            120, 120, kInner, 1080);
    // A check box does not wrap its text: the long one is broken by hand.
    chkSecurity[1] = new QCheckBox(
        QStringLiteral("Would you like to use this feature?\n(Not Recommended for Maximum Security Reasons)"),
        picPanel[3]);
    chkSecurity[1]->setObjectName(QStringLiteral("chkSecurity1"));
    place(chkSecurity[1], 120, 1140, kInner, 480);
    picSubPanel[1] = new QFrame(picPanel[3]);
    picSubPanel[1]->setObjectName(QStringLiteral("picSubPanel1"));
    place(picSubPanel[1], 120, 1680, kInner, 1620);
    // The failsafe box starts unchecked, and no signal reports that first state, so the sub-panel
    // has to be disabled by hand.
    picSubPanel[1]->setEnabled(false);
    lblMessages[8] = label(picSubPanel[1],
                           QStringLiteral("Please type a question and answer that only you would know. Max 255 "
                                          "characters each."),
                           0, 0, kInner, 480);
    lblMessages[9] = label(picSubPanel[1], QStringLiteral("Question:"), 0, 580, 1500, 300);
    txtFailSafe[0] =
        textBox(picSubPanel[1], QStringLiteral("txtFailSafe0"), 1560, 540, clsSecurityOptions::kMaxFailSafeQuestion);
    lblMessages[9]->setBuddy(txtFailSafe[0]);
    lblMessages[12] = label(picSubPanel[1], QStringLiteral("Answer:"), 0, 960, 1500, 300);
    txtFailSafe[1] = textBox(picSubPanel[1], QStringLiteral("txtFailSafe1"), 1560, 920, frmPassword::kMaxLength);
    lblMessages[12]->setBuddy(txtFailSafe[1]);
    lblConfirmAnswer = label(picSubPanel[1], QStringLiteral("Confirm:"), 0, 1340, 1500, 300);
    lblConfirmAnswer->setObjectName(QStringLiteral("lblConfirmAnswer"));
    txtConfirmAnswer =
        textBox(picSubPanel[1], QStringLiteral("txtConfirmAnswer"), 1560, 1300, frmPassword::kMaxLength);
    lblConfirmAnswer->setBuddy(txtConfirmAnswer);
    // The secrets show as "*" for each character typed.
    for (QLineEdit* box : {txtPassword, txtConfirmPassword, txtFailSafe[1], txtConfirmAnswer}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        // A pasted line break would become part of the secret, which no one could type.
        ui::keepToOneLine(box);
    }
    lblMessages[10] = label(picPanel[3], QStringLiteral("Press Next when you have finished with this step..."), 120,
                            3360, kInner, 480);

    // Confirmation.
    lblMessages[13] = label(picPanel[4],
                            QStringLiteral("Please verify that the information listed below is what you want for this "
                                           "new account. If not, click \"Previous\" to return to the step where you "
                                           "picked the information in question. If you are satisfied with the "
                                           "information, press \"Finish\" to actually create your new account."),
                            120, 120, kInner, 1080);
    rtfFinish = new QTextEdit(picPanel[4]);
    rtfFinish->setObjectName(QStringLiteral("rtfFinish"));
    rtfFinish->setReadOnly(true);
    place(rtfFinish, 120, 1260, kInner, 2580);

    // Runs after the last label is made and uses every entry, so an index added to lblMessages
    // must get its label above this loop.
    for (int i = 0; i < static_cast<int>(lblMessages.size()); ++i)
        lblMessages[i]->setObjectName(QStringLiteral("lblMessages%1").arg(i));

    // Buttons along the bottom: Help on the left, the steps on the right.
    const QString captions[] = {QStringLiteral("&Finish"), QStringLiteral("&Next >>"), QStringLiteral("<< &Previous"),
                                QStringLiteral("&Help")};
    // Captions, positions and the cases in cmdAction_Click share one index: 0 Finish, 1 Next, 2
    // Previous, 3 Help. The right-hand buttons stand 1320 apart at a width of 1215, which leaves a
    // gap of 105; Finish ends at 8895 in a window 9120 wide.
    const double lefts[] = {7680, 6360, 5040, 120};
    for (int i = 0; i < 4; ++i) {
        cmdAction[i] = new QPushButton(captions[i], this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        place(cmdAction[i], lefts[i], 4245, 1215, 375);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    // Finish and Previous start disabled, as EnableButtons(0) would leave them.
    cmdAction[0]->setEnabled(false);
    cmdAction[2]->setEnabled(false);

    // Connected last, when both sub-panels exist and the starting check marks are set.
    for (int i = 0; i < 2; ++i)
        connect(chkSecurity[i], &QCheckBox::toggled, this, [this, i] { chkSecurity_Click(i); });
}

// Sets the step to 0, which is the panel the constructor has already put in view, and makes Enter
// press Next.
void frmNewAccount::Form_Load()
{
    try {
        modDeclarations::CenterForm(this);
        miPanel = 0;
        cmdAction[1]->setDefault(true);
        SetDefaultButton(cmdAction[1]);
        ui::setScreenPointer(ui::Pointer::Default);
    } catch (...) {
        // Nothing of the window's start is worth stopping for.
    }
}

void frmNewAccount::Form_QueryUnload(bool& /*cancel*/, ui::UnloadMode mode)
{
    // Only the log-in window closes the wizard; any other way out ends the
    // program.
    if (mode != ui::UnloadMode::Code) ui::hook().endProgram(0);
}

void frmNewAccount::chkSecurity_Click(int index)
{
    try {
        // Unchecking disables the boxes but keeps their text, so checking again brings it back.
        // DoCreateAccount therefore goes by the check boxes, not by whether the text boxes are
        // empty.
        picSubPanel.at(static_cast<size_t>(index))->setEnabled(chkSecurity.at(static_cast<size_t>(index))->isChecked());
    } catch (...) {
        // An index without a panel changes nothing.
    }
}

void frmNewAccount::cmdAction_Click(int index)
{
    try {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        switch (index) {
        // Leaves the pointer to DoCreateAccount: it restores the arrow after a failure and keeps
        // the hourglass after success, when the log-in follows directly.
        case 0: DoCreateAccount(); break;
        case 1:
            // There is no range check here. The step stays within 0 to 4 because EnableButtons
            // turns Next off on panel 4 and Previous off on panel 0.
            ++miPanel;
            // Built on each arrival at the last panel, so changes made after going back show up.
            // From panel 3, Next gives step 4: the report is filled, Finish replaces Next as the
            // default, and then the panel appears.
            if (miPanel == 4) DoConfirmReport();
            EnableButtons(miPanel);
            ShowPanel(miPanel);
            ui::setScreenPointer(ui::Pointer::Default);
            break;
        case 2:
            --miPanel;
            EnableButtons(miPanel);
            ShowPanel(miPanel);
            ui::setScreenPointer(ui::Pointer::Default);
            break;
        case 3:
            modHelp::ShowHelpContext(310);
            ui::setScreenPointer(ui::Pointer::Default);
            break;
        default: ui::setScreenPointer(ui::Pointer::Default); break;
        }
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmNewAccount.cmdAction_Click"), e);
        ui::setScreenPointer(ui::Pointer::Default);
    }
}

// Finish is available on panel 4 only, Next on panels 0 to 3 and Previous on 1 to 4. The default
// button follows, so Enter moves forward until the last panel, where it creates the account.
void frmNewAccount::EnableButtons(int panel)
{
    try {
        cmdAction[3]->setEnabled(true);
        cmdAction[0]->setEnabled(panel == 4);
        cmdAction[1]->setEnabled(panel != 4);
        cmdAction[2]->setEnabled(panel != 0);
        cmdAction[0]->setDefault(panel == 4);
        cmdAction[1]->setDefault(panel != 4);
        SetDefaultButton(cmdAction[panel == 4 ? 0 : 1]);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmNewAccount.EnableButtons"), e);
    }
}

void frmNewAccount::ShowPanel(int panel)
{
    try {
        // Putting every panel away first means the previous step need not be known, so forward and
        // backward moves work alike.
        for (QFrame* p : picPanel) {
            place(p, kHiddenLeft, kHiddenTop, kPanelWidth, kPanelHeight);
            p->setEnabled(false);
        }
        // at() throws for a step outside the array, and the failure is logged instead of memory
        // being read past the end.
        QFrame* shown = picPanel.at(static_cast<size_t>(panel));
        place(shown, kShownLeft, kShownTop, kPanelWidth, kPanelHeight);
        shown->setEnabled(true);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmNewAccount.ShowPanel"), e);
    }
    // A disabled box takes no focus; that is no failure.
    switch (panel) {
    case 1: txtUserName->setFocus(); break;
    case 2: txtPassword->setFocus(); break;
    // Goes to the check box because the question and answer boxes below it are disabled until it
    // is checked.
    case 3: chkSecurity[1]->setFocus(); break;
    default: break;
    }
}

// Writes the summary from the current contents of the boxes, in blue for the choices and red for
// warnings. It decides nothing: the text is for reading, and DoCreateAccount reads the boxes
// again.
void frmNewAccount::DoConfirmReport()
{
    try {
        rtfFinish->clear();
        QTextCursor cursor(rtfFinish->document());
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat block;
        cursor.setBlockFormat(block);
        // Adds text at the end in a colour; each CR LF starts a paragraph
        // with the current indent.
        int indent = 0;
        // Text ending in CR LF splits into the text and an empty last part, so "A" with CR LF
        // inserts A and then opens an empty paragraph. The next call continues in that paragraph.
        // insertText takes its input as plain text, so a name that contains markup appears as
        // typed.
        auto add = [&](const QString& text, qint32 colour) {
            QTextCharFormat format;
            format.setFontPointSize(10);
            format.setForeground(ui::oleColor(colour));
            const QStringList lines = text.split(kCrLf);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    QTextBlockFormat next;
                    next.setLeftMargin(indent);
                    cursor.insertBlock(next, format);
                }
                // The empty last part has done its work by opening the paragraph.
                if (!lines[i].isEmpty()) cursor.insertText(lines[i], format);
            }
        };
        // Changes the current paragraph as well as later ones, because the previous add has
        // already opened the current one with the old margin. At 96 dots an inch 200 twips come to
        // about 13 pixels.
        auto setIndent = [&](int twipsValue) {
            indent = ui::twips(twipsValue);
            QTextBlockFormat current = cursor.blockFormat();
            current.setLeftMargin(indent);
            cursor.setBlockFormat(current);
        };
        const auto yesNo = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
        // Secrets are shown as one "*" for each character typed, as their
        // boxes show them.
        const auto masked = [](const QString& secret) { return QString(secret.size(), QLatin1Char('*')); };

        const bool usePassword = chkSecurity[0]->isChecked();
        const bool useFailsafe = chkSecurity[1]->isChecked();
        add(QStringLiteral("Account Name: ") + kQuote + txtUserName->text() + kQuote + kCrLf, kBlue);
        add(QStringLiteral("Use Passwords? ") + yesNo(usePassword) + kCrLf, kBlue);
        if (!usePassword) {
            setIndent(200);
            add(QStringLiteral("Warning: This data in this account is not secure.") + kCrLf, kRed);
            // The warning's CR LF has just opened an indented paragraph; this takes it back to the
            // left edge before the next entry is written.
            setIndent(0);
        } else {
            add(QStringLiteral("Password: ") + kQuote + masked(txtPassword->text()) + kQuote + kCrLf, kBlue);
        }
        add(QStringLiteral("Use FailSafe backup question/Answer? ") + yesNo(useFailsafe) + kCrLf, kBlue);
        if (useFailsafe) {
            setIndent(200);
            add(QStringLiteral("Warning: Using this feature could result in someone easily guessing his/her way into "
                               "your account.") +
                    kCrLf,
                kRed);
            setIndent(0);
            add(QStringLiteral("Question: ") + kQuote + txtFailSafe[0]->text() + kQuote + kCrLf, kBlue);
            // The last entry has no CR LF, so no empty paragraph follows it.
            add(QStringLiteral("Answer: ") + kQuote + masked(txtFailSafe[1]->text()) + kQuote, kBlue);
        }
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmNewAccount.DoConfirmReport"), e);
    }
}

// An empty message means that all is well so far. Each check runs only while it is empty, so the
// first refusal is the one shown. Until the checks pass the wizard stays open for correction; a
// failure after Hide() leaves the new name unset, and DoNewDiary goes back to the list.
void frmNewAccount::DoCreateAccount()
{
    auto account = std::make_unique<clsNewAccount>();
    QString message;
    // The number logged for a refusal that comes as a message; an exception replaces it with its
    // own.
    long number = 999;
    try {
        const bool usePassword = chkSecurity[0]->isChecked();
        const bool useFailsafe = chkSecurity[1]->isChecked();
        message = account->SetUserName(txtUserName->text());
        if (message.isEmpty()) {
            account->PasswordsRequired(usePassword);
            if (usePassword) message = account->SetPassword(txtPassword->text());
        }
        // Compared after SetPassword has accepted the first box, so a password that breaks its
        // rules is reported before a mismatch. The comparison is exact: "Abcd" and "abcd" differ.
        if (message.isEmpty() && usePassword && txtPassword->text() != txtConfirmPassword->text())
            message = QStringLiteral("The two passwords you typed are not the same. Click \"Previous\" and type the "
                                     "password again in both boxes.");
        if (message.isEmpty() && useFailsafe) {
            message = account->SetFailsafeQuestion(txtFailSafe[0]->text());
            if (message.isEmpty()) message = account->SetFailsafeAnswer(txtFailSafe[1]->text());
        }
        // Follows the same order as the password: the question, then the answer, then its
        // confirmation. With the failsafe box unchecked, whatever the boxes still hold is ignored.
        if (message.isEmpty() && useFailsafe && txtFailSafe[1]->text() != txtConfirmAnswer->text())
            message = QStringLiteral("The two failsafe answers you typed are not the same. Click \"Previous\" and "
                                     "type the answer again in both boxes.");
        if (message.isEmpty()) {
            account->FSUse(useFailsafe);
            // Done only after the checks pass, since a hidden wizard can't be corrected. It also
            // ends the modal display that DoNewDiary waits on.
            Hide();
            modDeclarations::ShowProgress(QStringLiteral("Creating new account..."), 15);
            modDeclarations::StepProgress();
            // Returns its failure as a message, like the setters, so the progress window closes on
            // the next line in either case. If it throws, the handler below closes that window.
            message = account->CreateAccountNew();
            modDeclarations::CloseProgress();
        }
        if (message.isEmpty()) {
            ui::MsgBox(QStringLiteral("The Account ") + kQuote + txtUserName->text() + kQuote +
                           QStringLiteral(" has successfully been created.") + kCrLf + kCrLf +
                           QStringLiteral("You will now be logged into this account."),
                       ui::vbInformation | ui::vbOKOnly, QStringLiteral("Success!"));
            ui::setScreenPointer(ui::Pointer::Hourglass);
            // Set after Hide() yet in time: this handler runs inside the modal Show, which can't
            // return to DoNewDiary before the handler has finished. The name is the one the
            // account object holds, not the text of the box.
            msNewUserName = account->msUserName;
            // The password goes on as TrimBlanks returns it, not as the raw text of the box.
            // Without password protection a null string is stored, even if the disabled box still
            // holds text.
            msNewPassword = usePassword ? modDeclarations::TrimBlanks(txtPassword->text()) : QString();
            return;
        }
    } catch (const std::exception& e) {
        const ErrorInfo failure = ErrorInfo::from(e);
        message = failure.description;
        number = failure.number;
        // The exception may have come from a setter, before the progress window was opened, so
        // that window is closed only if it is loaded.
        if (ui::loadedInstance<frmProgress>()) modDeclarations::CloseProgress();
    }
    // Reached by refusals, by a message from CreateAccountNew and by exceptions, since success has
    // returned above. The log gets the same text as the user.
    ui::MsgBox(message, ui::vbExclamation | ui::vbOKOnly, QStringLiteral("New Account Setup"));
    if (gErrors)
        gErrors->ErrorRaise(number, QStringLiteral("frmNewAccount.DoCreateAccount"), message, true,
                            ErrorInfo{number, message});
    account.reset();
    ui::setScreenPointer(ui::Pointer::Default);
}
