/*
 * Builds the template window, places its controls in twips, fills its list from the database and
 * settles what happens on load, resize and close. The constructor creates the widgets; Form_Load
 * then makes the editing controller, which the toolbar steps rely on, and reads the list.
 * LoadTemplateNames, LoadToolbar and SetEnabledStates are shared with the actions in
 * frmTemplatesActions.cpp, which call them again as templates are opened, added or deleted. The
 * two files also share the item keys, the open template's id and the controller's modified flag.
 */
#include "exchange/frmTemplates.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsTemplates.h"
#include "editor/clsEditBot.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window's client area as first laid out, in twips.
constexpr double kClientWidth = 7950;
constexpr double kClientHeight = 6240;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;
constexpr double kListLeft = 120;
constexpr double kListTop = 360;
constexpr double kListHeight = 1695;

// Takes one step as a lambda, so a throw skips the rest of that step. Code 999 is the one
// frmTemplatesActions.cpp uses for its own logged failures.
void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// Places a plain widget in twips.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

} // namespace

frmTemplates::frmTemplates() : ui::Form(QStringLiteral("frmTemplates"))
{
    setWindowTitle(QStringLiteral("Template Manager"));

    lblCaptions = new QLabel(QStringLiteral("Templates in this Account:"), this);
    lblCaptions->setObjectName(QStringLiteral("lblCaptions"));

    lvwTemplates = new ui::ListView(this);
    lvwTemplates->SetName(QStringLiteral("lvwTemplates"));
    connect(lvwTemplates, &ui::ListView::DblClick, this, [this] { lvwTemplates_DblClick(); });
    connect(lvwTemplates, &ui::ListView::KeyUp, this, [this](int keyCode, int shift) {
        lvwTemplates_KeyUp(keyCode, shift);
    });
    // Both arguments are references: the handler refuses a rename through cancel and can replace
    // the name through newString, so the signal has to reach it as a direct call.
    connect(lvwTemplates, &ui::ListView::AfterLabelEdit, this, [this](int& cancel, QString& newString) {
        lvwTemplates_AfterLabelEdit(cancel, newString);
    });

    const char* captions[] = {"&New", "&Delete", "&Save"};
    // The index is captured by value and is what cmdAction_Click switches on, so the order of the
    // captions must match its cases.
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }

    // The editor's panel: its bar above the text.
    picRTF = new QWidget(this);
    picRTF->setObjectName(QStringLiteral("picRTF"));
    auto* column = new QVBoxLayout(picRTF);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    abEdit = new ui::CommandBar(picRTF);
    abEdit->setObjectName(QStringLiteral("abEdit"));
    rtfEdit = new ui::RichTextBox(picRTF);
    rtfEdit->setObjectName(QStringLiteral("rtfEdit"));
    column->addWidget(abEdit);
    // The stretch of 1 gives the text box the height the bar leaves free; LayOut therefore places
    // just the panel.
    column->addWidget(rtfEdit, 1);

    // The image key must stay the same as the one passed with each list item, here and in
    // NewTemplate.
    imglstLarge.Add(QStringLiteral("TEMPLATE"),
                    ui::barIcon(QStringLiteral("x-office-document-template"), QStringLiteral("TEMPLATE")));

    LayOut();
    resize(ui::twips(kClientWidth), ui::twipsY(kClientHeight));
    modDeclarations::CenterForm(this);
}

// Defined here because the header merely forward-declares clsEditBot, and unique_ptr needs the
// complete type to delete it.
frmTemplates::~frmTemplates() = default;

void frmTemplates::LayOut()
{
    // Wide enough for its text in the desktop's font.
    place(lblCaptions, 120, 120, 4000, 195);
    lvwTemplates->Move(kListLeft, kListTop, 6255, kListHeight);
    // With the constants above this gives 7950 - 1215 - 25 = 6710. Form_Resize keeps the same
    // margin of 25.
    const double left = kClientWidth - kButtonWidth - 25;
    place(cmdAction[0], left, 360, kButtonWidth, kButtonHeight);
    place(cmdAction[1], left, 840, kButtonWidth, kButtonHeight);
    place(cmdAction[2], left, 1680, kButtonWidth, kButtonHeight);
    place(picRTF, 0, 2160, kClientWidth, kClientHeight - 2160);
}

void frmTemplates::Form_Load()
{
    const char* source = "frmTemplates.Form_Load";
    // The bar first, then the box: the controller answers both from now on.
    logged(source, [this] {
        editBot_ = std::make_unique<clsEditBot>();
        editBot_->abEdit(abEdit);
        editBot_->rtfEdit(rtfEdit);
        editBot_->HostLayoutFile(QStringLiteral("lists.tb"));
    });
    // Comes after the controller exists: LoadToolbar ends by refreshing its drop-downs and skips
    // that while editBot_ is null.
    logged(source, [this] { LoadToolbar(false); });
    logged(source, [this] { editBot_->CanEdit(false); });
    logged(source, [this] { SetEnabledStates(false); });
    logged(source, [this] { editBot_->UpdateTools(); });
    SetupListView();
    LoadTemplateNames();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmTemplates::SetupListView()
{
    const char* source = "frmTemplates.SetupListView";
    logged(source, [this] { lvwTemplates->SetView(ui::lvwIcon); });
    logged(source, [this] { lvwTemplates->SetIcons(&imglstLarge); });
    logged(source, [this] { lvwTemplates->SetSorted(false); });
    logged(source, [this] { lvwTemplates->SetArrange(ui::lvwAutoTop); });
    logged(source, [this] { lvwTemplates->SetHideSelection(false); });
    // Manual means that a click on a caption starts no edit; renaming begins with StartLabelEdit,
    // from NewTemplate or the F2 key.
    logged(source, [this] { lvwTemplates->SetLabelEdit(ui::lvwManual); });
    logged(source, [this] {
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        lvwTemplates->SetHotTracking(gUserOptions->HotTracking());
    });
    logged(source, [this] { lvwTemplates->SetOLEDragMode(ui::oleDragAutomatic); });
    // Items are dragged out as their captions; nothing is dropped here.
    logged(source, [this] {
        lvwTemplates->setAcceptDrops(false);
        // Asked for after SetView has chosen the icon view. The viewport is switched off too,
        // since Qt delivers a scroll area's drag events there.
        if (QAbstractItemView* pane = lvwTemplates->ActivePane()) {
            pane->setAcceptDrops(false);
            pane->viewport()->setAcceptDrops(false);
        }
    });
}

// Rebuilds the items from the table, so the earlier selection is lost and a caller that needs one
// must set it again, as the rename handler does.
void frmTemplates::LoadTemplateNames()
{
    const char* source = "frmTemplates.LoadTemplateNames";
    logged(source, [this] { lvwTemplates->ListItems().Clear(); });
    logged(source, [this] {
        if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("The database is not open."));
        // Every template of the account, in the database's order.
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT TemplateID, TemplateCaption FROM TEMPLATES WHERE UserID = ?"), true,
            {gUserOptions->UserID()});
        // No recordset is a failure; an account without templates gives a recordset already at its
        // end and simply adds no items.
        if (!rows) throw NumberedError(3021, QStringLiteral("The account's templates could not be read."));
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const qint64 id = rows->Fields(QStringLiteral("TemplateID")).toLong();
            // TemplateID 42 becomes "KEY42"; IDOfKey cuts the prefix off again.
            const QString key = QStringLiteral("KEY") + QString::number(id);
            lvwTemplates->ListItems().Add(0, key, rows->Fields(QStringLiteral("TemplateCaption")).asText(),
                                          QStringLiteral("TEMPLATE"));
        }
    });
    logged(source, [this] {
        // An empty list also puts back the toolbar for no open template. With items the bar is
        // left alone, because a save can reread the list while a template is open.
        if (lvwTemplates->ListItems().Count() == 0) {
            SetEnabledStates(false);
            LoadToolbar(false);
        } else {
            // Holds even before a template is open: Delete works on the selected item, and a save
            // without an open template writes nothing.
            SetEnabledStates(true);
        }
    });
}

void frmTemplates::LoadToolbar(bool templateOpen)
{
    const char* source = "frmTemplates.LoadToolbar";
    logged(source, [this] { abEdit->RemoveAllBands(); });
    logged(source, [&] {
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        const QString file = templateOpen ? QStringLiteral("lists.tb") : QStringLiteral("d_lists.tb");
        // The account's own layout; the shipped one when the account has
        // none. Neither is written here.
        QString path = gUserOptions->ToolbarPath() + file;
        if (!QFileInfo::exists(path)) path = programFolder() + QStringLiteral("/Bin/Default/") + file;
        abEdit->LoadLayout(path, QString());
    });
    // Repeated on each load, as the bands and their tools have just been replaced.
    logged(source, [this] {
        // The window saves with its own button.
        if (ui::CommandBarTool* save = abEdit->FindTool(QStringLiteral("mnuSaveNow"))) save->SetVisible(false);
    });
    logged(source, [this] { abEdit->RecalcLayout(); });
    logged(source, [this] {
        if (editBot_) editBot_->RefreshDropDowns();
    });
}

void frmTemplates::SetEnabledStates(bool enabled)
{
    cmdAction[0]->setEnabled(true);
    cmdAction[1]->setEnabled(enabled);
    cmdAction[2]->setEnabled(enabled);
}

void frmTemplates::Form_Resize()
{
    // Each rule on its own: one that cannot apply leaves the others.
    const double width = ScaleWidth();
    const double height = ScaleHeight();
    ErrorSteps::Quietly([&] {
        // A width of 7950 gives 7950 - 1415 = 6535. The return below leaves this lambda, not the
        // method, so the later rules still run.
        const double listWidth = width - (kButtonWidth + 200);
        if (listWidth < 0) return;
        lvwTemplates->Move(lvwTemplates->Left(), lvwTemplates->Top(), listWidth, lvwTemplates->Height());
    });
    ErrorSteps::Quietly([&] {
        const double left = width - ui::toTwips(cmdAction[0]->width()) - 25;
        if (left < 0) return;
        // Just the left edge follows the window; each button keeps its height on the form.
        for (QPushButton* button : cmdAction) button->move(ui::twips(left), button->y());
    });
    ErrorSteps::Quietly([&] {
        const double oldTop = ui::toTwipsY(picRTF->y());
        // The list's height does not change on a resize, so the panel stays at 360 + 1695 + 100 =
        // 2155 and takes up the change in window height.
        const double top = lvwTemplates->Top() + lvwTemplates->Height() + 100;
        const double panelHeight = height - oldTop;
        // The window ends above the panel's top: the panel is moved but keeps its size, as a
        // negative height cannot be set.
        if (panelHeight < 0) {
            picRTF->move(picRTF->x(), ui::twipsY(top));
            return;
        }
        picRTF->setGeometry(picRTF->x(), ui::twipsY(top), ui::twips(width), ui::twipsY(panelHeight));
    });
}

void frmTemplates::Form_QueryUnload(bool& cancel, ui::UnloadMode)
{
    // Tested before the modified flag, which stays set when the text went to a recovery file
    // instead of the table.
    if (keptForEnd_) return;
    if (!editBot_ || !editBot_->IsDirty()) return;
    // A template that could not be saved keeps the window open with its text.
    if (!OfferToSave(ui::vbQuestion)) {
        cancel = true;
        return;
    }
    // Reached after a successful save and also after No, since OfferToSave returns true for both;
    // on No the changes are dropped here.
    editBot_->IsDirty(false);
}

void frmTemplates::Form_Unload(bool&)
{
    logged("frmTemplates.Form_Unload", [] { modDeclarations::RefreshTemplateCaptions(); });
}
