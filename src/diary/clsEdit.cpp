#include "diary/clsEdit.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "editor/clsEditBot.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"

const QString clsEdit::kNoOpenEntries = QStringLiteral("No Open Entries");

clsEdit::clsEdit() : EditBot(std::make_unique<clsEditBot>()) {}

clsEdit::~clsEdit()
{
    // The page is written back when the editor goes; a page that was never
    // read is left as stored.
    if ((mode_ == Biography || mode_ == Scrapbook) && loaded_) {
        try {
            SaveData(true, false);
        } catch (...) {
            // The database may already be gone; nothing more can be done.
        }
    }
    QObject::disconnect(changed_);
}

void clsEdit::rtfEdit(ui::RichTextBox* box)
{
    QObject::disconnect(changed_);
    rtf_ = box;
    EditBot->rtfEdit(box);
    // Typing reaches the controller; changes made by other means (the main
    // menu's cut and paste, drops) count as well.
    if (rtf_) changed_ = QObject::connect(rtf_, &ui::RichTextBox::Change, [this] { EditBot->IsDirty(true); });
}

void clsEdit::abEditbar(ui::CommandBar* bar)
{
    editbar_ = bar;
    EditBot->abEdit(bar);
    EditBot->MyInitialize();
}

bool clsEdit::IsDirty() const { return EditBot->IsDirty(); }

void clsEdit::tabDiary(ui::TabStrip* tabs) { tabs_ = tabs; }

void clsEdit::EditMode(int mode, bool)
{
    mode_ = mode;
    EditBot->DailyDiaryHost(mode == DailyDiary);
    EditBot->HostLayoutFile(mode == DailyDiary   ? QStringLiteral("diary.tb")
                            : mode == Biography ? QStringLiteral("bio.tb")
                                                : QStringLiteral("scraps.tb"));
}

QString clsEdit::TableName() const
{
    return mode_ == Biography ? QStringLiteral("BIOGRAPHY") : QStringLiteral("SCRAPBOOK");
}

QString clsEdit::EntryField() const
{
    return mode_ == Biography ? QStringLiteral("Entry") : QStringLiteral("ScrapEntry");
}

void clsEdit::MyInitialize()
{
    if (mode_ != Biography && mode_ != Scrapbook) return;
    if (!rtf_ || !gDBC || !gUserOptions) return;
    auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT %1, BackColor FROM %2 WHERE UserID = ?")
                                     .arg(EntryField(), TableName()),
                                 true, {gUserOptions->UserID()});
    if (!rs) return;
    if (!rs->IsEOF()) {
        rtf_->SetTextRTF(rs->Fields(EntryField()).asText());
        const db::Value back = rs->Fields(QStringLiteral("BackColor"));
        if (!back.isNull()) rtf_->SetBackColor(static_cast<qint32>(back.toLong()));
    } else {
        rtf_->Clear();
    }
    loaded_ = !rs->IsEOF();
    // A new page: nothing changed yet, and nothing of another to undo.
    EditBot->IsDirty(false);
    EditBot->DropUndoSnapshot();
}

void clsEdit::DiarySwitch(long, long)
{
    // No day is kept open across diaries yet: the new diary starts with none.
    SetupDiaryBottom();
}

void clsEdit::SetupDiaryBottom()
{
    if (tabs_ && tabs_->TabCount() == 0) tabs_->AddTab(kNoOpenEntries);
}

bool clsEdit::DataPresent() const { return rtf_ && !rtf_->toPlainText().isEmpty(); }

bool clsEdit::OpenEntryIs() const
{
    if (!tabs_) return true;
    const int selected = tabs_->SelectedIndex();
    return !(selected > 0 && tabs_->TabCaption(selected) == kNoOpenEntries);
}

QString clsEdit::OutputText() const { return rtf_ ? rtf_->TextRTF() : QString(); }

void clsEdit::SaveData(bool, bool)
{
    if (mode_ == Biography || mode_ == Scrapbook) {
        if (!rtf_ || !gDBC || !gUserOptions) return;
        gDBC->ExecuteActionQuery(
            QStringLiteral("UPDATE %1 SET %2 = ?, CleanText = ?, BackColor = ?, DateUpdated = ? WHERE UserID = ?")
                .arg(TableName(), EntryField()),
            {rtf_->TextRTF(), rtf_->Text(), rtf_->BackColor(), os::isoText(os::Clock::now()),
             gUserOptions->UserID()});
    }
    // The daily diary has no open days to write yet.
    EditBot->IsDirty(false);
}

void clsEdit::CloseEntryNoSave() {}

// The daily diary keeps no open days yet: there is no day to open, move to
// or write.
void clsEdit::OpenDayForEdit(const QString&, bool) {}
void clsEdit::OpenNextDay() {}
void clsEdit::OpenPreviousDay() {}
void clsEdit::OpenNextEntry() {}
void clsEdit::OpenPreviousEntry() {}
void clsEdit::SaveOpenEntries(bool, bool, bool) {}
