#include "accounts/clsNewAccount.h"

#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "accounts/NewAccountDefaults.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsRegistryWrapper.h"
#include "core/modDeclarations.h"
#include "core/modDeclarationsText.h"
#include "platform/db/Identifier.h"
#include "platform/os/Clock.h"
#include "platform/os/WholeFiles.h"
#include "platform/ui/Twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <future>

using NewAccountDefaults::kWindowBackground;

namespace {

// The pseudo-account whose rows every new account copies.
constexpr long kDefaultsUserID = 999;

const QString kQuote = QStringLiteral("\"");
const QString kCrLf = QStringLiteral("\r\n");

// The name an account's tool-bar folder is built under beside its own:
// ".7.building-5f3a9c1e" for 7. Hidden, and no account's number.
QString unfinishedFolderName(qint32 userID)
{
    return QLatin1Char('.') + QString::number(userID) + QStringLiteral(".building-") +
           QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 16);
}

const QRegularExpression& unfinishedFolderNames()
{
    static const QRegularExpression names(QStringLiteral("^\\.[0-9]+\\.building-[0-9a-f]{8}$"));
    return names;
}

void reportSilently(const QString& source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(error, source, QString(), true);
}

// True when an account of that cleaned name exists (names compare without
// case in any script, as the log-in finds them; closed accounts included).
bool accountNameTaken(const QString& userName)
{
    auto found = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = ? COLLATE %1")
                                               .arg(QLatin1String(db::kFoldedCollation)),
                                           true, {userName})
                      : nullptr;
    if (!found) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    const bool exists = !(found->IsBOF() && found->IsEOF());
    found->Close();
    return exists;
}

// A setter's rule: at least `minimum` characters as typed, kept without
// the blanks at either end.
QString storeChecked(const QString& value, qsizetype minimum, QString& into, const QString& refusal)
{
    if (value.size() < minimum) return refusal;
    into = modDeclarations::TrimBlanks(value);
    return QString();
}

} // namespace

clsNewAccount::clsNewAccount() = default;
clsNewAccount::~clsNewAccount() = default;

QString clsNewAccount::SetUserName(const QString& psNewValue)
{
    msAliasName = psNewValue;
    msUserName = modDeclarations::CleanUnwantedChars(psNewValue);
    try {
        if (accountNameTaken(msUserName))
            return QStringLiteral("There is already another account with the name ") + kQuote + psNewValue + kQuote +
                   kCrLf + kCrLf + QStringLiteral("Please choose another name for your account.");
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.SetUserName"), e);
    }
    return QString();
}

QString clsNewAccount::SetPassword(const QString& psNewValue)
{
    return storeChecked(psNewValue, 4, msPassword,
                        QStringLiteral("Password needs to be at least 4 characters in length."));
}

QString clsNewAccount::SetFailsafeQuestion(const QString& psNewValue)
{
    return storeChecked(psNewValue, 1, msFailSafeQuestion,
                        QStringLiteral("Failsafe Question needs to be at least 1 character in length."));
}

QString clsNewAccount::SetFailsafeAnswer(const QString& psNewValue)
{
    return storeChecked(psNewValue, 1, msFailSafeAnswer,
                        QStringLiteral("Failsafe Answer needs to be at least 1 character in length."));
}

bool clsNewAccount::CheckForExistingUser()
{
    try {
        return accountNameTaken(msUserName);
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.CheckForExistingUser"), e);
    }
    return false;
}

void clsNewAccount::AdvanceProgress() { modDeclarations::StepProgress(); }

QString clsNewAccount::CreateAccountNew()
{
    if (CheckForExistingUser())
        return QStringLiteral("Another account exists with the account name: ") + kQuote + msUserName + kQuote +
               QStringLiteral(". Please pick another account name.");

    const QString failure = QStringLiteral("Error creating new account. Please contact technical support.");
    std::unique_ptr<os::UnfinishedFolder> folder;
    try {
        db::Database* database = gDBC ? gDBC->Database() : nullptr;
        if (!database) throw NumberedError(2, QStringLiteral("The database is not open."));
        // Everything or nothing: an account half made is never left behind.
        db::Transaction transaction(*database);
        // Every later row belongs to the key this step reads back; without
        // it there is no account to give them to.
        if (!DoNewUser()) throw NumberedError(4, QStringLiteral("The account's record could not be added."));
        // The safe's key, wrapped under the password and the failsafe answer.
        SafeKey::Create(*database, mlUserID, msPassword, msFailSafeAnswer);
        SafeKey::Wipe();
        AdvanceProgress();
        DoNewBio();
        AdvanceProgress();
        DoNewLists();
        AdvanceProgress();
        DoNewFileOps();
        AdvanceProgress();
        DoNewLogins();
        AdvanceProgress();
        DoNewProg_Info();
        AdvanceProgress();
        DoNewOptions();
        AdvanceProgress();
        DoNewTemplates();
        AdvanceProgress();
        DoNewScrapbook();
        AdvanceProgress();
        DoNewTextStyles();
        AdvanceProgress();
        DoNewUserRatings();
        AdvanceProgress();
        DoNewDailyDiary();
        AdvanceProgress();
        DoNewFFDiary();
        AdvanceProgress();
        // The tool-bar folder is built whole under a name of its own, and
        // given its number only once the rows are stored. An end at any
        // moment leaves no account and no folder, or the account without its
        // folder (its log-in makes it, as for any account whose folder is
        // missing); never a folder without its account, which the next
        // account would find: undone rows take the counter back, so it gets
        // the same number. What was built under the other name goes at the
        // next start.
        folder = BuildBinDir();
        AdvanceProgress();
        transaction.commit();
    } catch (const std::exception& e) {
        moRecordset.reset();
        SafeKey::Wipe();
        // Logged only: the caller shows the returned text.
        if (gErrors)
            gErrors->ErrorRaise(e, QStringLiteral("clsNewAccount.CreateNewAccount"), QLatin1Char(' ') + failure, true);
        return failure;
    }
    FinishBinDir(std::move(folder));
    return QString();
}

void clsNewAccount::CreateAccountImported()
{
    // Without a database each step logs its own failure.
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    // Inside the import's own transaction the tool-bar folder is the
    // import's to make, once that is committed.
    const bool storedHere = !database || !database->inTransaction();
    std::optional<db::Transaction> transaction;
    if (database) transaction.emplace(*database);
    DoNewBio();
    DoNewLists();
    DoNewFileOps();
    DoNewTemplates();
    DoNewScrapbook();
    DoNewTextStyles();
    DoNewFFDiary();
    // Given its name once the rows are stored, as a new account's.
    std::unique_ptr<os::UnfinishedFolder> folder = storedHere ? BuildBinDir() : nullptr;
    if (transaction) transaction->commit();
    if (storedHere) FinishBinDir(std::move(folder));
}

QString clsNewAccount::DoNewDailyDiaryFromImport(qint32 /*plUserID*/, const QString& psUserName)
{
    // The import tool names the table after the user's name as it stands;
    // only the characters a table name may hold are kept.
    const QString wanted = QStringLiteral("dd") + psUserName;
    QString tableName = db::identifierFromText(wanted);
    try {
        db::Database* database = gDBC ? gDBC->Database() : nullptr;
        if (!database) throw NumberedError(2, QStringLiteral("The database is not open."));
        db::Transaction transaction(*database);
        const QString made = MakeDiary(QStringLiteral("Diary_Template_Day"), wanted, QStringLiteral("Daily Diary"), true);
        if (!made.isEmpty()) tableName = made;
        transaction.commit();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewDailyDiaryFromImport"), e);
    }
    return tableName;
}

qint32 clsNewAccount::InsertImportedUser(const QString& psUserName, const QString& psPassword,
                                         const QString& psFSQuestion, const QString& psFSAnswer,
                                         const QString& psAliasName)
{
    msUserName = psUserName;
    msPassword = psPassword;
    msFailSafeQuestion = psFSQuestion;
    msFailSafeAnswer = psFSAnswer;
    msAliasName = psAliasName;
    mbFSUse = !psFSQuestion.isEmpty() && !psFSAnswer.isEmpty();
    mbPasswordsRequired = true;
    if (!DoNewUser()) throw NumberedError(4, clsErrors::GetErrorDescription(4));
    return mlUserID;
}

void clsNewAccount::CreateBinDir(std::optional<qint32> plUserID)
{
    if (plUserID) mlUserID = *plUserID;
    FinishBinDir(BuildBinDir());
}

namespace {

const QString kBinDirSource = QStringLiteral("clsNewAccount.CreateBinDir");

QString binFolder() { return programFolder() + QStringLiteral("/Bin/"); }

QStringList defaultFiles() { return QDir(binFolder() + QStringLiteral("Default")).entryList(QDir::Files, QDir::Name); }

} // namespace

std::unique_ptr<os::UnfinishedFolder> clsNewAccount::BuildBinDir()
{
    ClearUnfinishedFolders();
    const QString bin = binFolder();
    if (QFileInfo::exists(bin + QString::number(mlUserID))) return nullptr;
    try {
        if (!QDir().mkpath(bin)) throw NumberedError(76, QStringLiteral("Path not found"));
        auto building = std::make_unique<os::UnfinishedFolder>(bin + unfinishedFolderName(mlUserID));
        if (!building->made()) throw NumberedError(76, QStringLiteral("Path not found: ") + building->failure());
        for (const QString& name : defaultFiles())
            if (!building->copyIn(bin + QStringLiteral("Default/") + name, name))
                throw NumberedError(75, QStringLiteral("Path/File access error: ") + building->failure());
        return building;
    } catch (const std::exception& e) {
        // Not made: its log-in tries again.
        reportSilently(kBinDirSource, e);
    }
    return nullptr;
}

void clsNewAccount::FinishBinDir(std::unique_ptr<os::UnfinishedFolder> built)
{
    const QString bin = binFolder();
    const QString accountFolder = bin + QString::number(mlUserID);
    if (built) {
        if (!built->finish(accountFolder))
            reportSilently(kBinDirSource,
                           NumberedError(75, QStringLiteral("Path/File access error: ") + built->failure()));
        return;
    }
    if (!QFileInfo::exists(accountFolder)) return;
    // A folder of that name that was there already (one an older version
    // left when it was ended before the account's rows were stored) still
    // gets the default files; the error is logged.
    reportSilently(kBinDirSource, NumberedError(75, QStringLiteral("Path/File access error")));
    for (const QString& name : defaultFiles()) {
        try {
            const QString target = accountFolder + QLatin1Char('/') + name;
            if (QFileInfo::exists(target) && !QFile::remove(target))
                throw NumberedError(70, QStringLiteral("Permission denied"));
            if (!QFile::copy(bin + QStringLiteral("Default/") + name, target))
                throw NumberedError(75, QStringLiteral("Path/File access error"));
        } catch (const std::exception& e) {
            reportSilently(kBinDirSource, e);
        }
    }
}

void clsNewAccount::ClearUnfinishedFolders()
{
    const QDir bin(programFolder() + QStringLiteral("/Bin"));
    for (const QString& name : bin.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (unfinishedFolderNames().match(name).hasMatch()) os::removeUnlessHeld(bin.filePath(name));
}

db::Recordset& clsNewAccount::OpenForAdding(const QString& table)
{
    moRecordset.reset();
    if (gDBC)
        moRecordset = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(db::quoteIdentifier(table)),
                                         false);
    if (!moRecordset) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return *moRecordset;
}

bool clsNewAccount::DoNewUser()
{
    try {
        // The two hashes are drawn side by side, each on a core of its own.
        auto answerHash = std::async(std::launch::async,
                                     [secret = msFailSafeAnswer] { return AccountSecret::Hash(secret); });
        const QString password = AccountSecret::Hash(msPassword);
        const QString answer = answerHash.get();
        // UserID 999 belongs to the pseudo-account of default rows: the
        // counter steps over it.
        gDBC->ExecuteActionQuery(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'USERS' AND seq = ?"),
                                 {kDefaultsUserID, kDefaultsUserID - 1});
        db::Recordset& rs = OpenForAdding(QStringLiteral("USERS"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserName")) = msUserName;
        rs.Fields(QStringLiteral("Password")) = password;
        rs.Fields(QStringLiteral("FailSafeQuestion")) = msFailSafeQuestion;
        rs.Fields(QStringLiteral("FailSafeAnswer")) = answer;
        rs.Fields(QStringLiteral("FailSafeUse")) = mbFSUse;
        rs.Fields(QStringLiteral("AliasName")) = msAliasName;
        rs.Fields(QStringLiteral("ClosedAccount")) = false;
        rs.Fields(QStringLiteral("PasswordsRequired")) = mbPasswordsRequired;
        rs.Update();
        rs.MoveLast();
        mlUserID = static_cast<qint32>(rs.Fields(QStringLiteral("UserID")).toLong());
        return true;
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewUser"), e);
    }
    return false;
}

void clsNewAccount::DoNewLogins()
{
    try {
        db::Recordset& rs = OpenForAdding(QStringLiteral("Logins"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        rs.Fields(QStringLiteral("LastDateSuccess")) = os::Clock::now().date();
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewLogins"), e);
    }
}

void clsNewAccount::DoNewProg_Info()
{
    try {
        double screenTwips = 0;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            screenTwips = ui::toTwipsY(screen->geometry().height());
        db::Recordset& rs = OpenForAdding(QStringLiteral("Prog_Info"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        rs.Fields(QStringLiteral("WindowState")) = 2;
        rs.Fields(QStringLiteral("WinLeft")) = 0;
        rs.Fields(QStringLiteral("WinTop")) = 0;
        rs.Fields(QStringLiteral("WinHeight")) = 0;
        rs.Fields(QStringLiteral("WinWidth")) = 0;
        rs.Fields(QStringLiteral("SplitOutlookbarV")) = 1800;
        rs.Fields(QStringLiteral("SplitPublicDiaryV")) = 1800;
        rs.Fields(QStringLiteral("SplitDiaryH")) = static_cast<double>(static_cast<float>(screenTwips)) * 0.27;
        rs.Fields(QStringLiteral("SplitFreeFormV")) = 1800;
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewProg_Info"), e);
    }
}

void clsNewAccount::SetNewOptions(db::Recordset& rs, bool pbLatchEnabled, bool pbLatchPassbackRequired,
                                  int piLatchTimeout)
{
    struct Setting {
        const char* field;
        db::Value value;
    };
    const Setting settings[] = {
        {"ConfirmDeletes", true},
        {"CustomWordDictionary", QString(QLatin1String(""))},
        {"DictionaryLoadBritish", false},
        {"DictionaryLoadCustom", true},
        {"DictionaryLoadDanish", false},
        {"DictionaryLoadDutch", false},
        {"DictionaryLoadFrench", false},
        {"DictionaryLoadGerman", false},
        {"DictionaryLoadItalian", false},
        {"HotTracking", true},
        {"LatchEnabled", pbLatchEnabled},
        {"LatchPassbackRequired", pbLatchPassbackRequired},
        {"LatchTimeout", piLatchTimeout},
        {"ShowIconDescriptionsSB", false},
        {"AutoBackup", true},
        {"MinimizeToTaskbar", true},
        {"EnableSounds", true},
        {"UseSystemSounds", false},
        {"DefaultBackColor", kWindowBackground},
        {"SelHangingIndent", 0},
        {"AutoCorrectText", true},
        {"GoalsAheadDays", 90},
        {"AutoOpenDayEdit", true},
    };
    for (const Setting& s : settings) rs.Fields(QString::fromLatin1(s.field)) = s.value;
}

void clsNewAccount::DoNewOptions()
{
    try {
        db::Recordset& rs = OpenForAdding(QStringLiteral("OPTIONS"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        SetNewOptions(rs, true, true, 10);
        rs.Fields(QStringLiteral("LatchOnMinimize")) = true;
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewOptions"), e);
    }
}

void clsNewAccount::DoNewFileOps()
{
    try {
        const QString documents = clsRegistryWrapper().GetShellFolder(9);
        db::Recordset& rs = OpenForAdding(QStringLiteral("File_Ops"));
        rs.AddNew();
        rs.Fields(QStringLiteral("UserID")) = mlUserID;
        rs.Fields(QStringLiteral("LastPathOpen")) = documents;
        rs.Fields(QStringLiteral("LastPathSave")) = documents;
        rs.Update();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("clsNewAccount.DoNewFileOps"), e);
    }
}
