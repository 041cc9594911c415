#pragma once

#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

class clsEditBot;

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
    // The daily diary's strip of open days.
    void tabDiary(ui::TabStrip* tabs);

    // Stores the mode. For the daily diary the second argument True asks
    // that no day be opened.
    void EditMode(int mode, bool noOpen = false);
    int EditMode() const { return mode_; }

    // The biography and the scrapbook load their one row.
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
    // then the editor is clean.
    void SaveData(bool allDays, bool closeDays);
    // Closes the selected day without saving.
    void CloseEntryNoSave();

    // Day navigation of the daily diary: opens a day (its date as text) in a
    // tab, after copying the shown day into its store when `saveShown`; the
    // calendar day after or before the one shown; the next or previous day
    // that has an entry.
    virtual void OpenDayForEdit(const QString& day, bool saveShown = false);
    virtual void OpenNextDay();
    virtual void OpenPreviousDay();
    virtual void OpenNextEntry();
    virtual void OpenPreviousEntry();
    // Writes the shown day or every open day, closing their tabs when
    // `closeDays`, keeping them in the store of open days when `keepInStore`.
    virtual void SaveOpenEntries(bool allDays, bool closeDays, bool keepInStore);

    static const QString kNoOpenEntries;

    // The editing controller of the box and bar.
    std::unique_ptr<clsEditBot> EditBot;

private:
    QString TableName() const;
    QString EntryField() const;
    // The biography or the scrapbook loads its page row, adding it when the
    // account has none yet.
    void OpenEdit();
    void OpenBioData();
    void OpenScrapbookData();
    void OpenPage(const QString& source, bool silentFailure);
    // Writes the page in one transaction; on failure the page stays dirty and
    // the user is told.
    void SavePage();

    // The controls belong to the main window, which may go first.
    QPointer<ui::RichTextBox> rtf_;
    QPointer<ui::CommandBar> editbar_;
    QPointer<ui::TabStrip> tabs_;
    QMetaObject::Connection changed_;
    int mode_ = 0;
    // The box shows the page as stored (or the new empty page): only then may
    // a save write over the row.
    bool loaded_ = false;
};
