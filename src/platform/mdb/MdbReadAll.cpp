#include "platform/mdb/MdbReadAll.h"

#include "platform/mdb/MdbDatabase.h"
#include "platform/mdb/MdbTable.h"

namespace mdb {

void readEveryTable(const QString& path, const std::function<void(int)>& counted,
                    const std::function<void(const QString&)>& begin, const std::function<void(bool)>& end)
{
    const std::unique_ptr<MdbDatabase> database = MdbDatabase::open(path);
    const QStringList tables = database->tables();
    counted(static_cast<int>(tables.size()));
    for (const QString& name : tables) {
        begin(name);
        bool read = true;
        try {
            std::unique_ptr<MdbTable> table = database->table(name);
            while (table->next()) {
            }
        } catch (const ReadError&) {
            read = false;
        }
        end(read);
    }
}

} // namespace mdb
