// The search window's finders: each reads its conditions from the window,
// asks clsFind for the matching rows and adds one result row per row.
#include "exchange/frmSearch.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsText.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ListItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace {

void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

QString flattened(const db::Value& value) { return modDeclarations::LineBreaksToBlanks(value.asText()); }

QString field(db::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)).asText(); }

db::Value value(db::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)); }

// The account's goals due on `first` or later, as a test of found rows.
std::function<bool(const db::Recordset&)> dueFrom(const QDate& first)
{
    auto keys = std::make_shared<QSet<qint64>>();
    if (gDBC && gUserOptions) {
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT EntryID FROM GOAL_MANAGER WHERE UserID = ? AND DateDue >= ? AND PendingDelete = 0"),
            true, {static_cast<qint64>(gUserOptions->UserID()), db::Value(first)});
        for (; rows && !rows->IsEOF(); rows->MoveNext()) keys->insert(rows->Fields(QStringLiteral("EntryID")).toLong());
    }
    return [keys](const db::Recordset& row) { return keys->contains(row.Fields(QStringLiteral("EntryID")).toLong()); };
}

// Reads with `read` at once and gives back what adds the rows read with
// `add`; a failure of either is logged under `source`.
std::function<void()> readThenAdd(const char* source, const std::function<clsFind::Result()>& read,
                                  std::function<void(db::Recordset*)> add)
{
    std::shared_ptr<db::Recordset> rows;
    logged(source, [&] { rows = read(); });
    return [source, rows, add = std::move(add)] { logged(source, [&] { add(rows.get()); }); };
}

} // namespace

// ---- conditions read from the window -----------------------------------------

FindClause frmSearch::DateClause(int index) const
{
    FindClause condition;
    logged(index == 0 ? "frmSearch.DateCreateClause" : "frmSearch.DateUpdatedClause", [&] {
        if (!chkUseDates[index]->isChecked()) return;
        const QDate day = cboDate[index]->Date();
        if (!day.isValid()) return;
        static const FindDateClause::Compare operators[] = {FindDateClause::Compare::EqualTo,
                                                            FindDateClause::Compare::EarlierThan,
                                                            FindDateClause::Compare::LaterThan};
        const int position = std::clamp(cboOperator[index]->currentIndex(), 0, 2);
        condition = FindDateClause{index == 0 ? FindDateClause::Field::DateCreated : FindDateClause::Field::DateUpdated,
                                   operators[position], day};
    });
    return condition;
}

FindClause frmSearch::DateCreateClause() const { return DateClause(0); }

FindClause frmSearch::DateUpdatedClause() const { return DateClause(1); }

std::optional<std::pair<QDate, QDate>> frmSearch::DateDueClause() const
{
    std::optional<std::pair<QDate, QDate>> condition;
    logged("frmSearch.DateDueClause", [&] {
        if (!chkGoals[0]->isChecked()) return;
        bool ok = false;
        const double days = txtDueDateDays->text().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(days)) return;
        // Halves go to the even number; the count stays in a sane range.
        const qint64 whole = static_cast<qint64>(std::nearbyint(std::clamp(days, -1.0e6, 1.0e6)));
        const QDate today = os::Clock::now().date();
        condition = std::make_pair(today, today.addDays(whole));
    });
    return condition;
}

int frmSearch::GoalStatus() const
{
    // A ticked box with no status chosen adds no condition, like the author box.
    if (!chkGoals[1]->isChecked() || cboGoalStatuses->currentIndex() < 0) return -1;
    return cboGoalStatuses->currentIndex() + 1;
}

long frmSearch::PublicAuthor() const
{
    if (!chkPublicUser->isChecked() || cboPublicUserID->currentIndex() < 0) return -1;
    // The author is taken by its item: two accounts may share an alias.
    return static_cast<long>(cboPublicUserID->currentData().toLongLong());
}

// ---- the finders ------------------------------------------------------------------

frmSearch::AddRows frmSearch::FindBio()
{
    return readThenAdd("frmSearch.FindBio", [this] {
        ShowStatus(QStringLiteral("Searching Biography"));
        return clsFind().SearchBio(txtContaining->text(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        // Only the account's one page, without counting.
        if (!rows || rows->IsEOF()) return;
        AddResult(QStringLiteral("Your Biography"), QStringLiteral("bio"), QStringLiteral("Biography"),
                  value(*rows, "CleanText"), db::Value(), value(*rows, "DateUpdated"), QString());
    });
}

frmSearch::AddRows frmSearch::FindScrapbook()
{
    return readThenAdd("frmSearch.FindScrapbook", [this] {
        ShowStatus(QStringLiteral("Searching Scrapbook"));
        return clsFind().SearchScrapbook(txtContaining->text(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        if (!rows || rows->IsEOF()) return;
        AddResult(QStringLiteral("Scrapbook"), QStringLiteral("scraps"), QStringLiteral("Scrapbook"),
                  value(*rows, "CleanText"), db::Value(), value(*rows, "DateUpdated"), QString());
    });
}

frmSearch::AddRows frmSearch::FindContacts()
{
    return readThenAdd("frmSearch.FindContacts", [this] {
        ShowStatus(QStringLiteral("Searching Contacts"));
        return clsFind().SearchContacts(txtContaining->text(), DateCreateClause(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        EachRow(rows, [this](db::Recordset& row) {
            // A contact never shows a preview.
            AddResult(flattened(value(row, "FullName")), QStringLiteral("contacts"), QStringLiteral("Contact"),
                      db::Value(), value(row, "DateCreated"), value(row, "DateUpdated"), field(row, "PersonalID"));
        });
    });
}

frmSearch::AddRows frmSearch::FindNotes()
{
    return readThenAdd("frmSearch.FindNotes", [this] {
        ShowStatus(QStringLiteral("Searching Sticky Notes"));
        return clsFind().SearchNotes(txtContaining->text(), DateCreateClause(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        EachRow(rows, [this](db::Recordset& row) {
            // A note is rich text: its preview is its plain text.
            const db::Value entry = value(row, "NoteEntry");
            const db::Value plain = entry.isNull() ? entry : db::Value(modDeclarations::StripRTF(entry.asText()));
            AddResult(flattened(value(row, "Caption")), QStringLiteral("note"), QStringLiteral("Sticky Note"), plain,
                      value(row, "DateCreated"), value(row, "DateUpdated"), field(row, "ID"));
        });
    });
}

frmSearch::AddRows frmSearch::FindHoardbox()
{
    return readThenAdd("frmSearch.FindHoardbox", [this] {
        ShowStatus(QStringLiteral("Searching Hoardbox"));
        return clsFind().SearchHoardbox(txtContaining->text(), DateCreateClause(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        EachRow(rows, [this](db::Recordset& row) {
            // A safe entry never shows its secret, not even a part of it.
            AddResult(flattened(value(row, "Caption")), QStringLiteral("lock"), QStringLiteral("Hoardbox"), db::Value(),
                      value(row, "DateCreated"), value(row, "DateUpdated"), field(row, "EntryID"));
        });
    });
}

frmSearch::AddRows frmSearch::FindGoals()
{
    auto test = std::make_shared<std::function<bool(const db::Recordset&)>>();
    return readThenAdd("frmSearch.FindGoals", [this, test] {
        ShowStatus(QStringLiteral("Searching Goals"));
        const std::optional<std::pair<QDate, QDate>> due = DateDueClause();
        // The search takes one due condition, the last day; the first (today)
        // is kept by the goals' keys due from it on.
        FindClause dueClause;
        if (due) {
            dueClause = FindDateClause{FindDateClause::Field::DateDue, FindDateClause::Compare::EarlierThan,
                                       due->second.addDays(1)};
            *test = dueFrom(due->first);
        }
        return clsFind().SearchGoals(txtContaining->text(), DateCreateClause(), DateUpdatedClause(), GoalStatus(),
                                     dueClause);
    }, [this, test](db::Recordset* rows) {
        EachRow(rows, [this](db::Recordset& row) {
            static const char* images[] = {"not_started", "started", "finished", "cancelled"};
            const qint64 code = value(row, "Status").isNull() ? 0 : value(row, "Status").toLong();
            const QString image = code >= 1 && code <= 4 ? QString::fromLatin1(images[code - 1]) : QString();
            AddResult(flattened(value(row, "GoalName")), image, QStringLiteral("Goal"), value(row, "Description"),
                      value(row, "DateCreated"), value(row, "DateUpdated"), field(row, "EntryID"));
        }, *test);
    });
}

frmSearch::AddRows frmSearch::FindTallyforge()
{
    return readThenAdd("frmSearch.FindTallyforge", [this] {
        ShowStatus(QStringLiteral("Searching Tallyforge"));
        return clsFind().SearchTallyforge(txtContaining->text(), DateCreateClause(), DateUpdatedClause());
    }, [this](db::Recordset* rows) {
        EachRow(rows, [this](db::Recordset& row) {
            // A list's caption keeps its line breaks.
            AddResult(field(row, "Caption"), QStringLiteral("doc"), QStringLiteral("Tallyforge"), value(row, "CleanText"),
                      value(row, "DateCreated"), value(row, "DateUpdated"), field(row, "EntryID"));
        });
    });
}

frmSearch::AddRows frmSearch::FindPublic()
{
    return readThenAdd("frmSearch.FindPublic", [this] {
        ShowStatus(QStringLiteral("Searching Public Diary"));
        return clsFind().SearchPublic(txtContaining->text(), PublicAuthor(), DateCreateClause());
    }, [this](db::Recordset* rows) {
        QHash<qint64, QString> aliases;
        EachRow(rows, [&](db::Recordset& row) {
            const qint64 userID = value(row, "UserID").toLong();
            if (!aliases.contains(userID)) aliases.insert(userID, modDeclarations::GetAliasName(static_cast<qint32>(userID)));
            AddResult(QStringLiteral("Entry by ") + aliases.value(userID), QStringLiteral("pub"),
                      QStringLiteral("Public Diary"), value(row, "CleanText"), value(row, "DateCreated"), db::Value(),
                      field(row, "EntryID"));
        });
    });
}

frmSearch::AddRows frmSearch::FindDiary(const QString& diaryName, long diaryID)
{
    const char* source = "frmSearch.FindDiary";
    // The diaries: the one chosen, or every diary of the account, daily ones first.
    std::vector<std::pair<QString, long>> diaries;
    logged(source, [&] {
        if (!gDiaryMgr) return;
        if (!diaryName.isEmpty()) {
            diaries.emplace_back(diaryName, diaryID > 0 ? diaryID : gDiaryMgr->TranslateDiaryIDFromFriendlyName(diaryName));
            return;
        }
        const std::optional<QStringList> names = gDiaryMgr->EnumerateDiaries(true);
        if (!names) return;
        for (qsizetype i = 1; i < names->size(); ++i)
            diaries.emplace_back(names->at(i), gDiaryMgr->TranslateDiaryIDFromFriendlyName(names->at(i)));
    });
    // Each diary's search begins now; its rows are added in the diaries' order.
    struct Begun {
        QString name;
        QString table;
        bool freeForm = false;
        clsFind::PendingDiary rows;
    };
    auto begun = std::make_shared<std::vector<Begun>>();
    for (const auto& [name, id] : diaries) {
        logged(source, [&, name = name, id = id] {
            ShowStatus(QStringLiteral("Searching ") + name);
            // The table comes from the register, never from the name typed.
            const QString table = clsDiaryMgr::TranslateDiaryTableName(id);
            if (table.isEmpty()) return;
            const bool freeForm = !gDiaryMgr->IsDaily(id);
            // A found day's text is read only as far as its preview shows it.
            begun->push_back({name, table, freeForm,
                              clsFind().StartDiaryInRanges(table, txtContaining->text(), freeForm, DateCreateClause(),
                                                           DateUpdatedClause(),
                                                           chkPreviewResults->isChecked() ? kPreviewLength : 0)});
        });
    }
    return [this, source, begun] {
        for (Begun& diary : *begun) {
            logged(source, [&] {
                // The parts are ranges of days, in order.
                const auto parts = diary.rows.Parts();
                for (const auto& rows : parts) EachRow(rows.get(), [&](db::Recordset& row) {
                    if (diary.freeForm) {
                        AddResult(field(row, "NodeText") + QStringLiteral(" from ") + diary.name, QStringLiteral("ff"),
                                  QStringLiteral("Free-Form Diary"), value(row, "CleanText"), value(row, "DateCreated"),
                                  value(row, "DateUpdated"), field(row, "EntryID") + QLatin1Char('|') + diary.table);
                    } else {
                        // The name shows the day as the user reads dates; the
                        // tag keeps it whole (four-digit year) for opening it again.
                        const db::Value day = value(row, "DateVal");
                        AddResult(DateText(day) + QStringLiteral(" from ") + diary.name, QStringLiteral("days"),
                                  QStringLiteral("Daily Diary"), value(row, "CleanText"), value(row, "DateCreated"),
                                  value(row, "DateUpdated"), IsoDay(day) + QLatin1Char('|') + diary.table);
                    }
                });
            });
        }
        begun->clear();
    };
}
