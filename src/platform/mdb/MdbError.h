#pragma once

#include <QString>

#include <stdexcept>

namespace mdb {

// A file that cannot be read: not an Access-format file, damaged, or a
// table or column that is not there.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace mdb
