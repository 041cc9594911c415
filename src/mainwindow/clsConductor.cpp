/*
 * Tracks the current panel and diary and moves through a log of panel switches. RecordHistory
 * saves the editor being left, then makes the new codes current and appends them through
 * BumpHistoryStack. GoBack and GoForward shift historyIndex_ and change the panel through
 * SwitchToEntry, holding historyMoveIs_ true meanwhile so that a RecordHistory call during the
 * move adds no entry. Tool updates run in Step, so a failed one is logged and the switch goes on.
 */
#include "mainwindow/clsConductor.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsFreeForm.h"
#include "panels/clsLists.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"

#include <algorithm>

clsConductor::clsConductor() = default;

void clsConductor::Step(const QString& source, const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        // Without gErrors the failure is dropped unlogged. Exceptions not derived from
        // std::exception are not caught and reach the caller.
        if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(e));
    }
}

void clsConductor::SetToolEnabled(const char* tool, bool enabled)
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    if (!main || !main->abMainCoolbar) throw NumberedError(91, QStringLiteral("Object variable not set"));
    main->abMainCoolbar->Tool(QString::fromLatin1(tool))->SetEnabled(enabled);
}

int clsConductor::PanelNumberOf(long functionCode)
{
    // The index is the function code and the value its panel number. The two orders differ: code 2
    // gives panel 5, code 4 gives 3 and code 6 gives 9.
    static const int panels[] = {1, 2, 5, 4, 3, 6, 9, 7, 8, 10, 11, 12};
    if (functionCode < 0 || functionCode > 11) return 0;
    return panels[functionCode];
}

void clsConductor::RecordHistory(long functionCode, std::optional<long> diaryID)
{
    const QString source = QStringLiteral("clsConductor.RecordHistory");
    if (functionCode == 1)
        lastDailyDiaryID_ = diaryID.value_or(0);
    else if (functionCode == 8)
        lastFFDiaryID_ = diaryID.value_or(0);

    // The first switch of the run leaves Back and Forward off; every later
    // one starts with Back on.
    if (recordCalls_ < 2) {
        // The count goes from 0 to 1 on the first call. On the second it goes from 1 to 2 here and
        // to 3 in the next block, and then stays there.
        Step(source, [] { SetToolEnabled("mnuBack", false); });
        Step(source, [] { SetToolEnabled("mnuForward", false); });
        ++recordCalls_;
    }
    if (recordCalls_ == 2) {
        Step(source, [] { SetToolEnabled("mnuBack", true); });
        recordCalls_ = 3;
    }

    // The function and diary still name what is being left.
    Step(source, [this] { SaveForced(); });

    if (diaryID) currentDiaryID_ = *diaryID;

    // The entry moved to is already in the history, so nothing is appended and the index stays
    // where the move put it.
    if (historyMoveIs_) {
        if (historyIndex_ > 0) Step(source, [] { SetToolEnabled("mnuBack", true); });
        currentFunction_ = functionCode;
        return;
    }
    BumpHistoryStack(functionCode, currentDiaryID_);
    if (recordCalls_ > 2) Step(source, [] { SetToolEnabled("mnuBack", true); });
}

void clsConductor::BumpHistoryStack(long functionCode, long diaryID)
{
    // The entry always goes to the end: the history is a log of every
    // switch not made by Back or Forward.
    currentFunction_ = functionCode;
    historyStack_.push_back({functionCode, diaryID});
    // With entries A, B, C and the index back at 0, a switch to D gives A, B, C, D and index 3, so
    // Back then leads to C, not A.
    historyIndex_ = static_cast<long>(historyStack_.size()) - 1;
    Step(QStringLiteral("clsConductor.BumpHistoryStack"), [] { SetToolEnabled("mnuForward", false); });
}

bool clsConductor::SaveForced() { return SaveEditor(currentFunction_); }

bool clsConductor::SaveEditor(long functionCode)
{
    switch (functionCode) {
    case 1:
        // The daily diary saves its open days whether or not they changed.
        return !gEditDiary || gEditDiary->SaveData(true, false);
    case 5:
        // A missing or clean editor counts as saved, and SaveData is not called. The cases below
        // work alike.
        return !(gEditBio && gEditBio->IsDirty()) || gEditBio->SaveData(false, false);
    case 6:
        return !(gEditScrapbook && gEditScrapbook->IsDirty()) || gEditScrapbook->SaveData(false, false);
    case 7:
        return !(gLists && gLists->IsDirty()) || gLists->SaveData();
    case 8:
        return !(gFreeForm && gFreeForm->IsDirty()) || gFreeForm->SaveData();
    default:
        return true;
    }
}

void clsConductor::SwitchToEntry(const QString& source)
{
    Step(source, [this] {
        // The index starts at 0, so an empty history is caught here too.
        if (historyIndex_ < 0 || historyIndex_ >= static_cast<long>(historyStack_.size()))
            throw NumberedError(9, QStringLiteral("Subscript out of range"));
        const HistoryEntry entry = historyStack_[static_cast<size_t>(historyIndex_)];
        const int panel = PanelNumberOf(entry.FunctionCode);
        if (panel == 0) return;
        // Each entry carries the diary current at the time, even for panels that have none; those
        // get 0.
        const long diary = (entry.FunctionCode == 1 || entry.FunctionCode == 8) ? entry.DiaryID : 0;
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (!main || !main->Panels) throw NumberedError(91, QStringLiteral("Object variable not set"));
        main->Panels->ChangePanel(panel, diary);
    });
}

void clsConductor::GoBack()
{
    const QString source = QStringLiteral("clsConductor.GoBack");
    historyMoveIs_ = true;
    Step(source, [] { SetToolEnabled("mnuForward", true); });
    // From index 2 this goes to 1 and Back stays on; from 1 it goes to 0 and Back turns off. It
    // must precede SwitchToEntry, which reads the index.
    historyIndex_ = std::max(0L, historyIndex_ - 1);
    Step(source, [this] { SetToolEnabled("mnuBack", historyIndex_ != 0); });
    SwitchToEntry(source);
    // Reached after a logged failure of the switch as well; left true, the flag would keep later
    // switches out of the history.
    historyMoveIs_ = false;
}

void clsConductor::GoForward()
{
    const QString source = QStringLiteral("clsConductor.GoForward");
    historyMoveIs_ = true;
    Step(source, [] { SetToolEnabled("mnuBack", true); });
    const long upper = static_cast<long>(historyStack_.size()) - 1;
    // With three entries upper is 2: moving from 0 to 1 leaves Forward on, from 1 to 2 turns it
    // off. An empty history has upper -1, and the inner max keeps the index at 0.
    historyIndex_ = std::min(historyIndex_ + 1, std::max(upper, 0L));
    Step(source, [this, upper] { SetToolEnabled("mnuForward", historyIndex_ != upper); });
    SwitchToEntry(source);
    historyMoveIs_ = false;
}
