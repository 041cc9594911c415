#pragma once

#include <QString>
#include <stdexcept>

namespace ui {

// A control refusing an operation, with the number its callers test
// (383 a text a list-only combo lacks, 32011 a change to protected text …).
class ControlError : public std::runtime_error {
public:
    ControlError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {
    }
    long number() const { return number_; }
    const QString& description() const { return description_; }

private:
    long number_;
    QString description_;
};

} // namespace ui
