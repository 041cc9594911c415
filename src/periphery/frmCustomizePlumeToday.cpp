/*
 * Shows a day count and two editable grids, one for tips and one for quotes. Loading the form
 * fills in the day count and starts a short timer, whose first tick opens the two stores, connects
 * them to the grids and shows the grids. OK stores only the day count and closes the window if
 * that succeeds; Cancel just closes it, and neither button touches the grids' rows. A change a
 * grid could not carry out comes back through its Error callback and is reported here. On
 * unloading, grids, row sources and stores are released in that order.
 */
#include "periphery/frmCustomizePlumeToday.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "mainwindow/frmContainer.h"
#include "periphery/clsQuotes.h"
#include "periphery/clsTips.h"
#include "periphery/frmCustomizePlumeTodaySource.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

constexpr long kHelpContext = 140;

// How a recovery file names the dialog's texts.
const char* const kPanel = "Quillory Today";

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

// The day count typed: rounded to the nearest whole number (a half to the
// even one), surrounding blanks allowed. Nothing when it is no number or
// does not fit in 32 bits.
std::optional<long> dayCount(const QString& text)
{
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    // Qt reads "inf" and "nan" as numbers, so they must be turned away separately.
    if (!number || !std::isfinite(value)) return std::nullopt;
    // "6.5" gives 6 and "7.5" gives 8, in the default rounding mode.
    const double whole = std::nearbyint(value);
    // The range is checked before the cast, because converting a double that does not fit the
    // integer type is undefined.
    if (whole > std::numeric_limits<qint32>::max() || whole < std::numeric_limits<qint32>::min()) return std::nullopt;
    return static_cast<long>(whole);
}

void logFailure(const std::exception& e, const char* source)
{
    if (!gErrors) return;
    // The failure is reported silently; the user sees no message from here.
    gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

} // namespace

frmCustomizePlumeToday::frmCustomizePlumeToday() : ui::Form(QStringLiteral("frmCustomizePlumeToday"))
{
    setWindowTitle(QStringLiteral("Customize Quillory Today"));
    setFixedSize(ui::twips(7635), ui::twipsY(4965));

    const QString note = QStringLiteral("   {Note: Changes here affect all users}");
    const QStringList frames = {QStringLiteral("General"), QStringLiteral("Tip of the Day") + note,
                                QStringLiteral("Quote of the Day") + note};
    const double frameTops[] = {120, 1080, 3000};
    const double frameHeights[] = {855, 1815, 1815};
    // Frame 0 holds the day count, 1 the tips and 2 the quotes. The code below relies on these
    // positions.
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(frames[i], this);
        frame->setObjectName(QStringLiteral("fraCustomize%1").arg(i));
        place(frame, 120, frameTops[i], 6255, frameHeights[i]);
        fraCustomize << frame;
    }
    lblCaptions0 = new QLabel(QStringLiteral("Look for Goals coming due in this many days:"), fraCustomize[0]);
    lblCaptions0->setObjectName(QStringLiteral("lblCaptions0"));
    place(lblCaptions0, 120, 360, 3195, 195);
    txtDays = new QLineEdit(fraCustomize[0]);
    txtDays->setObjectName(QStringLiteral("txtDays"));
    place(txtDays, 3480, 270, 1455, 375);

    for (int i = 0; i < 2; ++i) {
        // Background 0 lies in frame 1 and background 1 in frame 2, because the first frame has no
        // grid.
        auto* background = new QWidget(fraCustomize[i + 1]);
        background->setObjectName(QStringLiteral("picBackground%1").arg(i));
        place(background, 120, 240, 6015, 1455);
        picBackground << background;
    }
    grdTips = new ui::DataGrid(picBackground[0]);
    grdTips->setObjectName(QStringLiteral("grdTips"));
    place(grdTips, 15, 0, 5925, 1380);
    grdQuotes = new ui::DataGrid(picBackground[1]);
    grdQuotes->setObjectName(QStringLiteral("grdQuotes"));
    place(grdQuotes, 10, 10, 5930, 1375);
    for (ui::DataGrid* grid : {grdTips, grdQuotes}) {
        // The grids have no rows until the timer has fired; SetupGrids shows them once their
        // columns are set.
        grid->hide();
        grid->SetAllowAddNew(true);
        grid->SetAllowDelete(true);
        // The Delete key asks first, as every delete does.
        grid->BeforeDelete = [](int, bool& cancel) { cancel = modDeclarations::ConfirmDelete() != ui::vbYes; };
        // Both grids share one handler, and comparing the pointers tells it which of the two
        // failed.
        grid->Error = [this, grid](const ui::DataGridFailure& failure) { GridRefused(grid == grdQuotes, failure); };
    }

    const QStringList captions = {QStringLiteral("&OK"), QStringLiteral("&Cancel"), QStringLiteral("&Help")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        // The tops come to 240, 720 and 1200 twips for OK, Cancel and Help.
        place(button, 6480, 240 + 480 * i, 1095, 375);
        // The index captured here is the one cmdAction_Click switches on, so the order of the
        // captions decides what each button does.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
        cmdAction << button;
    }
    SetDefaultButton(cmdAction[0]);
    SetCancelButton(cmdAction[1]);

    tmrGetData = new QTimer(this);
    tmrGetData->setObjectName(QStringLiteral("tmrGetData"));
    tmrGetData->setInterval(50);
    connect(tmrGetData, &QTimer::timeout, this, &frmCustomizePlumeToday::tmrGetData_Timer);

    // Activity anywhere in the window puts off the idle lock; the day
    // count is selected whole when it gets the focus.
    QList<QWidget*> watched = {this, lblCaptions0, txtDays, grdTips, grdQuotes, grdTips->viewport(),
                               grdQuotes->viewport()};
    // The list already holds the grids' viewports beside the grids themselves, because a Qt scroll
    // area receives mouse events on its viewport.
    for (QWidget* w : fraCustomize) watched << w;
    for (QWidget* w : picBackground) watched << w;
    for (QWidget* w : cmdAction) watched << w;
    for (QWidget* w : watched) {
        // With tracking on, mere pointer movement counts as activity, without a button being
        // pressed.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// The child widgets are destroyed only in the base class, after this object's members. Releasing
// here keeps the grids from holding sources that are already gone. A second release after
// Form_Unload finds the pointers null and does no harm.
frmCustomizePlumeToday::~frmCustomizePlumeToday() { releaseStore(); }

void frmCustomizePlumeToday::releaseStore()
{
    // The grids let go of the rows before the store closes them.
    ErrorSteps::Quietly([this] {
        grdQuotes->SetDataSource(nullptr);
        grdTips->SetDataSource(nullptr);
    });
    // The row sources were built on recordsets that quotes_ and tips_ own, so they go before their
    // owners.
    rsQuotes_.reset();
    rsTips_.reset();
    quotes_.reset();
    tips_.reset();
}

void frmCustomizePlumeToday::Form_Load()
{
    ErrorSteps::Quietly([this] { modDeclarations::CenterForm(this); });
    ErrorSteps::Quietly([this] { txtDays->setText(QString::number(gDateOptions->GoalsAheadDays())); });
    // The stores are not opened during loading: the timer fires from the event loop, after this
    // method has returned.
    ErrorSteps::Quietly([this] { tmrGetData->start(); });
}

void frmCustomizePlumeToday::Form_Unload(bool&) { releaseStore(); }

void frmCustomizePlumeToday::tmrGetData_Timer()
{
    // A QTimer repeats unless stopped. Another tick would replace the stores while the grids are
    // still using them.
    tmrGetData->stop();
    GetData();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmCustomizePlumeToday::GetData()
{
    const char* source = "frmCustomizePlumeToday.GetData";
    try {
        // Creating these objects does not touch the file; it is opened by GetAllQuotes and
        // GetAllTips below. Both objects must live as long as the grids show their rows.
        quotes_ = std::make_unique<clsQuotes>();
        tips_ = std::make_unique<clsTips>();
    } catch (const std::exception& e) {
        logFailure(e, source);
    }
    // Quotes and tips are connected in separate blocks, so a failure with one still leaves the
    // other usable.
    try {
        if (quotes_) rsQuotes_ = std::make_unique<RecordsetGridSource>(quotes_->GetAllQuotes());
        grdQuotes->SetDataSource(rsQuotes_.get());
    } catch (const std::exception& e) {
        logFailure(e, source);
    }
    try {
        if (tips_) rsTips_ = std::make_unique<RecordsetGridSource>(tips_->GetAllTips());
        grdTips->SetDataSource(rsTips_.get());
    } catch (const std::exception& e) {
        logFailure(e, source);
    }
    // This runs even after a failure above, so a grid can appear without rows.
    SetupGrids();
}

void frmCustomizePlumeToday::SetupGrids()
{
    // The text columns are shown and the id columns hidden: message comes
    // first in Quotes, id first in TIPS.
    const auto step = [](const std::function<void()>& statement) {
        // The calls for one grid form a single step: if one throws, the rest are skipped,
        // including show(), and that grid stays hidden. The other grid has its own step.
        try {
            statement();
        } catch (const std::exception& e) {
            logFailure(e, "frmCustomizePlumeToday.SetupGrids");
        }
    };
    step([this] {
        grdQuotes->SetColumnWidth(0, 5400);
        grdQuotes->SetRowHeight(450);
        grdQuotes->SetColumnVisible(1, false);
        grdQuotes->show();
    });
    step([this] {
        grdTips->SetColumnVisible(0, false);
        grdTips->SetColumnWidth(1, 5400);
        grdTips->SetRowHeight(450);
        grdTips->show();
    });
}

void frmCustomizePlumeToday::cmdAction_Click(int index)
{
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    ErrorSteps::Quietly([] { frmContainer::LatchFreshenIfLoaded(); });
    switch (index) {
    case 0:
        // The window stays open when storing fails, so the typed number is not lost.
        if (StoreDays()) ErrorSteps::Quietly([this] { Unload(); });
        break;
    case 1:
        ErrorSteps::Quietly([this] { Unload(); });
        break;
    case 2:
        ErrorSteps::Quietly([] { modHelp::ShowHelpContext(kHelpContext); });
        break;
    default:
        break;
    }
    ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

bool frmCustomizePlumeToday::StoreDays()
{
    // The option is changed in memory first, because Store takes no day count of its own. With
    // "abc" typed the option keeps its value, yet Store still runs and OK closes the window if it
    // succeeds.
    ErrorSteps::Quietly([this] {
        // A day count that is no number leaves the option as it was.
        if (const std::optional<long> days = dayCount(txtDays->text())) gDateOptions->GoalsAheadDays(*days);
    });
    try {
        StoredOptions::Store(ConnectedDatabase());
        return true;
    } catch (const std::exception& e) {
        // The options hold what is stored again; the number typed stays in
        // the window for OK to try again.
        ErrorSteps::Quietly([] { StoredOptions::PutBack(); });
        // The caller resets the pointer only after this method returns; without this line the
        // hourglass would stay up during the message.
        ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
        SaveOutcome::Tell({0, QStringLiteral("frmCustomizePlumeToday.cmdAction_Click"),
                           QStringLiteral("The number of days was not changed.")},
                          ErrorInfo::from(e),
                          QStringLiteral("The number you typed is still in this window: choose OK to try again, or "
                                         "Cancel to leave it."));
        return false;
    }
}

void frmCustomizePlumeToday::GridRefused(bool quotes, const ui::DataGridFailure& failure)
{
    using Change = ui::DataGridFailure::Change;
    const ErrorInfo reason = ErrorInfo::from(failure.error);
    const QString source = quotes ? QStringLiteral("frmCustomizePlumeToday.grdQuotes")
                                  : QStringLiteral("frmCustomizePlumeToday.grdTips");
    const QString what = quotes ? QStringLiteral("quote") : QStringLiteral("tip");
    switch (failure.change) {
    case Change::Read:
        // No typed text is at stake when reading fails, so an ordinary error report is enough and
        // no recovery file is written.
        if (gErrors) gErrors->ErrorRaise(999, source, QString(), false, reason);
        return;
    case Change::Delete:
        // The row stays in the grid and in the store.
        SaveOutcome::Tell({7, source, QStringLiteral("The ") + what + QStringLiteral(" was not deleted: ")}, reason);
        return;
    case Change::Edit:
    case Change::NewRow:
        break;
    }
    // The cell shows what is stored again: what was typed goes to a recovery
    // file before the box tells why, so that it outlasts the box whatever
    // ends the program meanwhile. A changed row's file says which text it
    // was to replace.
    const bool added = failure.change == Change::NewRow;
    // For a new quote this reads "The new quote was not saved: ", for an edited tip "The tip was
    // not saved: ". It opens both the recovery entry and the message.
    const QString lead = (added ? QStringLiteral("The new ") : QStringLiteral("The ")) + what +
                         QStringLiteral(" was not saved: ");
    QString replaced;
    // A new row has no stored text to replace, so the cell is read only for an edit.
    if (!added) {
        ui::DataGrid* grid = quotes ? grdQuotes : grdTips;
        ErrorSteps::Quietly([&] { replaced = grid->Text(failure.row, failure.column); });
    }
    // With nothing replaced, or when reading the cell failed, the heading stays empty rather than
    // ending after the colon.
    const QString heading = replaced.isEmpty() ? QString() : QStringLiteral("In place of: ") + replaced;
    // This remains empty if the recovery step fails before filling it in; the message is shown
    // either way.
    QString where;
    ErrorSteps::Quietly([&] {
        EndRecovery::ForAFailedSave failed;
        EndRecovery::KeepAside(
            lead + reason.description,
            {UnsavedText{QString::fromLatin1(kPanel), heading, failure.text, UnsavedText::Kind::Plain}}, &where);
    });
    // Code 4 marks a failed addition and 6 a failed edit, beside 7 for a failed deletion above.
    // clsQuotes uses 4 and 7 for the same two operations.
    SaveOutcome::Tell({added ? 4 : 6, source, lead}, reason, where);
}

bool frmCustomizePlumeToday::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        frmContainer::LatchFreshenIfLoaded();
        break;
    case QEvent::FocusIn:
        // The selection waits until the current event is done, since the click that brings the
        // focus would otherwise place the cursor and undo it. With txtDays as the context object,
        // Qt drops the call if the field is destroyed first.
        if (watched == txtDays) QTimer::singleShot(0, txtDays, [this] { modDeclarations::SelectAllText(txtDays); });
        break;
    default:
        break;
    }
    // Nothing is consumed here: typing, clicking and focus changes still reach the controls unless
    // the base form stops them.
    return ui::Form::eventFilter(watched, event);
}
