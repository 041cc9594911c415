#include "importtool/clsLedg97.h"

#include "core/ErrorInfo.h"
#include "core/modDeclarationsAccounts.h"
#include "importtool/modTools.h"
#include "platform/os/Clock.h"

using namespace ImportValues;

namespace OldLists {

const PersonalList kPersonalLists[5] = {
    {"5years", "List where you want to be in 5 years"},
    {"places", "List the places where you have lived"},
    {"jobs", "List the jobs you have had"},
    {"good", "List some positive things about yourself"},
    {"bad", "List some negative things about yourself"},
};

bool ListValueUsed(const QVariant& value)
{
    if (IsNull(value)) return false;
    const QString text = Text(value);
    return !text.isEmpty() && text != QStringLiteral("n/a") && !text.trimmed().isEmpty();
}

} // namespace OldLists

namespace {

const QStringList kManagerColumns = {
    QStringLiteral("ID"),           QStringLiteral("name"),          QStringLiteral("password"),
    QStringLiteral("uQuestion"),    QStringLiteral("uAnswer"),       QStringLiteral("failed"),
    QStringLiteral("failed_date"),  QStringLiteral("last_enter"),    QStringLiteral("failed_pass"),
    QStringLiteral("time_out"),     QStringLiteral("passback"),      QStringLiteral("background"),
    QStringLiteral("windowState"),  QStringLiteral("winLeft"),       QStringLiteral("winTop"),
    QStringLiteral("winHeight"),    QStringLiteral("winWidth"),      QStringLiteral("ratings_below"),
    QStringLiteral("ratings_avg"),  QStringLiteral("ratings_above")};
const QStringList kDiaryColumns = {QStringLiteral("date"), QStringLiteral("diary"), QStringLiteral("rating"),
                                   QStringLiteral("caption")};

} // namespace

clsLedg97::clsLedg97() : ImportReader(QStringLiteral("clsLedg97.ImportData")) {}
clsLedg97::~clsLedg97() = default;

QVariant clsLedg97::Field(const QString& name) const { return manager_.value(currentRow_, name); }

void clsLedg97::OpenLedg97Database()
{
    Step(QStringLiteral("OpenLedg97Database"));
    old_.open(msDatabase, modTools::OldDatabasePassword());
    manager_ = old_.read(QStringLiteral("DiaryManager"), kManagerColumns);
    goals_ = old_.read(QStringLiteral("GoalManager"),
                       {QStringLiteral("UserName"), QStringLiteral("GoalName"), QStringLiteral("Description"),
                        QStringLiteral("Status"), QStringLiteral("GoalDate"), QStringLiteral("DateCreate")});
    personal_ = old_.read(QStringLiteral("PersonalInfo"),
                          {QStringLiteral("User"), QStringLiteral("5years"), QStringLiteral("places"),
                           QStringLiteral("jobs"), QStringLiteral("good"), QStringLiteral("bad")});
    public_ = old_.read(QStringLiteral("PublicDiary"),
                        {QStringLiteral("UserName"), QStringLiteral("Date"), QStringLiteral("DiaryEntry")});
    userDefined_ = old_.read(QStringLiteral("UserDefined"), {QStringLiteral("UserName"), QStringLiteral("UserString")});
    hoardbox_ = old_.read(QStringLiteral("Hoardbox"),
                          {QStringLiteral("UserName"), QStringLiteral("Caption"), QStringLiteral("Info")});
}

qint32 clsLedg97::GetUserIDs()
{
    Step(QStringLiteral("GetUserIDs"));
    userIDs_.clear();
    const int name = manager_.column(QStringLiteral("name"));
    const int id = manager_.column(QStringLiteral("ID"));
    for (const QList<QVariant>& row : manager_.rows) {
        // name <> 'dummy' as the old engine tests it: without case, and a
        // user without a name is not taken.
        const QVariant v = row.value(name);
        if (IsNull(v) || jetTextEquals(v, QStringLiteral("dummy"))) continue;
        userIDs_ << Long(row.value(id));
    }
    if (userIDs_.isEmpty())
        throw ImportRefusal(QStringLiteral("The file \"%1\" holds no user to import.").arg(msDatabase));
    return static_cast<qint32>(userIDs_.size());
}

void clsLedg97::CheckUsers()
{
    Step(QStringLiteral("GetUserIDs"));
    QStringList names;
    for (const qint32 id : userIDs_) {
        const QString name = Text(manager_.value(manager_.rowWithId(QStringLiteral("ID"), id), QStringLiteral("name")));
        names << name;
        // The user's diary table: there, with its columns, and readable to its end (already read
        // in the child unless that could not run).
        if (old_.readSafely()) old_.scan(name, kDiaryColumns, nullptr);
        else old_.scan(name, kDiaryColumns, [](const QStringList&, const QList<QVariant>&) {});
    }
    CheckNamesFree(names);
}

void clsLedg97::SetCurrentUser(qint32 position)
{
    currentID_ = userIDs_.at(position - 1);
    currentRow_ = manager_.rowWithId(QStringLiteral("ID"), currentID_);
}

void clsLedg97::ImportUser()
{
    Step(QStringLiteral("ImportUser"));
    const QString name = Text(Field(QStringLiteral("name")));
    writer_->UsersInsert(name, Text(Field(QStringLiteral("password"))), Text(Field(QStringLiteral("uQuestion"))),
                         Text(Field(QStringLiteral("uAnswer"))), name);
    currentName_ = name;
}

void clsLedg97::ImportGoals()
{
    Step(QStringLiteral("ImportGoals"));
    for (const int row : goals_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->GoalInsert(Text(goals_.value(row, QStringLiteral("GoalName"))),
                            Text(goals_.value(row, QStringLiteral("Description"))),
                            goals_.value(row, QStringLiteral("GoalDate")),
                            Long(goals_.value(row, QStringLiteral("Status"))),
                            goals_.value(row, QStringLiteral("DateCreate")));
}

void clsLedg97::ImportLists()
{
    Step(QStringLiteral("ImportLists"));
    const QList<int> rows = personal_.rowsWhere(QStringLiteral("User"), currentName_);
    if (rows.isEmpty()) return;
    for (const OldLists::PersonalList& list : OldLists::kPersonalLists) {
        const QVariant value = personal_.value(rows.first(), QString::fromLatin1(list.field));
        if (OldLists::ListValueUsed(value)) writer_->ListsInsert(QString::fromLatin1(list.caption), Text(value));
    }
}

void clsLedg97::ImportLogins()
{
    Step(QStringLiteral("ImportLogins"));
    const QVariant failed = Field(QStringLiteral("failed"));
    writer_->LoginsInsert(os::Clock::now().date(), IsNull(failed) ? false : Boolean(failed),
                          Field(QStringLiteral("failed_date")), TextOrEmpty(Field(QStringLiteral("failed_pass"))));
}

void clsLedg97::ImportOptions()
{
    Step(QStringLiteral("ImportOptions"));
    const QVariant timeOut = Field(QStringLiteral("time_out"));
    const qint16 minutes = Integer(timeOut);
    writer_->OptionsInsert(Long(timeOut) > 0, Boolean(Field(QStringLiteral("passback"))), minutes,
                           TextOrEmpty(Field(QStringLiteral("background"))));
}

void clsLedg97::ImportProgInfo()
{
    Step(QStringLiteral("ImportProgInfo"));
    writer_->ProgInfoInsert(Long(Field(QStringLiteral("windowState"))), Long(Field(QStringLiteral("winLeft"))),
                            Long(Field(QStringLiteral("winTop"))), Long(Field(QStringLiteral("winHeight"))),
                            Long(Field(QStringLiteral("winWidth"))));
}

void clsLedg97::ImportPublicDiary()
{
    Step(QStringLiteral("ImportPublicDiary"));
    for (const int row : public_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->PublicDiaryInsert(Text(public_.value(row, QStringLiteral("DiaryEntry"))),
                                   public_.value(row, QStringLiteral("Date")));
}

void clsLedg97::ImportRatings()
{
    Step(QStringLiteral("ImportRatings"));
    const QString below = Text(Field(QStringLiteral("ratings_below")));
    const QString average = Text(Field(QStringLiteral("ratings_avg")));
    const QString above = Text(Field(QStringLiteral("ratings_above")));
    writer_->RatingsInsert(below, OldLists::kBelowColor);
    writer_->RatingsInsert(average, OldLists::kAverageColor);
    writer_->RatingsInsert(above, OldLists::kAboveColor);
    ratings_ = {below, average, above};
}

void clsLedg97::ImportUDS()
{
    Step(QStringLiteral("ImportUDS"));
    for (const int row : userDefined_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->UDSInsert(Text(userDefined_.value(row, QStringLiteral("UserString"))));
}

void clsLedg97::ImportSafe()
{
    Step(QStringLiteral("ImportSafe"));
    for (const int row : hoardbox_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->HBoxInsert(Text(hoardbox_.value(row, QStringLiteral("Caption"))),
                            Text(hoardbox_.value(row, QStringLiteral("Info"))));
}

void clsLedg97::ImportDiary()
{
    Step(QStringLiteral("ImportDiary"));
    const QString table = currentName_;
    writer_->NewDiaryInsert(
        currentName_,
        [&](const clsKestrom::DaySink& sink) {
            int date = -1, diary = -1, rating = -1, caption = -1;
            old_.scan(table, kDiaryColumns, [&](const QStringList& columns, const QList<QVariant>& row) {
                if (date < 0) {
                    auto at = [&](const QString& n) {
                        for (int i = 0; i < columns.size(); ++i)
                            if (columns.at(i).compare(n, Qt::CaseInsensitive) == 0) return i;
                        return -1;
                    };
                    date = at(QStringLiteral("date"));
                    diary = at(QStringLiteral("diary"));
                    rating = at(QStringLiteral("rating"));
                    caption = at(QStringLiteral("caption"));
                }
                sink(OldDay{row.value(date), row.value(diary), row.value(rating), row.value(caption)});
            });
        },
        ratings_);
}

void clsLedg97::ImportData()
{
    qint32 count = 0;
    try {
        OpenLedg97Database();
        count = GetUserIDs();
        CheckUsers();
    } catch (const ImportRefusal& refusal) {
        Refuse(refusal);
        return;
    } catch (const std::exception& e) {
        Refuse(ImportRefusal(ErrorInfo::from(e).description));
        return;
    }

    modDeclarations::ShowProgress(QStringLiteral("Importing Ledgerly 97 Data..."), count * 15);
    writer_ = std::make_unique<clsKestrom>();
    for (qint32 i = 1; i <= count; ++i) {
        SetCurrentUser(i);
        const QString oldUser = TextOrEmpty(Field(QStringLiteral("name")));
        const bool kept = ImportAccount(oldUser, [&] {
            const std::function<void()> actions[] = {
                [&] { ImportUser(); },       [&] { ImportGoals(); },     [&] { ImportLists(); },
                [&] { ImportLogins(); },     [&] { ImportOptions(); },   [&] { ImportProgInfo(); },
                [&] { ImportPublicDiary(); }, [&] { ImportRatings(); },  [&] { ImportUDS(); },
                [&] { ImportSafe(); },       [&] { ImportDiary(); },
                [&] {
                    Step(QStringLiteral("DoNewTablesInKestrom"));
                    writer_->DoNewTablesInKestrom(CurrentUserID, currentName_);
                }};
            modDeclarations::StepProgress();
            for (const auto& action : actions) {
                modDeclarations::StepProgress();
                action();
            }
            modDeclarations::StepProgress();
        });
        if (!kept) return;
    }
    modDeclarations::StepProgress();
    outcome_ = ImportOutcome::Imported;
}
