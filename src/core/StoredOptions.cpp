/*
 * Writes the session's options back to the database, leaving out those that still equal what was
 * last read or stored. One list of getters and setters drives it all: Remember takes a snapshot
 * through the getters, Store compares with that snapshot and renews it after the commit, and
 * PutBack feeds it to the setters. Remember belongs after the options are loaded; without a
 * snapshot, Store writes every option in the list.
 */
#include "core/StoredOptions.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/StoredVersion.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace {

// Named once because Store must recognise this field to write it together with a new answer.
const char* const kQuestion = "FailSafeQuestion";

// One stored option: its table and field, and the option object's property.
struct Option {
    // Must be one of the names Store loops over, or the option is not written.
    const char* table;
    // Goes into the UPDATE text as it stands, so it must be a fixed column name; the values are
    // bound instead.
    const char* field;
    std::function<db::Value()> get;
    std::function<void(const db::Value&)> set;
};

// The lambdas capture the owning pointer by reference, not the object in it, so the list, built
// once, still works after a global is given a new object. T leaves the setter free to take a
// parameter type other than plain bool.
template <class Object, class T>
Option boolean(const char* table, const char* field, std::unique_ptr<Object>& object, bool (Object::*get)() const,
               void (Object::*set)(T))
{
    return {table, field, [&object, get] { return db::Value((*object.*get)()); },
            [&object, set](const db::Value& v) { (*object.*set)(v.toBool()); }};
}

// The option classes name getter and setter alike; the parameter types here tell the compiler
// which overload each argument means.
template <class Object>
Option whole(const char* table, const char* field, std::unique_ptr<Object>& object, long (Object::*get)() const,
             void (Object::*set)(long))
{
    return {table, field, [&object, get] { return db::Value((*object.*get)()); },
            [&object, set](const db::Value& v) { (*object.*set)(static_cast<long>(v.toLong())); }};
}

template <class Object>
Option text(const char* table, const char* field, std::unique_ptr<Object>& object, QString (Object::*get)() const,
            void (Object::*set)(const QString&))
{
    return {table, field, [&object, get] { return db::Value((*object.*get)()); },
            [&object, set](const db::Value& v) { (*object.*set)(v.asText()); }};
}

// The background picture reads normalised ("N/A" and a missing file are
// no picture).
Option picture()
{
    // The snapshot and the later reading both go through this getter, so a stored "N/A" that was
    // noted as no picture counts as unchanged.
    return {"OPTIONS", "BackgroundPicture", [] { return db::Value(gUserOptions->BackgroundPicture()); },
            [](const db::Value& v) { gUserOptions->BackgroundPicture(v.asText()); }};
}

// Every option the session writes back, in the order the log-out writes
// them. The password and the failsafe answer are not among them: they are
// stored at once, together with the safe key's wrap under them.
const std::vector<Option>& options()
{
    static const char* const users = "USERS";
    static const char* const opts = "OPTIONS";
    // Built on the first call and fixed from then on: an option's position here is also its
    // position in the noted values. A new option needs an entry here and no change in Store or
    // PutBack.
    static const std::vector<Option> all = {
        text(users, kQuestion, gSecurityOptions, &clsSecurityOptions::FailSafeQuestion,
             &clsSecurityOptions::FailSafeQuestion),
        boolean(users, "FailSafeUse", gSecurityOptions, &clsSecurityOptions::FailSafeUse,
                &clsSecurityOptions::FailSafeUse),
        boolean(users, "PasswordsRequired", gSecurityOptions, &clsSecurityOptions::PasswordsRequired,
                &clsSecurityOptions::PasswordsRequired),
        boolean(opts, "ConfirmDeletes", gUserOptions, &clsUserOptions::ConfirmDeletes,
                &clsUserOptions::ConfirmDeletes),
        boolean(opts, "ShowIconDescriptionsSB", gUserOptions, &clsUserOptions::ShowIconDescriptionsSB,
                &clsUserOptions::ShowIconDescriptionsSB),
        boolean(opts, "AutoBackup", gUserOptions, &clsUserOptions::AutoBackup, &clsUserOptions::AutoBackup),
        boolean(opts, "HotTracking", gUserOptions, &clsUserOptions::HotTracking, &clsUserOptions::HotTracking),
        boolean(opts, "EnableSounds", gUserOptions, &clsUserOptions::EnableSounds, &clsUserOptions::EnableSounds),
        boolean(opts, "UseSystemSounds", gUserOptions, &clsUserOptions::UseSystemSounds,
                &clsUserOptions::UseSystemSounds),
        whole(opts, "DefaultBackColor", gUserOptions, &clsUserOptions::DefaultBackColor,
              &clsUserOptions::DefaultBackColor),
        whole(opts, "SelHangingIndent", gUserOptions, &clsUserOptions::SelHangingIndent,
              &clsUserOptions::SelHangingIndent),
        boolean(opts, "AutoCorrectText", gUserOptions, &clsUserOptions::AutoCorrectText,
                &clsUserOptions::AutoCorrectText),
        picture(),
        text(opts, "CustomWordDictionary", gSpellOptions, &clsSpellOptions::CustomWordDictionary,
             &clsSpellOptions::CustomWordDictionary),
        boolean(opts, "DictionaryLoadBritish", gSpellOptions, &clsSpellOptions::DictionaryLoadBritish,
                &clsSpellOptions::DictionaryLoadBritish),
        boolean(opts, "DictionaryLoadCustom", gSpellOptions, &clsSpellOptions::DictionaryLoadCustom,
                &clsSpellOptions::DictionaryLoadCustom),
        boolean(opts, "DictionaryLoadDanish", gSpellOptions, &clsSpellOptions::DictionaryLoadDanish,
                &clsSpellOptions::DictionaryLoadDanish),
        boolean(opts, "DictionaryLoadDutch", gSpellOptions, &clsSpellOptions::DictionaryLoadDutch,
                &clsSpellOptions::DictionaryLoadDutch),
        boolean(opts, "DictionaryLoadFrench", gSpellOptions, &clsSpellOptions::DictionaryLoadFrench,
                &clsSpellOptions::DictionaryLoadFrench),
        boolean(opts, "DictionaryLoadGerman", gSpellOptions, &clsSpellOptions::DictionaryLoadGerman,
                &clsSpellOptions::DictionaryLoadGerman),
        boolean(opts, "DictionaryLoadItalian", gSpellOptions, &clsSpellOptions::DictionaryLoadItalian,
                &clsSpellOptions::DictionaryLoadItalian),
        whole(opts, "GoalsAheadDays", gDateOptions, &clsDateOptions::GoalsAheadDays, &clsDateOptions::GoalsAheadDays),
        boolean(opts, "AutoOpenDayEdit", gDateOptions, &clsDateOptions::AutoOpenTodayForEdit,
                &clsDateOptions::AutoOpenTodayForEdit),
        boolean(opts, "LatchOnMinimize", gSecurityOptions, &clsSecurityOptions::LatchOnMinimize,
                &clsSecurityOptions::LatchOnMinimize),
        boolean(opts, "LatchEnabled", gSecurityOptions, &clsSecurityOptions::LatchEnabled,
                &clsSecurityOptions::LatchEnabled),
        boolean(opts, "LatchPassbackRequired", gSecurityOptions, &clsSecurityOptions::LatchPassbackRequired,
                &clsSecurityOptions::LatchPassbackRequired),
        whole(opts, "LatchTimeOut", gSecurityOptions, &clsSecurityOptions::LatchTimeout,
              &clsSecurityOptions::LatchTimeout),
    };
    return all;
}

// What this session last read or stored, option by option; none when
// nothing was noted.
std::optional<std::vector<db::Value>>& noted()
{
    static std::optional<std::vector<db::Value>> values;
    return values;
}

// The getters and setters use these four pointers without a check, so this must hold before they
// are called.
bool objectsPresent() { return gUserOptions && gSecurityOptions && gSpellOptions && gDateOptions; }

std::vector<db::Value> current()
{
    std::vector<db::Value> values;
    for (const Option& option : options()) values.push_back(option.get());
    return values;
}

// Compares by the versions made of each value alone, the same test ShownText puts to an editor's
// box.
bool same(const db::Value& a, const db::Value& b) { return StoredVersion::Of({a}) == StoredVersion::Of({b}); }

} // namespace

namespace StoredOptions {

void Remember()
{
    // When an object is missing, the earlier snapshot stays as it was.
    if (objectsPresent()) noted() = current();
}

// With no snapshot, the next Store writes every option and PutBack does nothing.
void Forget() { noted().reset(); }

void Store(db::Database& database, const std::function<bool()>& alongside)
{
    if (!objectsPresent()) throw NumberedError(91, QStringLiteral("Object variable not set"));
    // Read once, so that the values compared, written and noted are the same set, even if
    // `alongside` changes an option object.
    const std::vector<db::Value> now = current();
    const qint64 user = gUserOptions->UserID();
    // Covers `alongside` and both updates, so that what they write in this database is stored
    // together or not at all.
    db::Transaction transaction(database, db::Transaction::Lock::Immediate);
    // A new answer goes with the question it answers: the one shown beside
    // it, not one another copy stored meanwhile.
    const bool answerWritten = alongside && alongside();
    for (const char* table : {"USERS", "OPTIONS"}) {
        QStringList assignments;
        db::Params values;
        for (size_t i = 0; i < options().size(); ++i) {
            const Option& option = options()[i];
            if (qstrcmp(option.table, table) != 0) continue;
            const bool withAnswer = answerWritten && qstrcmp(option.field, kQuestion) == 0;
            // Leaving out what this session did not change keeps a newer value that another copy
            // stored for it. If just EnableSounds differs from the snapshot, USERS is skipped and
            // the other table gets UPDATE OPTIONS SET EnableSounds = ? WHERE UserID = ?.
            if (noted() && same((*noted())[i], now[i]) && !withAnswer) continue;
            assignments << QString::fromLatin1(option.field) + QStringLiteral(" = ?");
            values.push_back(now[i]);
        }
        // An UPDATE with an empty SET list would be a syntax error.
        if (assignments.isEmpty()) continue;
        // The user's id goes last because its placeholder follows those of the SET list: two
        // changed fields make three bound values.
        values.push_back(user);
        database.execute(QStringLiteral("UPDATE %1 SET %2 WHERE UserID = ?")
                             .arg(QString::fromLatin1(table), assignments.join(QStringLiteral(", "))),
                         values);
        // An account whose row is gone ends here, before the commit, so a change already made to
        // USERS is not kept without the one to OPTIONS.
        if (database.changes() != 1) throw NumberedError(3021, QStringLiteral("No current record."));
    }
    transaction.commit();
    // Noted after the commit: a Store that fails leaves the old snapshot, and the next one finds
    // the same differences to write.
    noted() = now;
}

void StoreLogged(const char* source)
{
    // Runs without `alongside`, so the question is written only when it changed itself or nothing
    // was noted.
    ErrorSteps::Logged(source, [] { Store(ConnectedDatabase()); });
}

// Changes the option objects alone and leaves the database as it is. Each option is set, changed
// or not, in the order of the list.
void PutBack()
{
    if (!noted() || !objectsPresent()) return;
    for (size_t i = 0; i < options().size(); ++i) options()[i].set((*noted())[i]);
}

} // namespace StoredOptions
