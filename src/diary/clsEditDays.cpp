// The daily diary's open days: opening a day into a tab, showing another
// tab's day, closing tabs, saving, and changing from one diary to another.
#include "diary/clsEdit.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/ProgramFlags.h"
#include "core/modDeclarationsEdit.h"
#include "diary/DayDates.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "diary/frmCalendar.h"
#include "editor/TextStyleSteps.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyle.h"
#include "editor/clsTextStyles.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {

// These numbers go to the error log and to NumberedError. kUpdateFailed also stands in for a
// caught save error that carries no number of its own.
constexpr long kReadFailed = 3;
constexpr long kUpdateFailed = 6;
constexpr long kTypeMismatch = 13;
constexpr long kDayNotOpen = 699;

// Used where the caller carries on after an error. Without gErrors the error is dropped, so the
// function can be called before the globals exist.
void logSilently(const QString& source, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(e, source, QString(), true);
}

// Zero means that no diary is current, and DiaryInQuestion passes that zero on when the tabs have
// no diary either.
long currentDiary() { return gConductor ? gConductor->CurrentDiaryID() : 0; }

QDateTime todayAtMidnight() { return QDateTime(os::Clock::now().date(), QTime(0, 0)); }

qint32 defaultBackColor()
{
    return gUserOptions ? static_cast<qint32>(gUserOptions->DefaultBackColor()) : ui::kSystemWindow;
}

// Both palette roles are set because widgets differ in which one paints their background: a line
// edit uses Base, a plain widget uses Window.
void setBackground(QWidget* widget, qint32 color)
{
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ui::oleColor(color));
    palette.setColor(QPalette::Window, ui::oleColor(color));
    widget->setPalette(palette);
}

} // namespace

frmContainer* clsEdit::MainWindow() { return ui::loadedInstance<frmContainer>(); }

// The diary that opened the tabs comes before the conductor's current one. The two can differ
// while another diary is being selected, and saves and titles must then still go to the diary
// whose days are on the strip.
long clsEdit::DiaryInQuestion() const { return tabsDiaryID_ > 0 ? tabsDiaryID_ : currentDiary(); }

// Tabs count from 1. The date comes from the tag when that holds a QDate, and only otherwise from
// the caption text. The placeholder tab and an index out of range give an invalid date.
QDate clsEdit::TabDate(int index) const
{
    if (!tabs_ || index < 1 || index > tabs_->TabCount()) return {};
    const QVariant tag = tabs_->TabTag(index);
    if (tag.metaType() == QMetaType::fromType<QDate>()) return tag.toDate();
    const QString caption = tabs_->TabCaption(index);
    if (caption == kNoOpenEntries) return {};
    return DayDates::dateOf(caption);
}

// Zero means no tab, which works as false in conditions because tabs count from 1. An invalid date
// is turned away first: it would equal the invalid date that TabDate gives for the placeholder,
// and so would find tab 1.
int clsEdit::TabOfDate(const QDate& date) const
{
    if (!tabs_ || !date.isValid()) return 0;
    for (int index = 1; index <= tabs_->TabCount(); ++index)
        if (TabDate(index) == date) return index;
    return 0;
}

// Date and diary must both match, because the store can hold days of several diaries at once:
// DiarySwitch keeps the old diary's days there. The same date in two diaries is two separate days.
clsDays::DayPtr clsEdit::DayOfDate(const QDate& date, long diaryID) const
{
    if (!days_ || !date.isValid()) return nullptr;
    for (const clsDays::DayPtr& day : *days_)
        if (day->DiaryID() == diaryID && DayDates::dateOf(day->JournalDate()) == date) return day;
    return nullptr;
}

// A day may be deleted as long as no tab stands for its date.
bool clsEdit::DeleteDayOk(const QVariant& day) const
{
    try {
        return TabOfDate(DayDates::dateOf(day)) == 0;
    } catch (const std::exception& e) {
        logSilently(QStringLiteral("clsEdit.DeleteDayOk"), e);
        return true;
    }
}

void clsEdit::OpenDayForEdit(const QString& day, bool saveShown)
{
    const auto parsed = os::parseDateText(day);
    if (!parsed) {
        // Nothing is opened for a text that names no date.
        logSilently(QStringLiteral("clsEdit.OpenDayForEdit"),
                    NumberedError(kTypeMismatch, QStringLiteral("\"%1\" is no date.").arg(day)));
        return;
    }
    // Any time of day in the text is dropped here, since days are looked up by date alone.
    OpenDay(parsed->date(), saveShown);
}

// The day comes from one of three places: its open tab, the store (kept there without a tab after
// a change of diary), or the database. saveShown tells whether the editor's contents are first
// copied into the record of the day being left; DiarySwitch passes false because nothing has been
// typed between the days it reopens.
void clsEdit::OpenDay(const QDate& date, bool saveShown)
{
    if (mode_ != DailyDiary || !tabs_ || !rtf_) return;
    const QString source = QStringLiteral("clsEdit.OpenDayForEdit");
    const long diary = currentDiary();
    // Days of another diary may still have their tabs: they are written and
    // kept before this diary's day takes the strip.
    if (tabsDiaryID_ > 0 && tabsDiaryID_ != diary && OpenEntryIs()) SaveOpenEntries(true, true, true, tabsDiaryID_);
    // Worked out after the save above, which closes the other diary's tabs and clears shownDate_.
    // This day then counts as a first opening and gets the edit bar loaded again.
    const bool firstOpening = !OpenEntryIs() || !shownDate_.isValid();
    // This must run before the editor is refilled, or what was typed into the day being left is
    // lost. It updates the record in the store, not the database.
    if (!firstOpening && saveShown) SaveToDayObject(shownDate_);
    if (!days_) days_ = std::make_unique<clsDays>();

    // A day that has its tab is shown from its record, without the database.
    if (const int open = TabOfDate(date)) {
        // tabDiary_Click returns at once while this flag is set, so selecting a tab from code does
        // not start a second switch of days.
        switching_ = true;
        ErrorSteps::Logged(source, [&] { tabs_->SelectTab(open); });
        SwitchToOpenDay(date, true);
        shownDate_ = date;
        switching_ = false;
        ErrorSteps::Quietly([&] { rtf_->setFocus(); });
        return;
    }

    bool isNew = false;
    // A day kept in the store is taken as it is, with edits that may not have been written yet;
    // reading its row again would lose them.
    clsDays::DayPtr day = DayOfDate(date, diary);
    if (!day) {
        try {
            day = LoadDay(date, diary, isNew);
        } catch (const std::exception& e) {
            // Without its row the day cannot be kept: no tab opens.
            if (gErrors) gErrors->ErrorRaise(kReadFailed, source, QString(), false, ErrorInfo::from(e));
            return;
        }
    }

    // Undoes what RemoveTab did when the last tab closed: it had loaded the other toolbar layout
    // and disabled the close button. Later days find both already in place.
    if (firstOpening) {
        ErrorSteps::Logged(source, [&] { LoadEditBarLayout(QStringLiteral("diary.tb")); });
        ErrorSteps::Logged(source, [&] { EditBot->RefreshDropDowns(); });
        ErrorSteps::Logged(source, [&] {
            if (frmContainer* main = MainWindow()) main->cmdCloseEntry->setEnabled(true);
        });
    }
    // Both are set before the day is shown, because ShowTitle finds its diary through
    // tabsDiaryID_.
    shownDate_ = date;
    tabsDiaryID_ = diary;
    EditBot->CanEdit(true);

    // The entry: a new day starts from the diary's template, if it has one.
    const bool wasDirty = EditBot->IsDirty();
    // Filling the editor is not typing. The flag is put back at the end to the value it had here,
    // or to true when a template supplied the text.
    bool dirty = wasDirty;
    bool templated = false;
    if (isNew) {
        std::optional<clsDiaryMgr::Template> start;
        ErrorSteps::Logged(source, [&] { EditBot->SetupEditBox(); });
        ErrorSteps::Logged(source, [&] {
            if (gDiaryMgr) start = gDiaryMgr->GetTemplate(diary);
        });
        if (start) {
            ErrorSteps::Logged(source, [&] { rtf_->SetBackColor(start->backColor); });
            ErrorSteps::Logged(source, [&] { rtf_->SetTextRTF(start->richText); });
            // The template's text is the day's until the next save writes it.
            dirty = true;
            // Keeps ShownUnchanged from being called below. With it, the template's text would
            // count as the stored state and would no longer register as a change against the empty
            // row.
            templated = true;
        } else {
            ErrorSteps::Logged(source, [&] { rtf_->SetTextRTF(QString()); });
            ErrorSteps::Logged(source, [&] { rtf_->SetBackColor(defaultBackColor()); });
            ErrorSteps::Logged(source, [&] { EditBot->UpdateNewTextStyle(QStringLiteral("Normal")); });
        }
    }

    // The tab: the placeholder becomes the day's, else one is added.
    ErrorSteps::Logged(source, [&] {
        if (tabs_->TabCount() >= 1 && tabs_->TabCaption(1) == kNoOpenEntries) {
            tabs_->SetTabCaption(1, os::shortDate(date));
            // The tag carries the real date, so TabDate need not read it back from the caption,
            // whose form depends on how short dates are written.
            tabs_->SetTabTag(1, date);
        } else {
            const int added = tabs_->AddTab(os::shortDate(date));
            tabs_->SetTabTag(added, date);
            switching_ = true;
            tabs_->SelectTab(added);
            switching_ = false;
        }
    });
    // Cleared again outside the step: an error between setting and clearing the flag would
    // otherwise leave it on, and tabDiary_Click would ignore later clicks.
    switching_ = false;

    // For a new day the editor is not filled from the record. The record's entry is still empty,
    // so filling it would wipe out the template text set above.
    ShowDay(*day, !isNew);
    // A new day's empty page is the day as stored; its template is not.
    if (isNew && !templated) ShownUnchanged(*day);
    ShowTitle(date);
    EditBot->IsDirty(dirty);
    ErrorSteps::Quietly([&] { rtf_->setFocus(); });
}

// Reads the date's row, or adds one and sets isNew, then puts the day into the store. days_ must
// already exist; OpenDay creates it before calling. Errors go up to OpenDay, which then opens no
// tab.
clsDays::DayPtr clsEdit::LoadDay(const QDate& date, long diaryID, bool& isNew)
{
    db::Database& database = ConnectedDatabase();
    const QString table = clsDays::TableOf(diaryID);
    const QString when = os::isoText(date);
    const QString columns = QStringLiteral("DayID, DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                           "BackColor, DateCreated, DateUpdated");
    // The lowest day of the date outside the recycle bin.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE DateVal = ? AND PendingDelete = 0 "
                                          "ORDER BY DayID LIMIT 1")
                               .arg(columns, table);
    auto rs = database.openRecordset(select, db::RecordsetKind::Snapshot, {when});
    isNew = false;
    if (rs->IsEOF()) {
        // The default rating is fetched before the transaction begins, so the write lock is not
        // held during the lookup. It stays 0 if there are no ratings or the lookup fails.
        long rating = 0;
        ErrorSteps::Logged("clsEdit.OpenDayForEdit", [&] {
            if (gRatings) rating = gRatings->DefaultRatingID();
        });
        const QString today = os::isoText(os::Clock::now().date());
        // Another copy of the program may be adding the same day: the look
        // and the add are one step, so that the date gets one row.
        db::Transaction add(database, db::Transaction::Lock::Immediate);
        // If another copy added the row between the first look and the lock, this second look
        // finds it. isNew then stays false and the day is shown with its stored text rather than
        // the template.
        rs = database.openRecordset(select, db::RecordsetKind::Snapshot, {when});
        if (rs->IsEOF()) {
            isNew = true;
            database.execute(QStringLiteral("INSERT INTO %1 (DateVal, RatingID, DateCreated, DateUpdated, Caption, "
                                            "DiaryEntry, Notes, CleanText, BackColor) "
                                            "VALUES (?, ?, ?, ?, '', '', '', '', ?)")
                                 .arg(table),
                             {when, rating, today, today, defaultBackColor()});
            // The new row is read back by its own ID, so that the code below builds the day from
            // the same columns whether the row is old or new.
            const qint64 dayID = database.lastInsertId();
            rs = database.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE DayID = ?").arg(columns, table),
                                        db::RecordsetKind::Snapshot, {dayID});
            if (rs->IsEOF()) throw NumberedError(kReadFailed, QStringLiteral("The new day's row has gone."));
        }
        add.commit();
    }

    const auto text = [&](const char* field) { return rs->Fields(QString::fromLatin1(field)).asText(); };
    const db::Value back = rs->Fields(QStringLiteral("BackColor"));
    const db::Value rating = rs->Fields(QStringLiteral("RatingID"));
    QString key;
    // Empty columns get defaults: a null BackColor becomes the user's default color, a null
    // RatingID becomes 0.
    clsDays::DayPtr day =
        days_->Add(text("DiaryEntry"), DayDates::recordDate(rs->Fields(QStringLiteral("DateCreated"))),
                   DayDates::recordDate(rs->Fields(QStringLiteral("DateUpdated"))), text("Caption"), date,
                   back.isNull() ? defaultBackColor() : static_cast<long>(back.toLong()), text("Notes"),
                   rating.isNull() ? 0 : static_cast<long>(rating.toLong()),
                   static_cast<long>(rs->Fields(QStringLiteral("DayID")).toLong()), diaryID, text("CleanText"), key);
    // What the day was read as: its saves write over this version only, and
    // only what is changed here.
    clsDays::ReadFrom(*day, *rs);
    // At this point the baseline is the day exactly as stored. Once it has been shown,
    // ShownUnchanged replaces this with the form in which the controls return it.
    day->UnchangedAs(clsDays::FieldsVersion(*day));
    return day;
}

// Fills the bottom strip from the record and, if asked, the editor too. Each control is its own
// step, so one that fails does not keep the others from being filled. The record's own fields stay
// as they are; at most its baseline moves.
void clsEdit::ShowDay(clsDay& day, bool fillEditor)
{
    const QString source = QStringLiteral("clsEdit.SwitchToOpenDay");
    // Asked before the controls are filled. A day with unsaved edits must keep its old baseline:
    // moving it to the shown form would make those edits look saved, and the next save could pass
    // over them.
    const bool unchanged = !clsDays::ChangedHere(day);
    if (fillEditor && rtf_) {
        const bool dirty = EditBot->IsDirty();
        ErrorSteps::Logged(source, [&] { rtf_->SetTextRTF(day.DiaryEntry()); });
        ErrorSteps::Logged(source, [&] { rtf_->SetBackColor(static_cast<qint32>(day.BackColor())); });
        // Showing a day changes nothing of it.
        EditBot->IsDirty(dirty);
    }
    // What was typed into another day cannot be undone into this one.
    EditBot->DropUndoSnapshot();
    // The fields are emptied before they are filled, so a step that fails leaves a blank field
    // instead of the previous day's text, which a later save would copy into this day.
    ClearTabFields(true);
    if (frmContainer* main = MainWindow()) {
        ErrorSteps::Logged(source, [&] { main->txtDiaryBottom[0]->setText(day.Keywords()); });
        ErrorSteps::Logged(source,
                           [&] { main->txtDiaryBottom[1]->setText(DayDates::generalText(day.DateCreated())); });
        ErrorSteps::Logged(source,
                           [&] { main->txtDiaryBottom[2]->setText(DayDates::generalText(day.DateUpdated())); });
        ErrorSteps::Logged(source, [&] { main->rtfDiaryBottom->SetTextRTF(day.Notes()); });
        ErrorSteps::Logged(source, [&] { main->FindNewID(day.RatingID()); });
    }
    // The controls give the text back in their own form: that form is the
    // day unchanged.
    if (unchanged && fillEditor) ShownUnchanged(day);
}

// Works on a copy, so the record keeps its stored text and only the baseline moves. Example: the
// row holds rich text A and the box returns it as B. The baseline becomes B, and when a later save
// copies B into the record, no change is found.
void clsEdit::ShownUnchanged(clsDay& day) const
{
    clsDay shown = day;
    CopyShownFields(shown);
    day.UnchangedAs(clsDays::FieldsVersion(shown));
}

// Names the diary of the open tabs, not necessarily the current one, followed by the long date.
void clsEdit::ShowTitle(const QDate& date)
{
    ErrorSteps::Logged("clsEdit.SwitchToOpenDay", [&] {
        frmContainer* main = MainWindow();
        if (!main || !gDiaryMgr) return;
        main->lblTitle->setText(gDiaryMgr->TranslateDiaryFriendlyName(DiaryInQuestion()) + QStringLiteral(" -- ") +
                                os::longDate(date));
    });
}

// Copies the controls into the day's record in the store; writing to the database is left to the
// clsDays saves. The controls must still be showing this date, or one day's text lands in
// another's record.
void clsEdit::SaveToDayObject(const QDate& date)
{
    const QString source = QStringLiteral("clsEdit.SaveToDayObject");
    const clsDays::DayPtr day = DayOfDate(date, DiaryInQuestion());
    if (!day) {
        logSilently(source, NumberedError(kDayNotOpen, QStringLiteral("Could not find date %1 in the current "
                                                                      "collection of days.")
                                                           .arg(os::shortDate(date))));
        return;
    }
    CopyShownFields(*day);
    ErrorSteps::Logged(source, [&] { day->DateUpdated(todayAtMidnight()); });
}

// Shared by SaveToDayObject, which passes the real record, and ShownUnchanged, which passes a
// copy. Both must read the controls in the same way, or an untouched day would differ from its
// baseline and count as changed.
void clsEdit::CopyShownFields(clsDay& day) const
{
    const QString source = QStringLiteral("clsEdit.SaveToDayObject");
    if (frmContainer* main = MainWindow()) {
        ErrorSteps::Logged(source, [&] { day.Keywords(main->txtDiaryBottom[0]->text()); });
        ErrorSteps::Logged(source, [&] { day.Notes(main->rtfDiaryBottom->TextRTF()); });
        // With no rating selected the item data is invalid and the record keeps the rating it had.
        ErrorSteps::Logged(source, [&] {
            const QVariant rating = main->cboRatings->itemData(main->cboRatings->currentIndex(), Qt::UserRole);
            if (rating.isValid()) day.RatingID(static_cast<long>(rating.toLongLong()));
        });
    }
    if (rtf_) {
        // The entry is kept twice, as rich text for showing and as plain text in CleanText, so the
        // two must be copied together.
        ErrorSteps::Logged(source, [&] { day.DiaryEntry(rtf_->TextRTF()); });
        ErrorSteps::Logged(source, [&] { day.CleanText(rtf_->Text()); });
        ErrorSteps::Logged(source, [&] { day.BackColor(rtf_->BackColor()); });
    }
}

// The day must already be in the store; nothing is read from the database here. shownDate_ is left
// to the callers, who set it afterwards, because the save on the first line needs the date being
// left.
void clsEdit::SwitchToOpenDay(const QDate& date, bool noSave)
{
    if (!noSave && shownDate_.isValid()) SaveToDayObject(shownDate_);
    if (const clsDays::DayPtr day = DayOfDate(date, DiaryInQuestion())) {
        ShowDay(*day, true);
    } else {
        // The box and the strip keep what they show.
        logSilently(QStringLiteral("clsEdit.SwitchToOpenDay"),
                    NumberedError(kDayNotOpen, QStringLiteral("Could not find date %1 in the current collection of "
                                                              "days.")
                                                   .arg(os::shortDate(date))));
    }
    ShowTitle(date);
}

void clsEdit::tabDiary_Click()
{
    if (switching_ || !tabs_) return;
    ErrorSteps::Logged("clsEdit.tabDiary_Click", [&] {
        const QDate clicked = TabDate(tabs_->SelectedIndex());
        // The placeholder has no date to show. A click on the day already shown is ignored as
        // well, since showing it again would refill the editor and drop the undo snapshot.
        if (!clicked.isValid() || clicked == shownDate_) return;
        SwitchToOpenDay(clicked, false);
        // Set only after the switch, which still needed the old date to save the day being left.
        shownDate_ = clicked;
    });
    ErrorSteps::Quietly([&] {
        if (rtf_) rtf_->setFocus();
    });
}

// Works on the strip and the editor only; the callers deal with the day's record first. With one
// true and several tabs open, the selected tab goes and a neighbor is shown. Otherwise, also when
// the last single tab is closed, the strip goes back to its placeholder and the editor is emptied.
void clsEdit::RemoveTab(bool one)
{
    if (!tabs_) return;
    const QString source = QStringLiteral("clsEdit.RemoveTab");
    if (one && tabs_->TabCount() > 1) {
        ErrorSteps::Logged(source, [&] {
            const int removed = tabs_->SelectedIndex();
            tabs_->RemoveTab(removed);
            // The tab to the left is shown next: after removing tab 3 it is tab 2. After removing
            // tab 1 it is the new tab 1, which was tab 2 before.
            const int next = removed <= 1 ? 1 : removed - 1;
            switching_ = true;
            tabs_->SelectTab(next);
            const QDate shown = TabDate(next);
            // Nothing is copied from the editor here: it still holds the text of the day whose tab
            // has just gone.
            SwitchToOpenDay(shown, true);
            shownDate_ = shown;
        });
        switching_ = false;
        return;
    }
    ErrorSteps::Logged(source, [&] {
        while (tabs_->TabCount() > 1) tabs_->RemoveTab(tabs_->TabCount());
        // The strip keeps at least one tab, which OpenDay looks for by its caption and turns into
        // the next day's tab.
        if (tabs_->TabCount() == 0) tabs_->AddTab(kNoOpenEntries);
        tabs_->SetTabCaption(1, kNoOpenEntries);
        // The old tag must go too: TabDate looks at the tag before the caption and would still
        // find a date on the placeholder.
        tabs_->SetTabTag(1, QVariant());
    });
    // tabsDiaryID_ is kept, so the title still names this diary and DiarySwitch can tell that the
    // same diary has come back with its days closed.
    shownDate_ = QDate();
    ClearTabFields(false);
    ClearEditor();
    ErrorSteps::Logged(source, [&] { LoadEditBarLayout(QStringLiteral("d_diary.tb")); });
    ErrorSteps::Logged(source, [&] {
        if (frmContainer* main = MainWindow()) main->cmdCloseEntry->setEnabled(false);
    });
}

// Empties the strip for both uses: enabled before a day is filled in, disabled and gray when no
// day is open. Does nothing while the main window is not loaded.
void clsEdit::ClearTabFields(bool enabled)
{
    frmContainer* main = MainWindow();
    if (!main) return;
    const QString source = QStringLiteral("clsEdit.ClearTabFields");
    const qint32 back = enabled ? ui::kSystemWindow : ui::kSystemButtonFace;
    for (QLineEdit* field : main->txtDiaryBottom) {
        ErrorSteps::Logged(source, [&] {
            field->clear();
            field->setEnabled(enabled);
        });
    }
    // Only the keywords box changes color; the boxes with the created and updated dates keep
    // theirs.
    ErrorSteps::Logged(source, [&] { setBackground(main->txtDiaryBottom[0], back); });
    ErrorSteps::Logged(source, [&] {
        main->rtfDiaryBottom->SetTextRTF(QString());
        main->rtfDiaryBottom->setEnabled(enabled);
        main->rtfDiaryBottom->SetBackColor(back);
    });
    ErrorSteps::Logged(source, [&] {
        // Index -1 selects no rating, so the previous day's rating does not stay behind if the
        // next day's cannot be found.
        main->cboRatings->setCurrentIndex(-1);
        main->cboRatings->setEnabled(enabled);
        setBackground(main->cboRatings, back);
    });
}

void clsEdit::ClearEditor()
{
    ErrorSteps::Quietly([&] {
        if (!rtf_) return;
        rtf_->SetTextRTF(QString());
        rtf_->setEnabled(false);
        rtf_->SetBackColor(ui::kSystemButtonFace);
    });
    // No day is shown: nothing is changed, and nothing is left to undo.
    ErrorSteps::Quietly([&] { EditBot->IsDirty(false); });
    ErrorSteps::Quietly([&] { EditBot->DropUndoSnapshot(); });
    frmContainer* main = MainWindow();
    if (!main) return;
    ErrorSteps::Quietly([&] { setBackground(main->picRatingColor, ui::kSystemButtonFace); });
    ErrorSteps::Quietly([&] {
        // The title without a date, as no day is shown.
        if (gDiaryMgr) main->lblTitle->setText(gDiaryMgr->TranslateDiaryFriendlyName(DiaryInQuestion()));
    });
    ErrorSteps::Quietly([] { modDeclarations::EnableEditTools(false); });
}

// Throws when the bar or the options are not there, so call it inside an error step as OpenDay and
// RemoveTab do. The file name is appended as it stands, so the toolbar path has to end with its
// separator.
void clsEdit::LoadEditBarLayout(const QString& fileName)
{
    if (!editbar_ || !gUserOptions) throw NumberedError(91, QStringLiteral("Object variable not set"));
    editbar_->LoadLayout(gUserOptions->ToolbarPath() + fileName, QString());
    editbar_->RecalcLayout();
}

// Copies the shown day into its record, then writes that day or all days of the diary. closeDays
// also closes the tabs; keepInStore matters when all days are closed, and leaves their records in
// the store for a return to the diary. Returns false if something could not be written.
bool clsEdit::SaveOpenEntries(bool allDays, bool closeDays, bool keepInStore, std::optional<long> diaryID)
{
    // Having nothing open counts as success, so callers need not check first.
    if (mode_ != DailyDiary || !days_ || !shownDate_.isValid() || !OpenEntryIs()) return true;
    const long diary = diaryID.value_or(DiaryInQuestion());
    const QDate shown = shownDate_;
    // Zero means success. told records that the catch block has already reported the error, so
    // that it is not raised twice.
    long failure = 0;
    bool told = false;
    std::optional<modDeclarations::ProgressShown> progress;
    try {
        if (!allDays) {
            progress.emplace(QStringLiteral("Saving Data..."), 3);
            modDeclarations::StepProgress();
            SaveToDayObject(shown);
            // This pointer keeps the day alive after the store has removed it, so its key can
            // still be read for the check below.
            const clsDays::DayPtr day = DayOfDate(shown, diary);
            modDeclarations::StepProgress();
            if (day) {
                if (closeDays) {
                    failure = days_->SaveDayAndRemove(day->KeyValue(), false);
                    modDeclarations::StepProgress();
                    // A day that could not be written keeps its tab.
                    if (!days_->Contains(day->KeyValue())) RemoveTab(true);
                } else {
                    failure = days_->SaveDay(day->KeyValue());
                    modDeclarations::StepProgress();
                }
            }
        } else {
            progress.emplace(QStringLiteral("Saving Data..."), static_cast<qint32>(days_->Count() + 1));
            SaveToDayObject(shown);
            if (closeDays) {
                failure = keepInStore ? days_->SaveAllDays(diary) : days_->SaveAllDaysAndRemove(diary);
                // While the program is closing, the strip is left alone.
                const bool closing = gFlags.Closing;
                if (!closing) {
                    // Days that could not be written stay open in their tabs.
                    bool held = false;
                    if (!keepInStore)
                        for (const clsDays::DayPtr& day : *days_) held = held || day->DiaryID() == diary;
                    if (!held) {
                        RemoveTab(false);
                    } else if (tabs_) {
                        // Only they do: a tab whose day the save closed would
                        // show another day's text and take its typing.
                        ErrorSteps::Logged("clsEdit.RemoveTab", [&] {
                            switching_ = true;
                            // Runs from the last tab to the first, because removing a tab shifts
                            // those after it. If tab 3 of 4 goes, the old tab 4 becomes 3, but it
                            // has already been checked.
                            for (int index = tabs_->TabCount(); index >= 1; --index)
                                if (!DayOfDate(TabDate(index), diary)) tabs_->RemoveTab(index);
                            // The shown day itself was written and closed, so the first remaining
                            // tab takes over. The editor's text is not copied, as it belongs to
                            // the closed day.
                            if (!DayOfDate(shownDate_, diary)) {
                                tabs_->SelectTab(1);
                                const QDate first = TabDate(1);
                                SwitchToOpenDay(first, true);
                                shownDate_ = first;
                            }
                        });
                        switching_ = false;
                    }
                }
            } else {
                failure = days_->SaveAllDays(diary);
            }
        }
    } catch (const std::exception& e) {
        const ErrorInfo error = ErrorInfo::from(e);
        // An error without a number gets one here; a zero would be taken for success further down.
        failure = error.number ? error.number : kUpdateFailed;
        if (gErrors) gErrors->ErrorRaise(kUpdateFailed, QStringLiteral("Save Open Entries"), QString(), false, error);
        told = true;
    }
    progress.reset();
    // Both refreshes run after a failed save too. The replaced day comes first because showing it
    // refills the strip, keywords included.
    ShowReplacedDay();
    ShowStoredKeywords();
    if (failure == 0) return true;
    // The saves that keep their days log what failed; the user learns that
    // the day is not saved, and the editor keeps it as changed.
    if (!told && (!closeDays || keepInStore)) {
        if (gErrors)
            gErrors->ErrorRaise(kUpdateFailed, QStringLiteral("Save Open Entries"), QString(), false,
                                ErrorInfo{failure, clsErrors::GetErrorDescription(kUpdateFailed)});
    }
    return false;
}

// Refills the editor if the shown day is among those whose stored copy won during the save. Other
// replaced days need nothing here, since switching to their tab fills the editor from the record.
void clsEdit::ShowReplacedDay()
{
    if (!days_) return;
    const QStringList replaced = days_->TakeReplaced();
    if (replaced.isEmpty() || !shownDate_.isValid() || !OpenEntryIs()) return;
    const clsDays::DayPtr day = DayOfDate(shownDate_, DiaryInQuestion());
    if (!day || !replaced.contains(day->KeyValue())) return;
    // The user kept the other copy's text: the editor shows what is stored.
    ShowDay(*day, true);
    EditBot->IsDirty(false);
}

void clsEdit::ShowStoredKeywords()
{
    frmContainer* main = MainWindow();
    if (!main || !days_ || !shownDate_.isValid() || !OpenEntryIs()) return;
    const clsDays::DayPtr day = DayOfDate(shownDate_, DiaryInQuestion());
    if (!day) return;
    QLineEdit* box = main->txtDiaryBottom[0];
    // What the box holds, read as the day reads it (outer spaces do not
    // count): it changes only where the save stored less.
    clsDay typed;
    // Passing the text through a clsDay gives it the same form as the stored keywords. With "work
    // " in the box and "work" stored the two are equal, so the box is not touched while the user
    // is typing.
    typed.Keywords(box->text());
    if (typed.Keywords() != day->Keywords())
        ErrorSteps::Logged("clsEdit.SaveOpenEntries", [&] { box->setText(day->Keywords()); });
}

// Closes the shown day and drops its changes. The record must go first: it is found through
// shownDate_, which RemoveTab moves to the neighboring day or clears.
void clsEdit::CloseEntryNoSave()
{
    if (mode_ != DailyDiary || !days_ || !OpenEntryIs()) return;
    const clsDays::DayPtr day = DayOfDate(shownDate_, DiaryInQuestion());
    if (day) days_->SaveDayAndRemove(day->KeyValue(), true);
    RemoveTab(true);
}

// Closes the old diary's tabs and reopens the days the new diary still has in the store; if there
// are none, it opens today or shows the calendar, as the user's options say. The conductor must
// already report newDiaryID as current, because OpenDay takes its diary from there.
void clsEdit::DiarySwitch(long oldDiaryID, long newDiaryID)
{
    const QString source = QStringLiteral("clsEdit.DiarySwitch");
    ErrorSteps::Quietly([] {
        if (frmCalendar* calendar = ui::loadedInstance<frmCalendar>()) calendar->Unload();
    });
    // The tabs show the days of the diary that opened them, whichever panel
    // came in between.
    if (tabsDiaryID_ > 0 && OpenEntryIs()) {
        if (tabsDiaryID_ == newDiaryID) return;
        // The days stay in the store, written or not, until the user comes back.
        SaveOpenEntries(true, true, true, tabsDiaryID_);
    } else if (oldDiaryID > 0 && oldDiaryID == newDiaryID && tabsDiaryID_ == newDiaryID) {
        // The same diary again, its days all closed: it stays so.
        return;
    }
    // Set even if no day gets opened below, so that titles and lookups already refer to the new
    // diary.
    tabsDiaryID_ = newDiaryID;

    bool kept = false;
    if (days_) {
        // A copy: opening a day may write the store.
        std::vector<clsDays::DayPtr> days(days_->begin(), days_->end());
        for (const clsDays::DayPtr& day : days) {
            if (day->DiaryID() != newDiaryID) continue;
            kept = true;
            // Days reopen in store order and the last one opened is the one shown. Each is its own
            // step, so a day that fails does not keep the rest closed.
            ErrorSteps::Logged(source, [&] { OpenDay(DayDates::dateOf(day->JournalDate()), false); });
        }
    }
    if (kept) return;
    ErrorSteps::Logged(source, [&] {
        if (gDateOptions && gDateOptions->AutoOpenTodayForEdit()) {
            EditBot->CanEdit(true);
            OpenDay(os::Clock::now().date(), true);
        } else {
            // With no day open there is nothing to type into, so editing stays off until OpenDay
            // turns it on for a day picked by the user.
            EditBot->CanEdit(false);
            frmCalendar& calendar = ui::defaultInstance<frmCalendar>();
            calendar.Show(ui::vbModeless);
        }
    });
}

// Prepares the strip and the notes box. Days that are already open are left as they are, so only
// an empty strip gets disabled.
void clsEdit::SetupDiaryBottom()
{
    ErrorSteps::Quietly([&] {
        if (tabs_ && tabs_->TabCount() == 0) tabs_->AddTab(kNoOpenEntries);
    });
    frmContainer* main = MainWindow();
    // No day is open yet: the strip and the close button take no input.
    if (main && !OpenEntryIs()) {
        ClearTabFields(false);
        ErrorSteps::Quietly([&] { main->cmdCloseEntry->setEnabled(false); });
    }
    if (!main || !gTextStyles) return;
    std::shared_ptr<clsTextStyle> normal;
    // If the style cannot be fetched, normal stays null and the notes box keeps its present look.
    ErrorSteps::Quietly([&] { normal = gTextStyles->Item("Normal"); });
    if (!normal) return;
    TextStyleSteps::Apply(*main->rtfDiaryBottom, *normal,
                          {.run = ErrorSteps::Quietly, .backColor = true, .indent = true});
}

// Each tool is switched in its own step, so a name that the loaded layout does not have is logged
// and the remaining tools are still set.
void clsEdit::ToolbarRefresh(bool enabled)
{
    static const char* const tools[] = {
        "cboSizes",     "cboFonts",        "mnuNextDay",       "mnuPreviousDay",  "mnuCloseEntry", "mnuCloseAll",
        "mnuProperties", "mnuCut",         "mnuCopy",          "mnuPaste",        "mnuUndo",       "mnuBold",
        "mnuItalics",   "mnuUnderline",    "mnuStrikethru",    "mnuLeftJustify",  "mnuCenterJustify",
        "mnuRightJustify", "mnuBullets",   "mnuFontColor",     "mnuInsertDate",   "mnuInsertText", "mnuInsertObject",
        "mnuSpell",     "mnuThesaurus",    "mnuInsertInternet", "mnuUserDefined2", "mnuPublic",    "mnuPrint",
        "mnuIncrease",  "mnuDecrease"};
    for (const char* name : tools) {
        ErrorSteps::Logged("clsEdit.ToolbarRefresh", [&] {
            if (!editbar_) throw NumberedError(91, QStringLiteral("Object variable not set"));
            editbar_->Tool(QString::fromLatin1(name))->SetEnabled(enabled);
        });
    }
}
