// The search window's search: the scope's finders in order, each adding one
// result row per found row, then the count in the status bar.
#include "exchange/frmSearch.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsText.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/os/FreeMemory.h"
#include "platform/os/TextCut.h"
#include "platform/ui/BusyAnimation.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int kSearchClip = 151;

void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

} // namespace

// Stored dates are ISO texts ("2026-03-01 08:15:00"), read here without the
// general parser; the last one is kept, as a row's dates are often the same.
QString frmSearch::DateText(const db::Value& value)
{
    thread_local QString lastStored;
    thread_local QString lastShown;
    if (value.kind() != db::Value::Kind::Text) return modDeclarations::FormatGeneralDate(value);
    const QString stored = value.toText();
    if (stored == lastStored && !stored.isEmpty()) return lastShown;
    QString shown;
    QDate day;
    QTime time;
    if (os::readStoredForm(stored, day, time)) shown = os::generalDate(day, time);
    if (shown.isNull()) shown = modDeclarations::FormatGeneralDate(value);
    lastStored = stored;
    lastShown = shown;
    return shown;
}

QString frmSearch::IsoDay(const db::Value& value)
{
    QDate day;
    QTime time;
    if (value.kind() == db::Value::Kind::Text && os::readStoredForm(value.toText(), day, time))
        return day.toString(Qt::ISODate);
    const QDateTime stamp = value.isNull() ? QDateTime() : value.toDateTime();
    return stamp.isValid() ? stamp.date().toString(Qt::ISODate) : QString();
}

void frmSearch::Find()
{
    const char* source = "frmSearch.Find";
    logged(source, [this] { lvwSearch->ListItems().Clear(); });
    // The list repaints once, when every finder is done.
    lvwSearch->setUpdatesEnabled(false);
    StartAnimation();
    logged(source, [this] {
        // The scope is read by its item: a diary named like a panel is that diary.
        const int index = cboSearchItems->currentIndex();
        const QString text = cboSearchItems->currentText();
        const long diaryID = cboSearchItems->currentData().toLongLong();
        if (diaryID > 0) {
            FindDiary(text, diaryID)();
        } else if (index == 0 && text == kAllData) {
            // The diaries' days are read on the readers while the other
            // parts are read here; the rows are added in the scope's order.
            const AddRows diaries = FindDiary(QString());
            const AddRows before[] = {FindBio(), FindContacts()};
            const AddRows after[] = {FindGoals(),  FindTallyforge(), FindNotes(),
                                     FindPublic(), FindScrapbook(),  FindHoardbox()};
            for (const AddRows& add : before) add();
            diaries();
            for (const AddRows& add : after) add();
        } else if (text == kAllDiaries) {
            FindDiary(QString())();
        } else if (text == QLatin1String("Biography")) {
            FindBio()();
        } else if (text == QLatin1String("Contacts")) {
            FindContacts()();
        } else if (text == QLatin1String("Goals")) {
            FindGoals()();
        } else if (text == QLatin1String("Tallyforge")) {
            FindTallyforge()();
        } else if (text == QLatin1String("Public Diary")) {
            FindPublic()();
        } else if (text == QLatin1String("Scrapbook")) {
            FindScrapbook()();
        } else if (text == QLatin1String("Sticky Notes")) {
            FindNotes()();
        } else if (text == QLatin1String("Hoardbox")) {
            FindHoardbox()();
        }
    });
    lvwSearch->setUpdatesEnabled(true);
    StopAnimation();
    logged(source, [this] {
        const int count = lvwSearch->ListItems().Count();
        if (count == 1)
            ShowStatus(QStringLiteral("Finished Search...There was 1 match"));
        else if (count == 0)
            ShowStatus(QStringLiteral("Finished Search...There were no matches"));
        else
            ShowStatus(QStringLiteral("Finished Search...There were ") + QString::number(count) +
                       QStringLiteral(" matches"));
    });
    // What the search read and unpacked on its way is free now: the system
    // gets it back, rather than the window keeping it while it stays open,
    // once the results are shown (off the time the user waits).
    QTimer::singleShot(0, this, [] { os::ReturnFreeMemory(); });
}

void frmSearch::StartAnimation()
{
    ErrorSteps::Quietly([this] { aniSearch->Play(kSearchClip); });
}

void frmSearch::StopAnimation()
{
    ErrorSteps::Quietly([this] { aniSearch->Stop(); });
}

void frmSearch::ShowStatus(const QString& text)
{
    stbFind->SetPanelText(1, text);
    stbFind->SetPanelText(3, QString());
}

QString frmSearch::FindPreviewRTf(const db::Value& value) const
{
    QString preview;
    logged("frmSearch.FindPreviewRTf", [&] {
        if (!chkPreviewResults->isChecked() || value.isNull()) return;
        const QString stored = value.asText();
        if (stored.isEmpty()) return;
        // Every preview comes from a plain text.
        const QString& plain = stored;
        const QString wanted = txtContaining->text();
        qsizetype start = 0;
        if (!wanted.isEmpty()) {
            const qsizetype at = plain.indexOf(wanted, 0, Qt::CaseInsensitive);
            if (at >= 0) start = at;
        }
        preview = modDeclarations::LineBreaksToBlanks(
            modDeclarations::TrimBlanks(os::cutToLength(QStringView(plain).sliced(start), kPreviewLength)));
    });
    return preview;
}

ui::ListItem* frmSearch::AddResult(const QString& text, const QString& image, const QString& type,
                                   const db::Value& previewSource, const db::Value& created,
                                   const db::Value& updated, const QString& tag)
{
    ui::ListItem* item = lvwSearch->ListItems().Add(0, QString(), text, image, image);
    item->SetTag(tag);
    item->SetSubItems({type, FindPreviewRTf(previewSource), DateText(created), DateText(updated)});
    return item;
}

void frmSearch::EachRow(db::Recordset* rows, const std::function<void(db::Recordset&)>& addRow,
                        const std::function<bool(const db::Recordset&)>& test)
{
    if (!rows || rows->IsEOF() || rows->IsBOF()) return;
    rows->MoveLast();
    const long count = rows->RecordCount();
    rows->MoveFirst();
    for (long i = 0; i < count; ++i) {
        if (!test || test(*rows)) addRow(*rows);
        rows->MoveNext();
    }
}
