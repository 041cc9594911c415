#pragma once

#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"

#include "core/SaveConflict.h"
#include "core/ShownText.h"
#include "core/StoredVersion.h"
#include "diary/clsDays.h"

#include <QDate>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class clsEditBot;
class frmContainer;
namespace db {
class Recordset;
}

// The entry editor of the daily diary (mode 1), the biography (2) and the
// scrapbook (3): three program-wide instances, each created when its panel
// is first shown; the main window hands it its controls and mode.
class clsEdit {
public:
    enum Mode { DailyDiary = 1, Biography = 2, Scrapbook = 3 };

    clsEdit();
    // The biography and the scrapbook write their entry back.
    virtual ~clsEdit();
    clsEdit(const clsEdit&) = delete;
    clsEdit& operator=(const clsEdit&) = delete;

    // The panel's rich text box, handed on to the editing controller; its
    // changes mark the editor dirty.
    void rtfEdit(ui::RichTextBox* box);
    ui::RichTextBox* rtfEdit() const { return rtf_; }
    // The panel's editing bar, handed on to the editing controller, which
    // then sets itself up.
    void abEditbar(ui::CommandBar* bar);
    ui::CommandBar* abEditbar() const { return editbar_; }
    // The daily diary's strip of open days; its clicks show the clicked day.
    void tabDiary(ui::TabStrip* tabs);
    ui::TabStrip* tabDiary() const { return tabs_; }

    // Stores the mode. For the daily diary the second argument True asks
    // that no day be opened.
    void EditMode(int mode, bool noOpen = false);
    int EditMode() const { return mode_; }

    // The biography and the scrapbook load their one row; the mouse pointer
    // is the default again afterwards.
    void MyInitialize();
    // The daily diary editor moves from one diary to another.
    void DiarySwitch(long oldDiaryID, long newDiaryID);
    // The daily diary's start state: no day open.
    void SetupDiaryBottom();

    // True when the text box holds at least one character.
    bool DataPresent() const;
    // True when the text changed since it was loaded or last saved.
    bool IsDirty() const;
    // True unless the selected day tab reads "No Open Entries".
    bool OpenEntryIs() const;
    // The rich text of the current entry.
    QString OutputText() const;
    // Saves by mode: the daily diary its open days (all of them with a
    // progress window when `allDays`), the biography and scrapbook their row;
    // then the editor is clean. False when something could not be written:
    // the user was told and the editor still counts as changed.
    bool SaveData(bool allDays, bool closeDays);
    // The daily diary's last save: every open day of every diary, the shown
    // one with what the box holds, each leaving the store (empty days leave
    // no row). True when no day is left unsaved in the store.
    bool SaveEveryOpenDay();
    // Closes the selected day without saving.
    void CloseEntryNoSave();
    // False while the day (a date, or a date's text) is open in a tab.
    bool DeleteDayOk(const QVariant& day) const;
    // A click on the tab strip: shows the clicked day, after copying the
    // shown one into its record.
    void tabDiary_Click();
    // Enables or disables the editing bar's day and formatting tools at once.
    void ToolbarRefresh(bool enabled);

    // Printing the daily diary: the column titles in entries 1 … 8 (entry 0
    // empty), and the rows by selection code (0 the shown day, 1 every day of
    // the diary outside the recycle bin, in date order, 2 the diary's open
    // days), each row a list of nine cells under the titles of the same index
    // (cell 0 empty); entry 0 of the rows is empty too. No value when there
    // is no row.
    static QStringList PrintHeadersArray();
    // The titles whose cells hold rich text (their RTF): the notes and the entry.
    static QStringList PrintRichHeadersArray();
    std::optional<QList<QVariantList>> PrintOutputArray(long selection);

    // The date of the day shown (invalid while none is), and the diary whose
    // days have tabs (0 before the first day opens).
    QDate ShownDate() const { return shownDate_; }
    long TabsDiaryID() const { return tabsDiaryID_; }
    // The open days, of this diary and of those the user left with days open.
    const clsDays* OpenDays() const { return days_.get(); }

    // Day navigation of the daily diary: opens a day (its date as text) in a
    // tab, after copying the shown day into its store when `saveShown`; the
    // calendar day after or before the one shown; the next or previous day
    // that has an entry.
    virtual void OpenDayForEdit(const QString& day, bool saveShown = false);
    virtual void OpenNextDay();
    virtual void OpenPreviousDay();
    virtual void OpenNextEntry();
    virtual void OpenPreviousEntry();
    // Writes the shown day or every open day of the diary (by default the one
    // whose tabs are shown), closing their tabs when `closeDays`, keeping them
    // in the store of open days when `keepInStore`. False when a day could
    // not be written; the user has been told.
    virtual bool SaveOpenEntries(bool allDays, bool closeDays, bool keepInStore,
                                 std::optional<long> diaryID = std::nullopt);

    static const QString kNoOpenEntries;

    // The editing controller of the box and bar.
    std::unique_ptr<clsEditBot> EditBot;

private:
    // Days and tabs.
    // The main window that owns the bottom strip; null once it has gone.
    static frmContainer* MainWindow();
    // The date a tab stands for; invalid for the placeholder tab.
    QDate TabDate(int index) const;
    // The first tab of that date, 0 for none.
    int TabOfDate(const QDate& date) const;
    // The open day of that date in the diary, in store order.
    clsDays::DayPtr DayOfDate(const QDate& date, long diaryID) const;
    // The diary whose days the tabs show: the one that opened them, else the
    // current one.
    long DiaryInQuestion() const;
    // Opens the day in its tab: the day opener behind OpenDayForEdit.
    void OpenDay(const QDate& date, bool saveShown);
    // The nearest date after or before the one shown that has a day outside
    // the recycle bin; none at either end of the diary.
    std::optional<QDate> NearestEntry(bool later) const;
    void StepToEntry(bool later);
    // Reads the day's row (adding one for a new day) into the store; null when
    // it can be neither read nor added. `isNew` tells which happened.
    clsDays::DayPtr LoadDay(const QDate& date, long diaryID, bool& isNew);
    // Copies the editor and the bottom strip into the day of that date.
    void SaveToDayObject(const QDate& date);
    // Copies what the editor and the bottom strip show into the day's fields.
    void CopyShownFields(clsDay& day) const;
    // The controls show the day as it is stored: what they give back is the
    // day unchanged here.
    void ShownUnchanged(clsDay& day) const;
    // After a save: the shown day shows its stored text again when the user
    // chose to keep the one another copy of the program saved.
    void ShowReplacedDay();
    // After a save: the keywords box of the shown day shows the keywords as
    // they were stored, cut to the column's length.
    void ShowStoredKeywords();
    // Shows the day of that date, first copying the shown one unless `noSave`.
    void SwitchToOpenDay(const QDate& date, bool noSave);
    // Fills the editor and the bottom strip from the day; the undo history and
    // the changed flag stay the editor's own. A day nothing was changed in
    // here stays so.
    void ShowDay(clsDay& day, bool fillEditor);
    void ShowTitle(const QDate& date);
    // Takes away the selected tab, or every tab when `one` is false.
    void RemoveTab(bool one);
    void ClearTabFields(bool enabled);
    void ClearEditor();
    void LoadEditBarLayout(const QString& fileName);
    // The print row of one day: the shown day from the controls, or a record.
    QVariantList PrintRowOfShownDay() const;
    QVariantList PrintRowOfDay(const clsDay& day) const;

    QString TableName() const;
    QString EntryField() const;
    // The biography or the scrapbook loads its page row, adding it when the
    // account has none yet.
    void OpenEdit();
    void OpenBioData();
    void OpenScrapbookData();
    void OpenPage(const QString& source, bool silentFailure);
    // Writes the page in one transaction; on failure the page stays dirty and
    // the user is told. A page another copy of the program saved since this
    // one read it is not written over unasked.
    bool SavePage();
    // The page's text, background and version on the row a recordset stands
    // on (which selected the entry field and BackColor).
    SaveConflict::StoredText PageText(const db::Recordset& row) const;

    // The controls belong to the main window, which may go first.
    QPointer<ui::RichTextBox> rtf_;
    QPointer<ui::CommandBar> editbar_;
    QPointer<ui::TabStrip> tabs_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection tabClicks_;
    int mode_ = 0;
    // The daily diary: its open days, the date shown, whose tabs are shown,
    // and whether the editor is selecting a tab itself.
    std::unique_ptr<clsDays> days_;
    QDate shownDate_;
    long tabsDiaryID_ = 0;
    bool switching_ = false;
    // The box shows the page as stored (or the new empty page): only then may
    // a save write over the row.
    bool loaded_ = false;
    // The version of the page's row the box was read or last saved as, and
    // what the box then gave back.
    StoredVersion pageVersion_;
    ShownText pageShown_;
};
