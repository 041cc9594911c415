/*
 * Reads an old database that holds one row per user in DiaryManager and ties its other tables to
 * that row by user name, and hands the values to the writer as new accounts. The tables are loaded
 * first, the users are listed and checked, and then a fixed series of steps runs for a user.
 * ImportUser sets currentName_, by which the later steps pick their rows, so it has to come first.
 * Conversions throw on values that do not fit, and no step here catches that.
 */
#include "importtool/clsLedg97.h"

#include "core/modDeclarationsAccounts.h"
#include "importtool/modTools.h"
#include "platform/os/Clock.h"

using namespace ImportValues;

namespace {

// OpenLedg97Database reads just these columns of the users' table, so a column a step wants to
// take from it has to be listed here as well.
const QStringList kManagerColumns = {
    QStringLiteral("ID"),           QStringLiteral("name"),          QStringLiteral("password"),
    QStringLiteral("uQuestion"),    QStringLiteral("uAnswer"),       QStringLiteral("failed"),
    QStringLiteral("failed_date"),  QStringLiteral("last_enter"),    QStringLiteral("failed_pass"),
    QStringLiteral("time_out"),     QStringLiteral("passback"),      QStringLiteral("background"),
    QStringLiteral("windowState"),  QStringLiteral("winLeft"),       QStringLiteral("winTop"),
    QStringLiteral("winHeight"),    QStringLiteral("winWidth"),      QStringLiteral("ratings_below"),
    QStringLiteral("ratings_avg"),  QStringLiteral("ratings_above")};

} // namespace

clsLedg97::clsLedg97() : ImportReader(QStringLiteral("clsLedg97.ImportData")) {}
clsLedg97::~clsLedg97() = default;

void clsLedg97::OpenLedg97Database()
{
    Step(QStringLiteral("OpenLedg97Database"));
    old_.open(msDatabase, modTools::OldDatabasePassword(), QStringLiteral("DiaryManager"),
              QStringLiteral("Ledgerly 97"));
    // The six tables are read once into members; the steps then filter them by user name instead
    // of querying the old file for each user.
    users_ = old_.read(QStringLiteral("DiaryManager"), kManagerColumns);
    goals_ = old_.read(QStringLiteral("GoalManager"),
                       {QStringLiteral("UserName"), QStringLiteral("GoalName"), QStringLiteral("Description"),
                        QStringLiteral("Status"), QStringLiteral("GoalDate"), QStringLiteral("DateCreate")});
    // This table calls its user column "User" where the others have "UserName", which is why
    // ImportData passes that name to ImportLists.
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
    // Cleared first, so that a repeated call does not list users twice.
    userIDs_.clear();
    const int name = users_.column(QStringLiteral("name"));
    const int id = users_.column(QStringLiteral("ID"));
    for (const QList<QVariant>& row : users_.rows) {
        // name <> 'dummy' as the old engine tests it: without case, and a
        // user without a name is not taken.
        const QVariant v = row.value(name);
        if (IsNull(v) || jetTextEquals(v, QStringLiteral("dummy"))) continue;
        // Long throws on a missing or unreadable ID, so a named user without a usable one stops
        // the import instead of being passed over.
        userIDs_ << Long(row.value(id));
    }
    // A file holding nothing but the dummy user or nameless rows ends here, before any account is
    // made.
    if (userIDs_.isEmpty())
        throw ImportRefusal(QStringLiteral("The file \"%1\" holds no user to import.").arg(msDatabase));
    return static_cast<qint32>(userIDs_.size());
}

void clsLedg97::CheckUsers()
{
    Step(QStringLiteral("GetUserIDs"));
    QStringList names;
    // The names are collected in the order of userIDs_. The second loop goes through userIDs_
    // again and not through this list, so it follows whatever SkipExistingAccounts leaves there.
    for (const qint32 id : userIDs_)
        names << Text(users_.value(users_.rowWithId(QStringLiteral("ID"), id), QStringLiteral("name")));
    SkipExistingAccounts(names);
    // The diary table of each user to import, named as the user.
    for (const qint32 id : userIDs_)
        CheckDiaryTable(Text(users_.value(users_.rowWithId(QStringLiteral("ID"), id), QStringLiteral("name"))));
}

void clsLedg97::ImportUser()
{
    Step(QStringLiteral("ImportUser"));
    // This edition keeps no separate alias, so the name serves as both user name and alias. A Null
    // in the password, question or answer throws error 94.
    const QString name = Text(Field(QStringLiteral("name")));
    writer_->UsersInsert(name, Text(Field(QStringLiteral("password"))), Text(Field(QStringLiteral("uQuestion"))),
                         Text(Field(QStringLiteral("uAnswer"))), name);
    // Set only once the account exists; the steps after this one select their rows by it.
    currentName_ = name;
}

void clsLedg97::ImportGoals()
{
    Step(QStringLiteral("ImportGoals"));
    // The two dates are passed unconverted because GoalInsert treats them differently: a missing
    // GoalDate becomes today, a missing DateCreate is an error.
    for (const int row : goals_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->GoalInsert(Text(goals_.value(row, QStringLiteral("GoalName"))),
                            Text(goals_.value(row, QStringLiteral("Description"))),
                            goals_.value(row, QStringLiteral("GoalDate")),
                            Long(goals_.value(row, QStringLiteral("Status"))),
                            goals_.value(row, QStringLiteral("DateCreate")));
}

void clsLedg97::ImportLogins()
{
    Step(QStringLiteral("ImportLogins"));
    const QVariant failed = Field(QStringLiteral("failed"));
    // The last successful log-in is given as the day of the import. A missing failure flag counts
    // as no failure, where Boolean alone would throw error 94.
    writer_->LoginsInsert(os::Clock::now().date(), IsNull(failed) ? false : Boolean(failed),
                          Field(QStringLiteral("failed_date")), TextOrEmpty(Field(QStringLiteral("failed_pass"))));
}

void clsLedg97::ImportOptions()
{
    Step(QStringLiteral("ImportOptions"));
    const QVariant timeOut = Field(QStringLiteral("time_out"));
    // Converted to 16 bits before anything is written, so a value of 40000 stops here with error
    // 6. The latch is on for values above zero after rounding: 10 gives on with 10, while 0 or 0.4
    // gives off with 0.
    const qint16 minutes = Integer(timeOut);
    writer_->OptionsInsert(Long(timeOut) > 0, Boolean(Field(QStringLiteral("passback"))), minutes,
                           TextOrEmpty(Field(QStringLiteral("background"))));
}

void clsLedg97::ImportProgInfo()
{
    Step(QStringLiteral("ImportProgInfo"));
    // No defaults are put in: a Null in one of the five columns throws error 94 and ends the step.
    writer_->ProgInfoInsert(Long(Field(QStringLiteral("windowState"))), Long(Field(QStringLiteral("winLeft"))),
                            Long(Field(QStringLiteral("winTop"))), Long(Field(QStringLiteral("winHeight"))),
                            Long(Field(QStringLiteral("winWidth"))));
}

void clsLedg97::ImportPublicDiary()
{
    Step(QStringLiteral("ImportPublicDiary"));
    // The date goes on unconverted, so that PublicDiaryInsert can keep a missing one as NULL; a
    // missing entry text throws.
    for (const int row : public_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->PublicDiaryInsert(Text(public_.value(row, QStringLiteral("DiaryEntry"))),
                                   public_.value(row, QStringLiteral("Date")));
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
    // HBoxInsert seals the text with the key that UsersInsert opened, so this works only between
    // ImportUser and the wiping of that key.
    for (const int row : hoardbox_.rowsWhere(QStringLiteral("UserName"), currentName_))
        writer_->HBoxInsert(Text(hoardbox_.value(row, QStringLiteral("Caption"))),
                            Text(hoardbox_.value(row, QStringLiteral("Info"))));
}

void clsLedg97::ImportData()
{
    RunImport(
        [&] {
            // Each call needs the one before: GetUserIDs goes through the loaded users_, and
            // CheckUsers through the IDs it collected.
            OpenLedg97Database();
            GetUserIDs();
            CheckUsers();
        },
        QStringLiteral("Importing Ledgerly 97 Data..."), 15, QStringLiteral("name"), [&] {
            // The order matters. ImportUser creates the account and sets the name the others
            // filter by, the ratings precede the diary because NewDiaryInsert looks them up, and
            // the safe comes before the new tables because DoNewTablesInKestrom wipes its key.
            const std::function<void()> actions[] = {[&] { ImportUser(); },
                                                     [&] { ImportGoals(); },
                                                     [&] { ImportLists(QStringLiteral("User")); },
                                                     [&] { ImportLogins(); },
                                                     [&] { ImportOptions(); },
                                                     [&] { ImportProgInfo(); },
                                                     [&] { ImportPublicDiary(); },
                                                     [&] { ImportRatings(); },
                                                     [&] { ImportUDS(); },
                                                     [&] { ImportSafe(); },
                                                     [&] { ImportDiaryTable(currentName_); },
                                                     [&] { WriteNewTables(); }};
            modDeclarations::StepProgress();
            for (const auto& action : actions) {
                // Progress advances before the action, so a step that throws has already been
                // counted.
                modDeclarations::StepProgress();
                action();
            }
            modDeclarations::StepProgress();
        });
}
