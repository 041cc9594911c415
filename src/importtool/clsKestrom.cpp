/*
 * Turns loosely typed values of old diary databases into strict text, number and date values, and
 * writes them as rows of a new account in quilry.dat. UsersInsert comes first: it stores the new
 * key in CurrentUserID, which the other inserts put in their rows, and opens the safe's key that
 * HBoxInsert needs. The single-row inserts share one recordset: AddTo opens it on a table, the
 * member fills the fields, and Update stores the row. RatingsInsert has to precede NewDiaryInsert,
 * which looks the ratings up and moves the days through a pipeline of threads.
 * DoNewTablesInKestrom belongs at the end, because it wipes the safe's key.
 */
#include "importtool/clsKestrom.h"

#include "accounts/NewAccountDefaults.h"
#include "accounts/SafeKey.h"
#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "diary/DayTextTable.h"
#include "importtool/modTools.h"
#include "platform/db/Identifier.h"
#include "platform/db/Statement.h"
#include "platform/db/TextPack.h"
#include "platform/mdb/JetWriter.h"
#include "platform/os/Clock.h"
#include "platform/rtf/Reader.h"
#include "platform/os/OrderedPipeline.h"
#include "platform/os/TextCut.h"
#include "platform/ui/Twips.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <limits>
#include <optional>
#include <sqlcipher/sqlite3.h>

using NewAccountDefaults::kWindowBackground;

namespace ImportValues {

QString Cut255(const QString& text) { return os::cutToLength(text, 255); }

bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

namespace {
[[noreturn]] void nullUse() { throw NumberedError(94, QStringLiteral("Invalid use of Null")); }
[[noreturn]] void mismatch() { throw NumberedError(13, QStringLiteral("Type mismatch")); }
[[noreturn]] void overflow() { throw NumberedError(6, QStringLiteral("Overflow")); }

QString dateText(const QDateTime& value) { return value.toString(Qt::ISODate); }

// Tries the forms from top to bottom and takes the first that fits, so the order settles ambiguous
// text: "3/4/2005" is 4 March, because month-first forms lead, while "4.3.2005" fits only the
// dotted form and is also 4 March. A time of day is read to let the text match and is then
// dropped. Month names are read in English whatever the machine's locale, as the C locale is used.
std::optional<QDate> parseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const char* const forms[] = {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd", "d.M.yyyy", "M/d/yyyy h:mm:ss AP",
                                        "M/d/yyyy H:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss",
                                        "MMMM d, yyyy", "d MMMM yyyy"};
    for (const char* form : forms) {
        const QDateTime dt = QLocale::c().toDateTime(t, QString::fromLatin1(form));
        if (dt.isValid()) return dt.date();
        const QDate d = QLocale::c().toDate(t, QString::fromLatin1(form));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}
} // namespace

// Null throws error 94 here instead of becoming an empty text; callers that accept a missing value
// use TextOrEmpty. Booleans become the English words "True" and "False", which Boolean can read
// back, and a date with time becomes ISO text, one of the forms parseDate knows.
QString Text(const QVariant& value)
{
    if (IsNull(value)) nullUse();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDateTime) return dateText(value.toDateTime());
    return value.toString();
}

QString TextOrEmpty(const QVariant& value) { return IsNull(value) ? QString() : Text(value); }

// Numbers count as true when they are not zero, so both -1 and 1 are true. Text is tried as the
// words True and False in either case, then as a number: " 0 " gives false and "-1" gives true.
// Empty text is neither and ends in error 13, not in false.
bool Boolean(const QVariant& value)
{
    if (IsNull(value)) nullUse();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toDouble() != 0;
    default: break;
    }
    const QString t = value.toString().trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool number = false;
    const double d = t.toDouble(&number);
    if (number) return d != 0;
    mismatch();
}

namespace {
// The shared base of Long and Integer. True becomes -1, not 1, as in the old databases' own
// arithmetic. Everything else goes through its text form, so a number and a text holding the same
// number give the same result, and empty text or a date ends in error 13.
qint64 whole(const QVariant& value)
{
    if (IsNull(value)) nullUse();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok) mismatch();
    // The range is tested before the cast, because casting a double that does not fit an integer
    // type is undefined in C++.
    if (d < static_cast<double>(std::numeric_limits<qint64>::min()) ||
        d > static_cast<double>(std::numeric_limits<qint64>::max()))
        overflow();
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4. A plain cast would cut 3.5 to 3.
    return static_cast<qint64>(std::nearbyint(d));
}
} // namespace

qint32 Long(const QVariant& value)
{
    const qint64 v = whole(value);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) overflow();
    return static_cast<qint32>(v);
}

// Rounds first and tests the range afterwards, so 32767.4 is accepted as 32767 while 40000 throws
// error 6.
qint16 Integer(const QVariant& value)
{
    const qint64 v = whole(value);
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) overflow();
    return static_cast<qint16>(v);
}

// Never throws, so it can be asked before Date. It is narrower than Date: a plain number is no
// date here, although Date accepts it as a day number.
bool IsDate(const QVariant& value)
{
    if (IsNull(value)) return false;
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) return true;
    if (value.typeId() == QMetaType::QString) return parseDate(value.toString()).has_value();
    return false;
}

// Numbers are taken as day counts of the old database engine and a Boolean as day -1 or 0. Other
// values are read as text through parseDate, and text that fits none of its forms throws error 13.
QDate Date(const QVariant& value)
{
    if (IsNull(value)) nullUse();
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime().date();
    case QMetaType::QDate: return value.toDate();
    case QMetaType::Bool: return mdb::fromJetDate(value.toBool() ? -1 : 0).date();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return mdb::fromJetDate(value.toDouble()).date();
    default: break;
    }
    if (const auto d = parseDate(value.toString())) return *d;
    mismatch();
}

} // namespace ImportValues

using namespace ImportValues;

namespace {

QDate today() { return os::Clock::now().date(); }

// Gives the open database or throws error 1, so callers need no null test of their own.
db::Database& database()
{
    db::Database* d = gDBC ? gDBC->Database() : nullptr;
    if (!d) throw NumberedError(1, clsErrors::GetErrorDescription(1));
    return *d;
}

// How many days are read and made ready ahead of the one being inserted.
constexpr int kDaysAhead = 64;

// The threads that make days ready: the rest of the processor's, leaving
// one to read the old file and one to insert.
int dayWorkers() { return std::clamp(QThread::idealThreadCount() - 2, 1, 3); }

// One old day as the insert binds it, made ready away from the inserting
// thread: text as UTF-8, the plain text found and packed.
struct ReadyDay {
    // "dummy" rows (exactly so) and rows without an entry hold no day.
    bool skipped = false;
    QByteArray entry;
    // An optional without a value is bound as NULL, whereas an empty byte array is bound as empty
    // text; the two must not be mixed up.
    std::optional<QByteArray> date;
    std::optional<QByteArray> caption;
    QByteArray cleanText;
    QByteArray packedText;
    db::Value ratingID;
};

// A day's values converted as they are stored; the conversions fail as
// they would at the insert. `ratingIDs` are the account's three ratings,
// below average first; a day whose rating is not found gets none.
ReadyDay readyDay(const OldDay& day, const QVariant (&ratingIDs)[3])
{
    ReadyDay ready;
    // Tested before the conversions, so that a placeholder row with an unreadable date or caption
    // is passed over and cannot fail the import.
    if (IsNull(day.diary) || day.diary.toString() == QStringLiteral("dummy")) {
        ready.skipped = true;
        return ready;
    }
    const QString rating = IsNull(day.rating) ? QString() : day.rating.toString();
    // The result indexes ratingIDs: "avg-" gives 0, "avg" gives 1, and whatever else, a missing
    // rating included, gives 2, the above-average one.
    const int which = rating == QStringLiteral("avg") ? 1 : rating == QStringLiteral("avg-") ? 0 : 2;
    const QString entry = Text(day.diary);
    const db::Value date = IsNull(day.date) ? db::Value() : db::Value(Date(day.date));
    const db::Value caption = IsNull(day.caption) ? db::Value() : db::Value(Cut255(Text(day.caption)));
    ready.entry = db::boundText(entry);
    if (!date.isNull()) ready.date = db::boundText(date);
    if (!caption.isNull()) ready.caption = db::boundText(caption);
    // Stripping the rich text and packing the result are done here, on a worker thread, so that
    // the inserting thread has only to bind bytes.
    ready.cleanText = db::boundText(modTools::RTFToText(entry));
    ready.packedText = db::packText(ready.cleanText);
    // An invalid entry means GetRatingID found no row; ratingID then keeps its null value and the
    // day is stored without a rating.
    if (ratingIDs[which].isValid()) ready.ratingID = ratingIDs[which].toInt();
    return ready;
}

} // namespace

clsKestrom::clsKestrom() = default;
clsKestrom::~clsKestrom() = default;

// The returned reference points into moRecordset, so it is good only until the next AddTo or
// reset; each caller fills it and calls Update before anything else. The step's name is set first,
// so that a failure to open the table is already counted under it. The table name goes into the
// SQL text as it stands and must therefore be a fixed name from the code, as it is in the calls
// here.
db::Recordset& clsKestrom::AddTo(const QString& step, const QString& table)
{
    ImportMode::currentFunction = step;
    moRecordset.reset();
    // Opened for adding only: no row of the table is read.
    moRecordset = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), false);
    if (!moRecordset) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    moRecordset->AddNew();
    return *moRecordset;
}

// Description and name are cut to 255 units, but the three converted values are strict: one that
// does not fit ends the call with an error.
void clsKestrom::GoalInsert(const QString& psGoalName, const QString& psDescription, const QVariant& pvDateDue,
                            qint32 plStatus, const QVariant& pvDateCreated)
{
    // The conversions come first, so that a value that fails leaves no row.
    QDate due;
    // A missing or empty due date becomes today. The last branch serves two cases: a day number,
    // which IsDate does not count as a date but Date converts, and text that cannot be read, such
    // as "soon", for which Date throws error 13.
    if (IsDate(pvDateDue)) due = Date(pvDateDue);
    else if (IsNull(pvDateDue) || pvDateDue.toString().isEmpty()) due = today();
    else due = Date(pvDateDue);
    // The status arrives as 32 bits but has to fit 16, so 40000 is refused with error 6.
    if (plStatus < std::numeric_limits<qint16>::min() || plStatus > std::numeric_limits<qint16>::max())
        throw NumberedError(6, QStringLiteral("Overflow"));
    // Unlike the due date this one has no fallback: Null throws error 94.
    const QDate created = Date(pvDateCreated);

    db::Recordset& rs = AddTo(QStringLiteral("GoalInsert"), QStringLiteral("GOAL_MANAGER"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("GoalName")) = Cut255(psGoalName);
    rs.Fields(QStringLiteral("Description")) = Cut255(psDescription);
    rs.Fields(QStringLiteral("DateDue")) = due;
    rs.Fields(QStringLiteral("Status")) = static_cast<int>(plStatus);
    rs.Fields(QStringLiteral("DateCreated")) = created;
    rs.Fields(QStringLiteral("PendingDelete")) = false;
    rs.Fields(QStringLiteral("DateUpdated")) = today();
    rs.Update();
}

void clsKestrom::ListsInsert(const QString& psCaption, const QString& psEntry)
{
    db::Recordset& rs = AddTo(QStringLiteral("ListsInsert"), QStringLiteral("LISTS"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("Caption")) = Cut255(psCaption);
    // A personal list of the old file is plain text; a list is rich text.
    rs.Fields(QStringLiteral("Entry")) = rtf::richTextOf(psEntry);
    // The given text already is the plain form, so it is stored as it came instead of being
    // derived from the rich text.
    rs.Fields(QStringLiteral("CleanText")) = psEntry;
    rs.Fields(QStringLiteral("BackColor")) = kWindowBackground;
    rs.Fields(QStringLiteral("PendingDelete")) = false;
    rs.Fields(QStringLiteral("DateCreated")) = today();
    rs.Fields(QStringLiteral("DateUpdated")) = today();
    rs.Update();
}

void clsKestrom::LoginsInsert(const QVariant& pvLastDate, bool pbLastFailed, const QVariant& pvLastFailedDate,
                              const QString& /*psLastFailedPassword*/)
{
    db::Recordset& rs = AddTo(QStringLiteral("LoginsInsert"), QStringLiteral("LOGINS"));
    // From here a value that does not convert leaves its field unset.
    auto set = [&](const char* field, const std::function<db::Value()>& value) {
        // The value comes as a function, not as a finished value, so that its conversion runs
        // inside this try. Converted in the argument list, a bad date would throw before set was
        // entered and cost the whole row.
        try {
            rs.Fields(QString::fromLatin1(field)) = value();
        } catch (const std::exception&) {
        }
    };
    // Set outside the guarded helper on purpose: a row without its user would belong to nobody, so
    // a failure here has to reach the caller.
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    set("LastDateSuccess", [&] { return db::Value(Date(pvLastDate)); });
    set("LastFailedIs", [&] { return db::Value(pbLastFailed); });
    // A failure date the old database did not keep stays unknown.
    set("LastFailedDate", [&] {
        // A Boolean or blank text stands for no date. Without this test Date would turn false into
        // day 0 and store a failure that never took place.
        if (IsNull(pvLastFailedDate) || pvLastFailedDate.typeId() == QMetaType::Bool ||
            (pvLastFailedDate.typeId() == QMetaType::QString && pvLastFailedDate.toString().trimmed().isEmpty()))
            return db::Value();
        return db::Value(Date(pvLastFailedDate));
    });
    // The text typed at a failed log-in may be the password itself: it is not kept.
    set("LastFailedPassword", [] { return db::Value(QString(QLatin1String(""))); });
    rs.Update();
}

void clsKestrom::OptionsInsert(bool pbLatchEnabled, bool pbLatchPassbackRequired, qint16 piLatchTimeout,
                               const QString& psBackground)
{
    db::Recordset& rs = AddTo(QStringLiteral("OptionsInsert"), QStringLiteral("OPTIONS"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    clsNewAccount::SetNewOptions(rs, pbLatchEnabled, pbLatchPassbackRequired, piLatchTimeout);
    // Set after SetNewOptions, so the picture from the old file stands over any value that call
    // may give the field.
    rs.Fields(QStringLiteral("BackgroundPicture")) = psBackground;
    rs.Update();
}

void clsKestrom::ProgInfoInsert(qint32 plWindowState, qint32 plWinLeft, qint32 plWinTop, qint32 plWinHeight,
                                qint32 plWinWidth)
{
    db::Recordset& rs = AddTo(QStringLiteral("ProgInfoInsert"), QStringLiteral("Prog_Info"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("WindowState")) = plWindowState;
    rs.Fields(QStringLiteral("WinLeft")) = plWinLeft;
    rs.Fields(QStringLiteral("WinTop")) = plWinTop;
    rs.Fields(QStringLiteral("WinHeight")) = plWinHeight;
    rs.Fields(QStringLiteral("WinWidth")) = plWinWidth;
    // The splitter positions are not parameters: every imported account starts with these same
    // four values.
    rs.Fields(QStringLiteral("SplitOutlookbarV")) = 1500;
    rs.Fields(QStringLiteral("SplitPublicDiaryV")) = 1500;
    rs.Fields(QStringLiteral("SplitDiaryH")) = 500;
    rs.Fields(QStringLiteral("SplitFreeFormV")) = 1500;
    rs.Update();
}

// Both results are set to 0 first, so without a screen the caller still gets defined values. The
// available area is used, which leaves out space the desktop reserves, such as a task bar.
void clsKestrom::NewAccountWindowSize(qint32& height, qint32& width)
{
    height = 0;
    width = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        height = static_cast<qint32>(ui::toTwipsY(area.height()));
        width = static_cast<qint32>(ui::toTwips(area.width()));
    }
}

void clsKestrom::PublicDiaryInsert(const QString& psDiaryEntry, const QVariant& pvDateCreated)
{
    // A missing date stays NULL, but one that is present and unreadable throws. The conversion
    // stands before AddTo so that no row has been started by then.
    const db::Value created = IsNull(pvDateCreated) ? db::Value() : db::Value(Date(pvDateCreated));
    db::Recordset& rs = AddTo(QStringLiteral("PublicDiaryInsert"), QStringLiteral("Public_Diary"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("DiaryEntry")) = psDiaryEntry;
    rs.Fields(QStringLiteral("CleanText")) = modTools::RTFToText(psDiaryEntry);
    rs.Fields(QStringLiteral("DateCreated")) = created;
    rs.Fields(QStringLiteral("DateUpdated")) = today();
    rs.Update();
}

void clsKestrom::UDSInsert(const QString& psUserString)
{
    db::Recordset& rs = AddTo(QStringLiteral("UDSInsert"), QStringLiteral("User_Defined_Strings"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("UserString")) = Cut255(psUserString);
    rs.Fields(QStringLiteral("PendingDelete")) = false;
    rs.Update();
}

// GetRatingID finds these rows again by description and user, so an account's ratings have to be
// stored before its days are copied.
void clsKestrom::RatingsInsert(const QString& psRating, qint32 plColorCode)
{
    db::Recordset& rs = AddTo(QStringLiteral("RatingsInsert"), QStringLiteral("User_Ratings"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("RatingsDescription")) = Cut255(psRating);
    rs.Fields(QStringLiteral("ColorCode")) = plColorCode;
    rs.Fields(QStringLiteral("PendingDelete")) = false;
    rs.Update();
}

void clsKestrom::UsersInsert(const QString& psUserName, const QString& psPassword, const QString& psFSQuestion,
                             const QString& psFSAnswer, const QString& psAliasName)
{
    ImportMode::currentFunction = QStringLiteral("UsersInsert");
    moRecordset.reset();
    // The account's row is added the way the program adds a new account's:
    // secrets hashed, the defaults' key stepped over; its key comes from the insert.
    clsNewAccount account;
    // The cut values are kept in variables because the log-in row and the safe's key must be made
    // from the same text. Given a password of 300 units, both use its first 255; a key wrapped
    // under the full text would not match the stored password.
    const QString password = Cut255(psPassword);
    const QString answer = Cut255(psFSAnswer);
    CurrentUserID = account.InsertImportedUser(Cut255(psUserName), password, Cut255(psFSQuestion), answer,
                                               Cut255(psAliasName));
    // The safe's key, wrapped under the old password and answer; it stays
    // open while the account's safe entries are written.
    ImportMode::currentFunction = QStringLiteral("UsersInsert");
    SafeKey::Create(database(), CurrentUserID, password, answer);
}

void clsKestrom::HBoxInsert(const QString& psCaption, const QString& psInfo)
{
    // The text is cut before sealing, since a sealed value cannot be shortened and still be
    // opened. Sealing uses the key UsersInsert left open and stands before AddTo, so a failure
    // starts no row.
    const db::Value sealed = SafeKey::Seal(CurrentUserID, Cut255(psInfo));
    db::Recordset& rs = AddTo(QStringLiteral("HBoxInsert"), QStringLiteral("HBox"));
    rs.Fields(QStringLiteral("UserID")) = CurrentUserID;
    rs.Fields(QStringLiteral("Caption")) = Cut255(psCaption);
    rs.Fields(QStringLiteral("Info")) = sealed;
    rs.Fields(QStringLiteral("PendingDelete")) = false;
    rs.Fields(QStringLiteral("DateCreated")) = today();
    rs.Fields(QStringLiteral("DateUpdated")) = today();
    rs.Update();
}

void clsKestrom::DoNewTablesInKestrom(qint32 plUserID, const QString& psUserName)
{
    ImportMode::currentFunction = QStringLiteral("DoNewTablesInKestrom");
    moRecordset.reset();
    clsNewAccount account;
    account.msUserName = psUserName;
    account.mlUserID = plUserID;
    account.CreateAccountImported();
    // From here on the safe's key is gone, so all HBoxInsert calls for the account must have been
    // made.
    SafeKey::Wipe();
}

QVariant clsKestrom::GetRatingID(const QString& psRating)
{
    ImportMode::currentFunction = QStringLiteral("GetRatingID");
    auto rs = gDBC->ExecuteQuery(
        QStringLiteral("SELECT ID FROM User_Ratings WHERE RatingsDescription = ? AND UserID = ? ORDER BY ID"), true,
        {psRating, CurrentUserID});
    // BOF and EOF together mean an empty result. The invalid value returned is the sign for "no
    // such rating", not an error. Should two ratings share a description, the order by ID makes
    // the older, lower ID win.
    if (!rs || (rs->IsBOF() && rs->IsEOF())) return QVariant();
    const qint32 id = static_cast<qint32>(rs->Fields(QStringLiteral("ID")).toLong());
    rs->Close();
    return id;
}

// A missing row is an error here, unlike in GetRatingID, because the ID goes into every day that
// is inserted.
qint32 clsKestrom::GetDiaryID(const QString& psTableName)
{
    ImportMode::currentFunction = QStringLiteral("GetDiaryID");
    auto rs = gDBC->ExecuteQuery(
        QStringLiteral("SELECT DiaryID FROM Diary_Manager WHERE TableName = ? AND UserID = ?"), true,
        {psTableName, CurrentUserID});
    if (!rs || (rs->IsBOF() && rs->IsEOF()))
        throw NumberedError(3021, QStringLiteral("The account's daily diary could not be made."));
    const qint32 id = static_cast<qint32>(rs->Fields(QStringLiteral("DiaryID")).toLong());
    rs->Close();
    return id;
}

// Makes the diary table, looks up what is the same for all days, then runs reader, workers and
// insert side by side. The number of workers follows the processor: 4 threads give 2, 8 give 3,
// and a single one still gives 1.
void clsKestrom::NewDiaryInsert(const QString& psUserName, const std::function<void(const DaySink&)>& forEachDay,
                                const QStringList& pasRatings)
{
    ImportMode::currentFunction = QStringLiteral("NewDiaryInsert");
    moRecordset.reset();
    QString table;
    {
        clsNewAccount account;
        account.mlUserID = CurrentUserID;
        table = account.DoNewDailyDiaryFromImport(CurrentUserID, psUserName);
    }
    db::Database& db = database();
    if (!db.tableExists(table))
        throw NumberedError(3078, QStringLiteral("The account's daily diary table could not be made."));
    const qint32 diaryID = GetDiaryID(table);
    // The account's three ratings, looked up once; a day whose rating is not
    // found gets none.
    QVariant ratingIDs[3];
    // value(i) yields an empty text when the list is shorter than three. The lookups finish before
    // the threads start; after that the workers only read the array.
    for (int i = 0; i < 3; ++i) ratingIDs[i] = GetRatingID(pasRatings.value(i));

    ImportMode::currentFunction = QStringLiteral("NewDiaryInsert");
    // A table name cannot be a bound parameter, so it is quoted as an identifier; the values
    // themselves are all bound.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (DiaryEntry, DateVal, Caption, DiaryID, DateCreated, DateUpdated, CleanText, "
                       "BackColor, PendingDelete, RatingID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(db::quoteIdentifier(table));
    // Prepared once for all the account's days.
    db::Statement statement(db.handle(), insert);
    // The side table search reads is filled as the days go in, with the
    // plain text packed ahead.
    DayTextTable::Filling sideText(db, table);
    db::PackedAhead packedAhead;
    const auto bindText = [&](int position, const std::optional<QByteArray>& text) {
        if (text) statement.bindText(position, *text);
        else statement.bindAt(position, db::Value());
    };
    // The old file is read on one thread and its days made ready on others,
    // while this one inserts them in the file's order.
    os::runInOrder<OldDay, ReadyDay>(
        [&](const std::function<void(OldDay&&)>& give) { forEachDay([&](const OldDay& day) { give(OldDay(day)); }); },
        [&](OldDay& day) { return readyDay(day, ratingIDs); },
        [&](ReadyDay& day) {
            // A skipped day still travels through the pipeline and is dropped only here, before
            // the statement is touched.
            if (day.skipped) return;
            packedAhead.expect(day.cleanText, day.packedText);
            // SQLite refuses to bind to a statement that has been stepped and not reset. A reset
            // keeps the old bindings, so all ten positions are bound anew for each day, NULLs
            // included; one left out would repeat the previous day's value.
            sqlite3_reset(statement.raw());
            statement.bindText(1, day.entry);
            bindText(2, day.date);
            bindText(3, day.caption);
            statement.bindAt(4, diaryID);
            // The old day's own date also serves as its creation and update date, where the other
            // tables take today's date for the update.
            bindText(5, day.date);
            bindText(6, day.date);
            statement.bindText(7, day.cleanText);
            statement.bindAt(8, kWindowBackground);
            statement.bindAt(9, false);
            statement.bindAt(10, day.ratingID);
            while (statement.step()) {
            }
        },
        dayWorkers(), kDaysAhead);
    sideText.Finish();
}
