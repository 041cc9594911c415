#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// A failure of the program's own, with a number as handlers report it
// (53 a missing file, 5 an invalid call …).
class NumberedError : public std::runtime_error {
public:
    NumberedError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {
    }
    long number() const { return number_; }
    const QString& description() const { return description_; }

private:
    long number_;
    QString description_;
};

// The error being handled: its number and description, as a handler hands
// them to the error reporter.
struct ErrorInfo {
    long number = 0;
    QString description;

    // From a caught exception; database and numbered errors keep their numbers.
    static ErrorInfo from(const std::exception& error);
};
