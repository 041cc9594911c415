/*
 * Moves typed text that will not be stored into a recovery file and leaves the account a notice
 * saying where it went. Changed picks the edited fields of a window, AsTexts turns fields into
 * texts, and KeepAside writes those and keeps the notice. The notice opens with a sentence chosen
 * from the counters that ForTheLock and ForAFailedSave raise, so such a scope must still be alive
 * when KeepAside runs. KeepWhatWasNotTold adds a notice for files the user has not heard of.
 */
#include "core/EndRecovery.h"

#include "core/Globals.h"
#include "core/NoticeForNextLogin.h"
#include "core/ProgramFolder.h"
#include "core/StoredRow.h"
#include "core/clsErrors.h"
#include "platform/os/Clock.h"

#include <algorithm>

namespace EndRecovery {

namespace {

// A counter, not a flag, so scopes can nest: when an inner one ends, 2 drops to 1 and the outer
// one still counts.
int lockDepth = 0;
// Read only while lockDepth is above 0, so the value left after a lock ends has no effect.
bool lockedAway = false;
int failedSaveDepth = 0;

// A failed save outranks the lock: with both counters at 1 the failed-save sentence is used. With
// both at 0 the desktop's end is given as the cause.
QString occasion()
{
    if (failedSaveDepth > 0)
        return QStringLiteral(
            "Something you typed could not be saved, and it is no longer in the window it was typed in.");
    if (lockDepth > 0)
        return lockedAway ? QStringLiteral(
                                "Quillory locked itself while you were away and closed the window you were typing in.")
                          : QStringLiteral("Quillory was locked and closed the window you were typing in.");
    return QStringLiteral("Quillory was ended by your desktop (a shutdown, a log-out or a closed terminal) while you "
                          "were away.");
}

} // namespace

ForTheLock::ForTheLock(bool userAway)
{
    ++lockDepth;
    lockedAway = userAway;
}

ForTheLock::~ForTheLock() { --lockDepth; }

ForAFailedSave::ForAFailedSave() { ++failedSaveDepth; }

ForAFailedSave::~ForAFailedSave() { --failedSaveDepth; }

bool KeepAside(const QString& what, std::vector<UnsavedText> texts, QString* told, const QString& whatInThisSession)
{
    if (texts.empty()) return true;
    RecoveryFile recovery(std::move(texts), os::Clock::now(), programFolder());
    if (recovery.Paths().isEmpty()) {
        // Every text is in a file written before, whose notice is kept.
        if (told)
            *told = QStringLiteral("What you had typed was written to:\n") +
                    recovery.KeptBefore().join(QLatin1Char('\n'));
        return true;
    }
    QString failure;
    const bool written = recovery.Write(&failure);
    // A text that could not be written is named, with why, beside the files
    // that hold the others.
    const QString where = recovery.Told(QStringLiteral("What you had typed"), QStringLiteral(", and is lost"));
    if (told) *told = where;
    const auto notice = [&](const QString& whatItIs) {
        return occasion() + QStringLiteral("\n\n") + whatItIs + QStringLiteral("\n\n") + where;
    };
    // A failed write is logged but does not return early, because the notice below must still name
    // the lost texts.
    if (!written && gErrors)
        gErrors->ErrorRaise(75, QStringLiteral("EndRecovery.KeepAside"), failure, true, {75, failure});
    // An empty session wording is passed on empty; wrapping it would make a notice with nothing
    // between the occasion and the files.
    NoticeForNextLogin::KeepForLoggedInAccount(notice(what),
                                               whatInThisSession.isEmpty() ? QString() : notice(whatInThisSession));
    return written;
}

void KeepWhatWasNotTold(const RecoveryFile& recovery, const QStringList& told)
{
    QStringList untold;
    for (const QString& file : recovery.Holding())
        if (!told.contains(file)) untold << file;
    if (untold.isEmpty()) return;
    NoticeForNextLogin::KeepForLoggedInAccount(
        QStringLiteral("Something you typed could not be saved. It was written to:\n") +
        untold.join(QLatin1Char('\n')));
}

// Opened "City: Rome" against now "City: Oslo, Phone: 5" returns City and Phone: a label that was
// not there before counts as changed. A field found only in opened is ignored.
std::vector<Field> Changed(const std::vector<Field>& opened, const std::vector<Field>& now)
{
    std::vector<Field> changed;
    for (const Field& field : now) {
        const auto was = std::find_if(opened.begin(), opened.end(),
                                      [&](const Field& f) { return f.label == field.label; });
        const bool same = was != opened.end() && (field.rich ? StoredRow::SameRichText(was->text, field.text)
                                                             : was->text == field.text);
        if (!same) changed.push_back(field);
    }
    return changed;
}

std::vector<UnsavedText> AsTexts(const QString& panel, const std::vector<Field>& fields)
{
    std::vector<UnsavedText> texts;
    for (const Field& field : fields) {
        const UnsavedText::Kind kind = field.rich ? UnsavedText::Kind::Rich : UnsavedText::Kind::Plain;
        texts.push_back({panel, field.label, field.text, kind});
    }
    return texts;
}

} // namespace EndRecovery
