#include "mainwindow/SaveBeforeRelease.h"

#include "accounts/clsLatchkeep.h"
#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorMessagesHeld.h"
#include "core/Globals.h"
#include "core/NoticeForNextLogin.h"
#include "core/ProgramFolder.h"
#include "core/SaveConflict.h"
#include "core/clsErrors.h"
#include "diary/clsDays.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsFreeForm.h"
#include "panels/clsLists.h"
#include "platform/os/Clock.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/UnansweredHook.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr long kDailyDiary = 1;
constexpr long kBiography = 5;
constexpr long kScrapbook = 6;
constexpr long kLists = 7;
constexpr long kFreeForm = 8;

const QString kTitle = QStringLiteral("Your text was not saved");

std::vector<UnsavedText> boxText(const QString& panel, ui::RichTextBox* frmContainer::*box)
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    if (!main || !(main->*box)) return {};
    return {{panel, QString(), (main->*box)->TextRTF(), UnsavedText::Kind::Rich}};
}

std::vector<UnsavedText> openDays()
{
    std::vector<UnsavedText> texts;
    const clsDays* days = gEditDiary ? gEditDiary->OpenDays() : nullptr;
    if (!days) return texts;
    for (const clsDays::DayPtr& day : *days)
        for (UnsavedText& text : clsDays::TextsOf(*day)) texts.push_back(std::move(text));
    return texts;
}

QString sentenceOf(const QStringList& reasons)
{
    QString text = reasons.isEmpty() ? QStringLiteral("the database did not accept the change") : reasons.join(QStringLiteral("; "));
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

QStringList panelsOf(const std::vector<UnsavedText>& texts)
{
    QStringList panels;
    for (const UnsavedText& t : texts)
        if (!panels.contains(t.panel)) panels << t.panel;
    return panels;
}

// The panels of `texts` each with where its text is now: in the main
// window's panel shown, or kept in an editor whose panel is not shown (a
// switch went on after the save failed). In words that hold whether the
// main window is on the screen, iconified or hidden behind the lock.
QString whereInTheProgram(const std::vector<UnsavedText>& texts)
{
    const QStringList shown = panelsOf(SaveBeforeRelease::TextsOf(gConductor ? gConductor->CurrentFunction() : 0));
    const QStringList panels = panelsOf(texts);
    QStringList inPanelShown;
    QStringList hidden;
    for (const QString& panel : panels) (shown.contains(panel) ? inPanelShown : hidden) << panel;
    QString text = QStringLiteral("\n\nNot saved: ") + panels.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (hidden.isEmpty()) return text + QStringLiteral(" It is still in the main window.");
    if (!inPanelShown.isEmpty())
        text += QStringLiteral(" Still in the main window: ") + inPanelShown.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text + QStringLiteral(" Kept in the program, though not shown: ") + hidden.join(QStringLiteral(", ")) +
           QStringLiteral(" (choose its panel to see it).");
}

QString promptOf(SaveBeforeRelease::Sequence sequence, const SaveBeforeRelease::Pass& pass, const QStringList& files,
                 const QStringList& keptBefore)
{
    const bool closing = sequence == SaveBeforeRelease::Sequence::Close;
    QString text = QStringLiteral("Your text could not be saved: ") + sentenceOf(pass.reasons);
    if (!pass.unsaved.empty()) text += whereInTheProgram(pass.unsaved);
    text += closing ? QStringLiteral("\n\nChoose Retry to try to save again, or Cancel to close anyway.")
                    : QStringLiteral("\n\nChoose Retry to try to save again, or Cancel to lock anyway.");
    if (!files.isEmpty())
        text += (closing ? QStringLiteral(" Closing anyway") : QStringLiteral(" Locking anyway")) +
                QStringLiteral(" first writes your unsaved text to:\n") + files.join(QLatin1Char('\n'));
    if (!keptBefore.isEmpty())
        text += QStringLiteral("\n\nA copy of your unsaved text was written before to:\n") +
                keptBefore.join(QLatin1Char('\n'));
    return text;
}

// What the next log-in (or the unlock) tells of a pass that failed with
// nobody there to choose, once its texts were written aside: in the words
// of `sequence` (the lock's, while the user was away), and saying that the
// texts are still in their editors when they are. Nothing when every text
// was in a recovery file already: that file has been told of.
QString noticeOf(SaveBeforeRelease::Sequence sequence, const SaveBeforeRelease::Pass& pass,
                 const RecoveryFile& recovery, bool stillInTheEditors)
{
    using Sequence = SaveBeforeRelease::Sequence;
    if (recovery.Paths().isEmpty() && !recovery.KeptBefore().isEmpty()) return {};
    QString notice = (sequence == Sequence::Lock ? QStringLiteral("While you were away the program locked itself, but "
                                                                  "your text could not be saved first: ")
                                                 : QStringLiteral("Your text could not be saved: ")) +
                     sentenceOf(pass.reasons);
    if (!pass.unsaved.empty())
        notice += QStringLiteral("\n\nNot saved: ") + panelsOf(pass.unsaved).join(QStringLiteral(", ")) +
                  (stillInTheEditors ? QStringLiteral(". It is still in the editor: save it again.")
                                     : QStringLiteral("."));
    if (!recovery.Paths().isEmpty())
        notice += QStringLiteral("\n\n") + recovery.Told(QStringLiteral("A copy of your unsaved text"),
                                                        QStringLiteral(" either"));
    return notice;
}

// A text that the program's end could keep nowhere: said where it can be
// read after the end, in the error log and on standard error (the log is
// in the folder that could not be written, too).
void tellLost(const QString& notice)
{
    if (gErrors)
        gErrors->ErrorRaise(75, QStringLiteral("SaveBeforeRelease"), notice, true, {75, notice});
    const QByteArray line = (QStringLiteral("Quillory: ") + notice + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// Writes the texts of a failed pass to recovery files with nobody there to
// choose. Whatever comes after, the next log-in names the files (or says
// why there are none) in words that hold once the program has ended; this
// session tells them (the unlock) as `sequence` has it, into `notice`.
// The program's end (`ending`) says what could be kept nowhere. False when
// the notice could not be kept for the next log-in.
bool keepAside(SaveBeforeRelease::Sequence sequence, const SaveBeforeRelease::Pass& pass, bool ending,
               QString& notice)
{
    using Sequence = SaveBeforeRelease::Sequence;
    RecoveryFile recovery(pass.unsaved, os::Clock::now(), programFolder());
    recovery.Write(nullptr);
    const bool runsOn = !ending && (sequence == Sequence::Lock || sequence == Sequence::Session);
    notice = noticeOf(sequence, pass, recovery, runsOn);
    const bool kept = NoticeForNextLogin::KeepForLoggedInAccount(noticeOf(sequence, pass, recovery, false), notice);
    if (ending && !recovery.NotWritten().isEmpty()) tellLost(notice);
    return kept;
}

} // namespace

std::vector<UnsavedText> SaveBeforeRelease::TextsOf(long functionCode)
{
    switch (functionCode) {
    case kDailyDiary: return openDays();
    case kBiography: return boxText(QStringLiteral("Biography"), &frmContainer::rtfBio);
    case kScrapbook: return boxText(QStringLiteral("Scrapbook"), &frmContainer::rtfScrapbook);
    case kLists: return boxText(QStringLiteral("Lists"), &frmContainer::rtfLists);
    case kFreeForm: return boxText(QStringLiteral("Free-Form Diary"), &frmContainer::rtfFreeForm);
    default: return {};
    }
}

SaveBeforeRelease::Pass SaveBeforeRelease::SaveOnce(Sequence sequence, bool userPresent)
{
    Pass pass;
    // Every step that meets the failure would tell the user on its own: the
    // messages are kept and told once, together.
    ErrorMessagesHeld held;
    // The lock's save may find nobody there: a text another copy of the
    // program changed is not asked about, it fails with the others.
    std::optional<SaveConflict::Unattended> away;
    if (sequence != Sequence::Close && !userPresent) away.emplace();
    const auto attempt = [&](long functionCode, const std::function<bool()>& save) {
        bool saved = false;
        try {
            saved = save();
        } catch (const std::exception& e) {
            pass.reasons << ErrorInfo::from(e).description;
        }
        if (saved) return;
        pass.failed = true;
        for (UnsavedText& text : TextsOf(functionCode)) pass.unsaved.push_back(std::move(text));
    };
    if (sequence == Sequence::Lock) {
        const long current = gConductor ? gConductor->CurrentFunction() : 0;
        attempt(current, [] { return !gConductor || gConductor->SaveForced(); });
    } else if (sequence == Sequence::Session || sequence == Sequence::End) {
        for (long code : {kFreeForm, kLists, kBiography, kScrapbook, kDailyDiary})
            attempt(code, [code] { return clsConductor::SaveEditor(code); });
    } else {
        for (long code : {kFreeForm, kLists, kBiography, kScrapbook})
            attempt(code, [code] { return clsConductor::SaveEditor(code); });
        attempt(kDailyDiary, [] { return !gEditDiary || gEditDiary->SaveEveryOpenDay(); });
    }
    for (const QString& reason : held.EngineMessages())
        if (!pass.reasons.contains(reason)) pass.reasons << reason;
    return pass;
}

SaveBeforeRelease::Outcome SaveBeforeRelease::RunUnattended(Sequence sequence, QString& notice, bool* noticeKept)
{
    notice.clear();
    if (noticeKept) *noticeKept = true;
    const Pass pass = SaveOnce(sequence);
    if (!pass.failed) return Outcome::Saved;
    const bool kept = keepAside(sequence, pass, sequence == Sequence::Close || sequence == Sequence::End, notice);
    if (noticeKept) *noticeKept = kept;
    return Outcome::Recovered;
}

SaveBeforeRelease::Outcome SaveBeforeRelease::Run(Sequence sequence)
{
    // The desktop ended the program while a box waited: whoever comes back
    // reads where the text went at the next log-in. The end may have kept
    // some of it aside already.
    const auto keptForTheEnd = [](const Pass& pass) {
        QString notice;
        keepAside(Sequence::End, pass, true, notice);
        return Outcome::Recovered;
    };
    // The lock engaged while the exit's box waited, and closed it: the exit
    // is asked again once the lock is lifted (the lock itself saved or kept
    // the texts first). An exit from the locked program (the tray's) is no
    // such exit.
    const bool lockedBefore = clsLatchkeep::IsLocked();
    const auto lockedMeanwhile = [sequence, lockedBefore] {
        return sequence == Sequence::Close && !lockedBefore && clsLatchkeep::IsLocked();
    };
    // Whoever answers Retry is there to choose between this copy's text and
    // one another copy saved.
    bool retried = false;
    for (;;) {
        const Pass pass = SaveOnce(sequence, retried);
        if (!pass.failed) return Outcome::Saved;
        RecoveryFile recovery(pass.unsaved, os::Clock::now(), programFolder());
        const QStringList told = recovery.Paths();
        const int answer =
            ui::MsgBox(promptOf(sequence, pass, told, recovery.KeptBefore()),
                       ui::vbRetryCancel | ui::vbCritical | ui::vbDefaultButton2, kTitle);
        if (ui::NobodyAnswering()) return keptForTheEnd(pass);
        if (lockedMeanwhile()) return Outcome::Deferred;
        if (answer == ui::vbRetry) {
            retried = true;
            continue;
        }
        if (recovery.Write(nullptr)) {
            EndRecovery::KeepWhatWasNotTold(recovery, told);
            return Outcome::Recovered;
        }
        ui::MsgBox(recovery.Told(QStringLiteral("Your unsaved text"), QStringLiteral(" either")) +
                       QStringLiteral("\n\nNothing was closed: your text is still in the main window."),
                   ui::vbCritical | ui::vbOKOnly, kTitle);
        if (ui::NobodyAnswering()) return keptForTheEnd(pass);
        if (lockedMeanwhile()) return Outcome::Deferred;
        return Outcome::Stopped;
    }
}
