#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Numbers callers test for; they keep the values older database engines used,
// so messages and logs read the same.
enum ErrorNumber : long {
    TypeMismatch = 13,
    InvalidUseOfNull = 94,
    GenericFailure = 3000,
    TableExists = 3010,
    NoEditInProgress = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    FileNotFound = 3024,
    ReadOnlyRecordset = 3027,
    NotADatabase = 3049,
    NotWritable = 3051,
    TableNotFound = 3078,
    RecordDeleted = 3167,
    Locked = 3260,
    ItemNotFound = 3265,
    ConversionError = 3421,
    InvalidName = 3125,
};

// A database failure: a number callers can test and a description for the user.
class Error : public std::runtime_error {
public:
    Error(long number, const QString& description, int engineCode = 0);

    long number() const { return number_; }
    const QString& description() const { return description_; }
    // The engine's own result code, 0 when the failure did not come from it.
    int engineCode() const { return engineCode_; }

private:
    long number_;
    QString description_;
    int engineCode_;
};

// Builds the error for an engine result code; `subject` names the file or
// table where the description has room for it.
Error errorFromEngine(int engineCode, const QString& engineMessage, const QString& subject = {});

} // namespace db
