#include "platform/mdb/MdbDatabase.h"

#include "platform/mdb/MdbPrivate.h"
#include "platform/mdb/MdbTable.h"
#include "platform/os/HeldFiles.h"

#include <QFile>
#include <QMutex>

#include <iconv.h>

namespace mdb {

namespace {

// libmdb takes the character set of Jet 3 text from the environment when a
// file is opened; the header names it, so it is set around the open.
QMutex& openLock()
{
    static QMutex lock;
    return lock;
}

MdbHandle* openHandle(const QString& path, const jet::HeaderInfo& header)
{
    QMutexLocker locker(&openLock());
    const QByteArray name = "MDB_JET3_CHARSET";
    const bool had = qEnvironmentVariableIsSet(name.constData());
    const QByteArray before = qgetenv(name.constData());
    if (header.version == JetVersion::Jet3) {
        QByteArray charset = QByteArray("CP") + QByteArray::number(header.codePage ? header.codePage : 1252);
        // A code page the system cannot convert is read as Western, as the
        // text itself is.
        const iconv_t probe = iconv_open("UTF-8", charset.constData());
        if (probe == reinterpret_cast<iconv_t>(-1)) charset = "CP1252";
        else iconv_close(probe);
        qputenv(name.constData(), charset);
    }
    MdbHandle* handle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (had) qputenv(name.constData(), before);
    else qunsetenv(name.constData());
    return handle;
}

} // namespace

MdbDatabase::MdbDatabase() : d(std::make_unique<Impl>()) {}

MdbDatabase::~MdbDatabase()
{
    if (d->handle) mdb_close(d->handle);
}

std::unique_ptr<MdbDatabase> MdbDatabase::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const QByteArray first = file.read(4096);
    const auto header = jet::readHeader(first);
    if (!header) throw ReadError(QStringLiteral("\"%1\" is not an Access database").arg(path));
    if (header->formatVersion > 1)
        throw ReadError(QStringLiteral("\"%1\" is in a later Access format than this program reads").arg(path));
    const int pageSize = jet::format(header->version).pageSize;
    const qint64 size = file.size();
    // The header, the usage maps and the catalog's definition at least, in
    // whole pages.
    if (size < 3 * pageSize || size % pageSize != 0)
        throw ReadError(QStringLiteral("\"%1\" is damaged: it is cut short").arg(path));
    file.seek(2 * pageSize);
    const QByteArray catalog = file.read(2);
    if (catalog.size() != 2 || catalog.at(0) != 0x02)
        throw ReadError(QStringLiteral("\"%1\" is damaged: its catalog is missing").arg(path));
    file.close();

    std::unique_ptr<MdbDatabase> db(new MdbDatabase);
    db->d->path = path;
    db->d->header = *header;
    // The library reads the file itself, beneath the toolkit's files.
    if (os::HeldFiles::names(path)) throw ReadError(os::HeldFiles::refusal(path, QStringLiteral("opened")));
    db->d->handle = openHandle(path, *header);
    if (!db->d->handle) throw ReadError(QStringLiteral("\"%1\" cannot be read as an Access database").arg(path));
    GPtrArray* entries = mdb_read_catalog(db->d->handle, MDB_TABLE);
    if (!entries) throw ReadError(QStringLiteral("\"%1\" is damaged: its catalog cannot be read").arg(path));
    for (guint i = 0; i < entries->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(entries, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        db->d->entries.append(entry);
        db->d->tables.append(QString::fromUtf8(entry->object_name));
    }
    return db;
}

JetVersion MdbDatabase::version() const { return d->header.version; }
int MdbDatabase::codePage() const
{
    return d->header.version == JetVersion::Jet3 ? d->header.codePage : 1252;
}
QString MdbDatabase::password() const { return d->header.password; }
QStringList MdbDatabase::tables() const { return d->tables; }

QString MdbDatabase::findTable(const QString& name) const
{
    for (const QString& t : d->tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return {};
}

std::unique_ptr<MdbTable> MdbDatabase::table(const QString& name) const
{
    for (int i = 0; i < d->tables.size(); ++i) {
        if (d->tables.at(i).compare(name, Qt::CaseInsensitive) != 0) continue;
        MdbTableDef* def = mdb_read_table(d->entries.at(i));
        if (!def) throw ReadError(QStringLiteral("Table \"%1\" cannot be read").arg(d->tables.at(i)));
        // The usage map names the table's pages: its kind, its first page
        // (5 bytes) and then the pages. A damaged definition can point at a
        // map that is missing or shorter than that, which the library's
        // row walk would follow into memory it does not own.
        if (!def->usage_map || def->map_sz < 5) {
            mdb_free_tabledef(def);
            throw ReadError(QStringLiteral("Table \"%1\" is damaged: its page map is missing").arg(d->tables.at(i)));
        }
        return MdbTable::create(d.get(), def, d->tables.at(i));
    }
    throw ReadError(QStringLiteral("There is no table \"%1\"").arg(name));
}

} // namespace mdb
