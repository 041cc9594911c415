#pragma once

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "platform/db/Database.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

// The two ways a write of the program's database is refused that a table of
// cases goes through: its files cannot be written (marked unchangeable), or
// another copy holds the write lock past the wait.
enum class WriteRefusal { Unwritable, AnotherCopyWrites };

struct WriteRefusalCase {
    const char* name;
    WriteRefusal refusal;
};

inline constexpr WriteRefusalCase kWriteRefusals[] = {
    {"database files unchangeable", WriteRefusal::Unwritable},
    {"write lock held by another connection", WriteRefusal::AnotherCopyWrites},
};

// While it lives, every write of the program's database is refused in that
// way. `holds()` is false when the files could not be marked (marking needs
// root's right to).
class WriteRefused {
public:
    explicit WriteRefused(WriteRefusal refusal)
    {
        if (refusal == WriteRefusal::AnotherCopyWrites) {
            lock_.emplace();
            return;
        }
        const QString base = gDBC->Database()->path();
        file_.emplace(base);
        journal_.emplace(base + QStringLiteral("-wal"));
    }

    bool holds() const { return lock_ || (file_->marked() && journal_->marked()); }

private:
    std::optional<Unchangeable> file_;
    std::optional<Unchangeable> journal_;
    std::optional<WriteLockHeld> lock_;
};

// The database's own reason in the error log's last record, when that record
// is of `source` ("Err.description: <reason> Source: <source>"); empty when
// it is not.
inline QString lastLoggedReason(const QString& log, const QString& source)
{
    const QRegularExpressionMatch why =
        QRegularExpression(QStringLiteral("Err\\.description: (.+) Source: ") + QRegularExpression::escape(source))
            .match(log.mid(log.lastIndexOf(QStringLiteral("\"App.Version: "))));
    return why.hasMatch() ? why.captured(1) : QString();
}
