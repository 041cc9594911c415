// Fuzz target for the old-file reader: the reading the import tool's check
// process makes, every table of the file read to its end. A damaged file
// must end in a read error, never in a crash; a crash found here is one the
// check process must take (it refuses the file), or one to mend in the
// reader.
#include "platform/mdb/MdbError.h"
#include "platform/mdb/MdbReadAll.h"

#include <QFile>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The library reads from a file.
    static const QString path = QStringLiteral("/tmp/old_file_reader_fuzz.%1.mdb").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        mdb::readEveryTable(path, [](int) {}, [](const QString&) {}, [](bool) {});
    } catch (const mdb::ReadError&) {
    }
    return 0;
}
