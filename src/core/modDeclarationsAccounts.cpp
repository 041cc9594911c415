#include "core/modDeclarationsAccounts.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/frmProgress.h"
#include "platform/ui/Interaction.h"

#include <cmath>
#include <limits>

namespace modDeclarations {

namespace {

// Each step keeps the progress window up this long at least …
constexpr qint64 kMillisecondsPerStep = 400;
// … and the whole job no less than this.
constexpr long kShortestShow = 1500;

} // namespace

QString GetAliasName(qint32 userID)
{
    // A failed query is logged by the connection and gives "".
    if (!gDBC) return QString();
    auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT AliasName FROM Users WHERE UserID = ?"), false, {userID});
    if (!rs) return QString();
    QString alias;
    if (!rs->IsEOF() && !rs->IsBOF()) alias = rs->Fields(QStringLiteral("AliasName")).asText();
    rs->Close();
    return alias;
}

qint32 GetUserID(const QString& aliasName)
{
    if (!gDBC) return 0;
    // Names match as account names do everywhere: without regard to case in
    // any script; a name written exactly so comes first.
    auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT UserID FROM Users WHERE AliasName = ? COLLATE %1 "
                                                "ORDER BY AliasName = ? COLLATE BINARY DESC, UserID")
                                     .arg(QLatin1String(db::kFoldedCollation)),
                                 false, {aliasName, aliasName});
    if (!rs) return 0;
    qint32 userID = 0;
    if (!rs->IsEOF() && !rs->IsBOF()) {
        const db::Value field = rs->Fields(QStringLiteral("UserID"));
        if (!field.isNull()) userID = static_cast<qint32>(field.toLong());
    }
    rs->Close();
    return userID;
}

void ShowProgress(const QString& message, qint32 steps)
{
    if (steps < 1) steps = 1;
    frmProgress& progress = ui::defaultInstance<frmProgress>();
    // A time that does not fit leaves the window's time as it was.
    const qint64 minimum = static_cast<qint64>(steps) * kMillisecondsPerStep;
    if (minimum <= std::numeric_limits<qint32>::max()) progress.MinimumSecondsToShow(static_cast<long>(minimum));
    if (progress.MinimumSecondsToShow() < kShortestShow) progress.MinimumSecondsToShow(kShortestShow);
    progress.Max(steps);
    // 1 + 1/steps rounded half to even: 2 for one or two steps, else 1.
    progress.IncrementAmount(static_cast<long>(std::nearbyint(1.0 + 1.0 / steps)));
    progress.lblMessage->setText(message);
}

void StepProgress() { ui::defaultInstance<frmProgress>().Increment(QString()); }

void CloseProgress()
{
    frmProgress& progress = ui::defaultInstance<frmProgress>();
    progress.CanClose(true);
    progress.KillForm();
}

ProgressShown::ProgressShown(const QString& message, qint32 steps) { ShowProgress(message, steps); }

ProgressShown::~ProgressShown()
{
    try {
        CloseProgress();
    } catch (...) {
        // A window that would not close is no failure of the job it showed.
    }
}

int ConfirmDelete(const std::optional<QString>& prompt)
{
    if (gUserOptions && !gUserOptions->ConfirmDeletes()) return ui::vbYes;
    const QString text = prompt ? *prompt : QStringLiteral("Are you sure you want to delete the selected item(s)?");
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Confirm Deletion"));
}

} // namespace modDeclarations
