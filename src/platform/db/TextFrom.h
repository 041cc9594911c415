#pragma once

struct sqlite3;

namespace db {

// The name of the SQL function every connection has that gives the part of a
// long text a short preview of it needs:
//     TEXT_FROM(text, wanted, count)
// is the text from the first place `wanted` is found in it, letters
// compared without regard to case as QString's case-insensitive search does,
// or from its start when `wanted` is nowhere in it or empty, cut to `count`
// characters (UTF-16 units) between two letters; Null for a Null text. The
// text is a plain text (a rich text's preview comes from its plain text,
// stored beside it), whatever its first characters. A query that
// shows many long texts as a few words each reads them whole only on the
// engine's side.
inline constexpr const char* kTextFromFunction = "TEXT_FROM";

void registerTextFromFunction(sqlite3* handle);

} // namespace db
