/*
 * Reads the users of the two old editions that keep them in a "User" table, and supplies the steps
 * that write each as an account. ImportData gives RunImport two callbacks: the checks, which load
 * users_, personal_ and safe_, choose the users and test their diaries, and the steps for one
 * user. The steps read the current row through Field and find rows of the other tables by
 * currentName_, so ImportUser, which sets that name, must run first. edition_ decides the expected
 * password, the wording and how the options are read.
 */
#include "importtool/clsDiary32.h"

#include "core/modDeclarationsAccounts.h"
#include "importtool/modTools.h"
#include "platform/os/Clock.h"

using namespace ImportValues;

namespace {

// OldDatabase::read refuses the file if one of these is missing, so the steps can ask Field for
// them without testing that the column exists.
const QStringList kUserColumns = {
    QStringLiteral("ID"),          QStringLiteral("Name"),          QStringLiteral("Password"),
    QStringLiteral("uQuestion"),   QStringLiteral("uAnswer"),       QStringLiteral("failed"),
    QStringLiteral("failed_date"), QStringLiteral("last_enter"),    QStringLiteral("failed_pass"),
    QStringLiteral("time_out"),    QStringLiteral("passback"),      QStringLiteral("ratings_below"),
    QStringLiteral("ratings_avg"), QStringLiteral("ratings_above"), QStringLiteral("userDefined"),
    QStringLiteral("userDefined2"), QStringLiteral("userDefined3"), QStringLiteral("tablenum")};

QStringList safeColumns()
{
    // Gives userName, then label1, number1 up to label9, number9: 19 names. The range must match
    // the loop in ImportSafe.
    QStringList columns{QStringLiteral("userName")};
    for (int n = 1; n <= 9; ++n) columns << QStringLiteral("label%1").arg(n) << QStringLiteral("number%1").arg(n);
    return columns;
}

// Null, an empty text or `unused` mark an empty slot.
bool slotUsed(const QVariant& value, const QString& unused)
{
    // `unused` is compared exactly, letter case included.
    if (IsNull(value)) return false;
    const QString text = Text(value);
    return !text.isEmpty() && text != unused;
}

} // namespace

// The text passed to the base class is the source named in its error reports.
UserTableReader::UserTableReader(Edition edition)
    : ImportReader(edition == Edition::Diary32 ? QStringLiteral("clsDiary32.ImportData")
                                               : QStringLiteral("clsSLG.ImportData")),
      edition_(edition)
{
}

UserTableReader::~UserTableReader() = default;

void UserTableReader::OpenDatabase()
{
    Step(edition_ == Edition::Diary32 ? QStringLiteral("OpenDiary32Database") : QStringLiteral("OpenLedg1Database"));
    // Diary32 files must carry the old password. For the other edition the empty text tells open
    // that the file must have none.
    old_.open(msDatabase, edition_ == Edition::Diary32 ? modTools::OldDatabasePassword() : QString(),
              QStringLiteral("User"),
              edition_ == Edition::Diary32 ? QStringLiteral("Ledgerly 2.0") : QStringLiteral("Ledgerly 1.0"));
    // All three tables are loaded whole during the checks, so a missing or damaged one refuses the
    // file before anything is written.
    users_ = old_.read(QStringLiteral("User"), kUserColumns);
    personal_ = old_.read(QStringLiteral("user_personal"),
                          {QStringLiteral("user"), QStringLiteral("5years"), QStringLiteral("places"),
                           QStringLiteral("jobs"), QStringLiteral("good"), QStringLiteral("bad")});
    safe_ = old_.read(QStringLiteral("Safe"), safeColumns());
}

qint32 UserTableReader::GetUserIDs()
{
    Step(QStringLiteral("GetUserIDs"));
    userIDs_.clear();
    const int name = users_.column(QStringLiteral("Name"));
    const int id = users_.column(QStringLiteral("ID"));
    for (const QList<QVariant>& row : users_.rows) {
        const QVariant v = row.value(name);
        // Rows without a name and the entry "dummy", in any letter case, are no users.
        if (IsNull(v) || jetTextEquals(v, QStringLiteral("dummy"))) continue;
        // The old program's own entries begin with "USER".
        if (Text(v).left(4).toUpper() == QStringLiteral("USER")) continue;
        // From the rows "Anna", "Dummy" and "user3" only the ID of "Anna" is kept. The IDs stay in
        // the table's order.
        userIDs_ << Long(row.value(id));
    }
    if (userIDs_.isEmpty())
        throw ImportRefusal(QStringLiteral("The file \"%1\" holds no user to import.").arg(msDatabase));
    return static_cast<qint32>(userIDs_.size());
}

void UserTableReader::CheckUsers()
{
    // Built by walking userIDs_ from start to end, because SkipExistingAccounts pairs names and
    // IDs by position.
    QStringList names;
    for (qint32 i = 1; i <= userIDs_.size(); ++i) {
        SetCurrentUser(i);
        names << TextOrEmpty(Field(QStringLiteral("Name")));
    }
    // This may shorten userIDs_, so the loop below starts over with the new size. The diary of a
    // skipped user is not tested and cannot cause a refusal.
    SkipExistingAccounts(names);
    for (qint32 i = 1; i <= userIDs_.size(); ++i) {
        SetCurrentUser(i);
        const QString name = TextOrEmpty(Field(QStringLiteral("Name")));
        const QString table = GetTableName();
        if (table.isEmpty() || !old_.hasTable(table))
            throw ImportRefusal(QStringLiteral("The diary of the user \"%1\" is missing from the file \"%2\".")
                                    .arg(name, msDatabase));
        // All remaining diaries are tested before the first account is written, so a missing table
        // or column shows up here and not after some users are already stored.
        CheckDiaryTable(table);
    }
}

void UserTableReader::ImportUser()
{
    Step(QStringLiteral("ImportUser"));
    const QString name = TextOrEmpty(Field(QStringLiteral("Name")));
    writer_->UsersInsert(name, TextOrEmpty(Field(QStringLiteral("Password"))),
                         TextOrEmpty(Field(QStringLiteral("uQuestion"))), TextOrEmpty(Field(QStringLiteral("uAnswer"))),
                         name);
    // ImportLists, ImportSafe, ImportDiaryTable and WriteNewTables all use this name; before this
    // line it still holds the previous user's.
    currentName_ = name;
}

void UserTableReader::ImportLogins()
{
    Step(QStringLiteral("ImportLogins"));
    // The entry is dated today; the old failed attempt is passed on as text.
    writer_->LoginsInsert(os::Clock::now().date(), Boolean(Field(QStringLiteral("failed"))),
                          TextOrEmpty(Field(QStringLiteral("failed_date"))),
                          TextOrEmpty(Field(QStringLiteral("failed_pass"))));
}

void UserTableReader::ImportOptions()
{
    Step(QStringLiteral("ImportOptions"));
    const QVariant timeOut = Field(QStringLiteral("time_out"));
    bool lock = false;
    qint16 minutes = 0;
    bool passback = false;
    if (edition_ == Edition::Diary32) {
        // A time_out of 15 gives a lock after 15 minutes; Null or 0 gives no lock and 0 minutes.
        // Null is tested before Long is called.
        lock = !IsNull(timeOut) && Long(timeOut) > 0;
        minutes = lock ? static_cast<qint16>(Long(timeOut)) : 0;
        passback = Boolean(Field(QStringLiteral("passback")));
    } else {
        // Here the minutes are read first and the lock follows from them: 15 locks, 0 does not.
        minutes = Integer(timeOut);
        lock = minutes > 0;
        // The passback flag goes through its text.
        const QString text = TextOrEmpty(Field(QStringLiteral("passback")));
        passback = Boolean(text);
    }
    writer_->OptionsInsert(lock, passback, minutes, QString());
}

void UserTableReader::ImportProgInfo()
{
    Step(QStringLiteral("ImportProgInfo"));
    // These editions kept no window placement: maximised, with the size a
    // new account gets.
    qint32 height = 0;
    qint32 width = 0;
    // Fills height and width, which are passed by reference.
    clsKestrom::NewAccountWindowSize(height, width);
    writer_->ProgInfoInsert(2, 0, 0, height, width);
}

void UserTableReader::ImportUDS()
{
    Step(QStringLiteral("ImportUDS"));
    // A field that still holds the text "User Defined" was never named by the user, so it is left
    // out like an empty one.
    for (const char* field : {"userDefined", "userDefined2", "userDefined3"}) {
        const QVariant value = Field(QString::fromLatin1(field));
        if (slotUsed(value, QStringLiteral("User Defined"))) writer_->UDSInsert(Text(value));
    }
}

void UserTableReader::ImportSafe()
{
    Step(QStringLiteral("ImportSafe"));
    // A user without a row simply has no entries; if several rows match, only the first is read.
    const QList<int> rows = safe_.rowsWhere(QStringLiteral("userName"), currentName_);
    if (rows.isEmpty()) return;
    for (int n = 1; n <= 9; ++n) {
        const QVariant label = safe_.value(rows.first(), QStringLiteral("label%1").arg(n));
        // The label alone decides: with "n/a" in label3, number3 is not read, and the loop goes on
        // with slot 4, so gaps between used slots do no harm.
        if (!slotUsed(label, QStringLiteral("n/a"))) continue;
        writer_->HBoxInsert(Text(label), Text(safe_.value(rows.first(), QStringLiteral("number%1").arg(n))));
    }
}

// Depends on the current row, so SetCurrentUser must have run. CheckUsers and the diary step both
// use it and thus reach the same table.
QString UserTableReader::GetTableName() const { return TextOrEmpty(Field(QStringLiteral("tablenum"))); }

void UserTableReader::ImportData()
{
    RunImport(
        [&] {
            // The order is fixed: GetUserIDs needs users_ loaded, and CheckUsers needs userIDs_
            // filled.
            OpenDatabase();
            GetUserIDs();
            CheckUsers();
        },
        edition_ == Edition::Diary32 ? QStringLiteral("Importing Ledgerly 2.0 Data...")
                                     : QStringLiteral("Importing Ledgerly 1.0 Data..."),
        12, QStringLiteral("Name"), [&] {
            // ImportUser stands first because it sets currentName_, and ImportRatings stands
            // before the diary because it fills ratings_. An exception in one action skips the
            // rest and reaches ImportAccount, which undoes the account.
            const std::function<void()> actions[] = {[&] { ImportUser(); },
                                                     [&] { ImportLists(QStringLiteral("user")); },
                                                     [&] { ImportLogins(); },
                                                     [&] { ImportOptions(); },
                                                     [&] { ImportProgInfo(); },
                                                     [&] { ImportRatings(); },
                                                     [&] { ImportUDS(); },
                                                     [&] { ImportSafe(); },
                                                     [&] { ImportDiaryTable(GetTableName()); }};
            modDeclarations::StepProgress();
            for (const auto& action : actions) {
                action();
                modDeclarations::StepProgress();
            }
            // Still inside the account's transaction, so a failure here also undoes all the steps
            // above.
            WriteNewTables();
        });
}
