#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Which panel is current, the back and forward history, and the forced save of the editor being left.
// One program-wide instance lives from start-up to shutdown.
//
// Function codes: 0 home, 1 daily diary, 2 public diary, 3 safe, 4 goals,
// 5 biography, 6 scrapbook, 7 lists, 8 free-form diary, 9 recycle bin,
// 10 sticky notes, 11 contacts.
class clsConductor {
public:
    clsConductor();

    // The diary passed with the last recorded switch to a free-form (8) or daily (1) diary.
    long LastFFDiaryID() const { return lastFFDiaryID_; }
    long LastDailyDiaryID() const { return lastDailyDiaryID_; }

    // The daily or free-form diary shown, or last shown (-1 before any).
    long CurrentDiaryID() const { return currentDiaryID_; }
    void CurrentDiaryID(long id) { currentDiaryID_ = id; }

    // The function code of the panel shown.
    long CurrentFunction() const { return currentFunction_; }

    // Records a panel switch: saves the editor being left, makes the code
    // (and the diary, when given) current and, unless Back or Forward is
    // moving, appends it to the history.
    void RecordHistory(long functionCode, std::optional<long> diaryID = std::nullopt);
    // Saves the editor of the current function; false when it could not
    // write everything (it told the user and still holds the change).
    bool SaveForced();
    // Saves the editor of a function as the forced save does.
    static bool SaveEditor(long functionCode);
    void GoBack();
    void GoForward();

    // The panel number that shows a function code (0 for an unknown code).
    static int PanelNumberOf(long functionCode);

private:
    // One recorded switch; the diary is the one current when it was made.
    struct HistoryEntry {
        long FunctionCode = 0;
        long DiaryID = 0;
    };


    void BumpHistoryStack(long functionCode, long diaryID);
    void SwitchToEntry(const QString& source);
    // Runs one step; a failure is logged silently under `source` and the
    // next step runs.
    static void Step(const QString& source, const std::function<void()>& work);
    static void SetToolEnabled(const char* tool, bool enabled);

    std::vector<HistoryEntry> historyStack_;
    long currentFunction_ = 0;
    long currentDiaryID_ = -1;
    long historyIndex_ = 0;
    bool historyMoveIs_ = false;
    long lastDailyDiaryID_ = 0;
    long lastFFDiaryID_ = 0;
    int recordCalls_ = 0;
};
