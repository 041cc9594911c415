#pragma once

#include <functional>

namespace db {
class Database;
}

// The logged-in account's options (the USERS and OPTIONS fields the option
// objects hold) as this session last read or stored them. Another running
// copy of the program may change the same account's options meanwhile: a
// store writes only the options this session changed since, so that it
// never puts back what the other copy stored.
namespace StoredOptions {

// Notes the option objects as they are now, as the log-in read them.
void Remember();
// Forgets what was noted: the next store writes every option.
void Forget();

// Writes the options that differ from what this session last read or
// stored (every option when nothing was noted), in one transaction that
// first runs `alongside` (what belongs to them, such as a new failsafe
// answer with its key wrap), and notes them as stored. When `alongside`
// gives true it wrote the failsafe answer, and the question shown beside it
// is written with it, changed here or not. Throws, with nothing written and
// nothing noted, when any of it fails.
void Store(db::Database& database, const std::function<bool()>& alongside = {});
// As Store, on the program's connection; a failure is logged silently
// under `source` and the options stay in force, to be stored again at the
// next store (the log-out's at the latest).
void StoreLogged(const char* source);
// Puts back into the option objects what this session last read or
// stored (nothing when nothing was noted): a store that failed leaves no
// half-stored choice behind for a later store to write.
void PutBack();

} // namespace StoredOptions
