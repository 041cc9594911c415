#pragma once

#include <QString>

#include <functional>

namespace mdb {

// Reads every table of an Access file row by row to its end, as a check
// that the whole file can be read. `begin` gets each table's name before
// its reading starts (the catalogue's order), `end` whether that table was
// read without a read error; a table with an error does not stop the
// reading of the next. Throws ReadError when the file cannot be opened as
// an Access database or its catalogue cannot be read; `tableCount` gets
// the number of tables first.
void readEveryTable(const QString& path, const std::function<void(int tableCount)>& counted,
                    const std::function<void(const QString& table)>& begin, const std::function<void(bool read)>& end);

} // namespace mdb
