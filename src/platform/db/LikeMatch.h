#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// The name of the SQL function every connection has that matches a value
// against a LIKE pattern as `likeMatch` does: JETLIKE(value, pattern) is 1 or
// 0, and 0 when the value or the pattern is Null. A statement binds the
// pattern, so it is read once per statement:
//     SELECT … WHERE JETLIKE(CleanText, ?)
inline constexpr const char* kLikeFunction = "JETLIKE";

// A LIKE pattern read once and matched against many values. The pattern
// covers the whole value ("*" at both ends finds the text anywhere):
//   *      any run of characters, the empty one too
//   ?      one character
//   #      one digit
//   [abc]  one character of the set, ranges as [a-z]
//   [!abc] one character not in the set
//   [*] [?] [#] [[]  the character itself
// A "[" with no closing "]" is the character itself; "[]" stands for no
// character at all. Letters compare without regard to case (every
// letter, not only the unaccented ones), text composed (NFC) as `foldCase`.
class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    ~LikePattern();
    LikePattern(LikePattern&&) noexcept;
    LikePattern& operator=(LikePattern&&) noexcept;

    bool matches(QStringView value) const;
    // The same for a secret: no copy of the value (composed or folded) is
    // left in memory afterwards.
    bool matchesWiping(QStringView value) const;
    // The same for UTF-8 text (as the database holds it), read without
    // making a QString of it.
    bool matchesUtf8(QByteArrayView value) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// True when all of `value` matches `pattern` (see `LikePattern`).
bool likeMatch(const QString& value, const QString& pattern);

// Gives a connection the JETLIKE function. The database layer does this for
// every connection it opens.
void registerLikeFunction(sqlite3* handle);

} // namespace db
