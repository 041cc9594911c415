/*
 * Writes a whole Access database: tables are declared, rows are added to them in any order, and
 * finish() completes the file. One counter numbers the pages, and they are written as they fill;
 * each table has its own open data page, while long values of all tables share one. The catalog,
 * usage maps and table definitions depend on the final state, so Impl::finish writes them last, in
 * that order. Errors leave as JetError, and one that spoils the file sets `broken`, after which
 * later calls repeat its reason.
 */
#include "platform/mdb/JetWriter.h"

#include "platform/mdb/JetFormat.h"
#include "platform/mdb/JetTable.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <map>

namespace mdb {

using namespace jet;

namespace {

// Catalog object types and flags.
constexpr int kTypeTable = 1;
constexpr int kTypeContainer = 3;
// The top bit makes this too large for a signed Long, so writeCatalog passes it through qint32: it
// is stored as -2147483646, with the same bits.
constexpr quint32 kFlagSystem = 0x80000002u;
constexpr quint32 kTablesContainer = 0x0F000001u;

} // namespace

// The state behind JetWriter. Its methods do not call check() themselves; the public ones do so
// before they change anything.
struct JetWriter::Impl {
    QString path;
    JetOptions options;
    const Format* f = nullptr;
    int codePage = 1252;
    double created = 0;
    QSaveFile file;
    quint32 nextPage = 0;
    // The catalog must stay the first entry, since writeCatalog takes tables.front().
    std::vector<std::unique_ptr<Table>> tables; // system tables first
    // Points into `tables` without owning. The entries are held by unique_ptr, so it stays valid
    // when the vector grows.
    Table* current = nullptr;
    std::unique_ptr<PageBuilder> longPage;
    // Has a meaning only while longPage is set.
    quint32 longPageNumber = 0;
    bool broken = false;
    bool finished = false;
    QString brokenReason;

    // A number is handed out once and not taken back, so whoever allocates a page must also write
    // it.
    quint32 allocate() { return nextPage++; }

    // Seeks for each page, so pages may come in any order and be written again later. The opening
    // words "Cannot write" matter: JetWriter::addRow tells a failed write from a bad value by
    // them, so the two must change together.
    void writePage(quint32 number, const QByteArray& bytes)
    {
        Q_ASSERT(bytes.size() == f->pageSize);
        if (!file.seek(qint64(number) * f->pageSize) || file.write(bytes) != bytes.size())
            throw JetError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    }

    void check() const
    {
        if (finished) throw JetError(QStringLiteral("The file \"%1\" is already finished").arg(path));
        if (broken) throw JetError(brokenReason);
    }

    // Ignores case and finds system tables too, so a caller serving user names has to test
    // `system` itself.
    Table* find(const QString& name) const
    {
        for (const auto& t : tables)
            if (t->name.compare(name, Qt::CaseInsensitive) == 0) return t.get();
        return nullptr;
    }

    // The layout result needs no test, because both column lists passed in have 8 columns and text
    // sizes of 64 or 255, which layoutColumns accepts. The definition page number doubles as the
    // catalog Id.
    Table& addSystemTable(const QString& name, std::vector<ColumnDef> columns, quint32 page)
    {
        auto t = std::make_unique<Table>();
        t->name = name;
        t->system = true;
        t->tdefPage = page;
        t->id = page;
        t->columns = std::move(columns);
        QString error;
        layoutColumns(*f, *t, &error);
        tables.push_back(std::move(t));
        return *tables.back();
    }

    // Makes the 12-byte reference that buildRow puts in the row. The length shares a 32-bit word
    // with the flags, which leaves it 24 bits and explains the limit. Flag 0x40 marks a value kept
    // in one piece, no flag a chain.
    QByteArray storeLong(const QByteArray& stored)
    {
        const int length = int(stored.size());
        if (length > 0xffffff)
            throw JetError(QStringLiteral("A memo of %1 bytes is longer than the format holds").arg(length));
        QByteArray ref(12, '\0');
        if (length <= f->singlePageMemoMax()) {
            put32(ref.data(), quint32(length) | (0x40u << 24));
            put32(ref.data() + 4, putLong(stored));
            return ref;
        }
        // Chained: each link holds the next link's pointer and a share. Full
        // shares fill a page each; the last share joins the shared page.
        const int chunk = f->chainChunk();
        const int count = (length + chunk - 1) / chunk;
        // The full pages need consecutive numbers, so they are reserved before putLong, which may
        // allocate a page of its own.
        const quint32 first = nextPage;
        nextPage += quint32(count - 1);
        QByteArray last(4, '\0');
        last.append(stored.mid((count - 1) * chunk));
        const quint32 lastPointer = putLong(last);
        for (int i = 0; i + 1 < count; ++i) {
            PageBuilder page(*f, 0, true);
            QByteArray row(4, '\0');
            // With count 3 and first 20, page 20 points to 21 << 8, which is row 0 of page 21, and
            // page 21 points to the tail on the shared page. The tail is therefore stored before
            // this loop.
            put32(row.data(), i + 2 < count ? (first + quint32(i) + 1) << 8 : lastPointer);
            row.append(stored.mid(i * chunk, chunk));
            page.add(row);
            writePage(first + quint32(i), page.bytes);
        }
        put32(ref.data(), quint32(length));
        put32(ref.data() + 4, count > 1 ? first << 8 : lastPointer);
        return ref;
    }

    // Puts a long-value row on the shared long-value page; its pointer.
    quint32 putLong(const QByteArray& row)
    {
        // At most 255 rows keep the index within the low byte of the pointer: page 20, row 3 is 20
        // << 8 | 3 = 5123.
        if (!longPage || !longPage->fits(int(row.size()), 255)) {
            flushLongPage();
            longPage = std::make_unique<PageBuilder>(*f, 0, true);
            // The number is needed at once, because pointers to this page are handed out while it
            // is still filling.
            longPageNumber = allocate();
        }
        const int index = longPage->add(row);
        return (longPageNumber << 8) | quint32(index);
    }

    // Does nothing when no page is open. The reset makes the next putLong start a new page.
    void flushLongPage()
    {
        if (!longPage) return;
        writePage(longPageNumber, longPage->bytes);
        longPage.reset();
    }

    void flushData(Table& t)
    {
        if (!t.current || t.current->rows == 0) return;
        // Unlike a long-value page, a data page gets its number only when written, as nothing
        // points to it before. So t.pages is in rising order.
        const quint32 number = allocate();
        writePage(number, t.current->bytes);
        t.pages.push_back(number);
        t.current.reset();
    }

    void appendRow(Table& t, const QList<QVariant>& values)
    {
        // The row is complete before the table is touched, so a bad value leaves its open page and
        // row count as they were. buildRow keeps rows within maxRow(), so an empty page takes
        // whatever it returns.
        const QByteArray row = buildRow(*f, codePage, t, values, t.rows,
                                        [this](const QByteArray& stored) { return storeLong(stored); });
        if (t.current && !t.current->fits(int(row.size()), 255)) flushData(t);
        if (!t.current) t.current = std::make_unique<PageBuilder>(*f, t.tdefPage, false);
        t.current->add(row);
        ++t.rows;
    }

    // The bytes of an in-row usage map for `pages`: kept within the row
    // when they span few enough pages, else through map pages.
    QByteArray usageMap(std::vector<quint32> pages)
    {
        std::sort(pages.begin(), pages.end());
        QByteArray map(1 + 4 + f->mapBytes, '\0');
        const quint32 span = quint32(f->mapBytes) * 8;
        if (pages.empty() || pages.back() - pages.front() < span) {
            // Bits count from the first page: pages 10 and 12 give start 10 and bits 0 and 2, so
            // the first bitmap byte is 5. A table without pages gets start 0 and no bits.
            const quint32 start = pages.empty() ? 0 : pages.front();
            map[0] = 0;
            put32(map.data() + 1, start);
            for (quint32 p : pages) {
                const quint32 bit = p - start;
                map[5 + int(bit / 8)] = char(map[5 + int(bit / 8)] | (1 << (bit % 8)));
            }
            return map;
        }
        const quint32 cover = quint32(f->mapPageCover());
        // The row has room for mapPointers() entries; without this test the put32 below could
        // write past its end.
        if (pages.back() / cover >= quint32(f->mapPointers()))
            throw JetError(QStringLiteral("The file \"%1\" grows past the format's size").arg(path));
        map[0] = 1;
        std::map<quint32, QByteArray> mapPages;
        for (quint32 p : pages) {
            QByteArray& bits = mapPages[p / cover];
            if (bits.isEmpty()) {
                bits = QByteArray(f->pageSize, '\0');
                bits[0] = 0x05;
                bits[1] = 0x01;
            }
            // With 4096-byte pages a map page covers 32736 pages, so page 40000 falls on index 1,
            // bit 7264, in byte 4 + 908.
            const quint32 bit = p % cover;
            bits[4 + int(bit / 8)] = char(bits[4 + int(bit / 8)] | (1 << (bit % 8)));
        }
        for (const auto& [index, bits] : mapPages) {
            const quint32 number = allocate();
            writePage(number, bits);
            // A range that holds no page of the table gets no map page, and its pointer stays 0.
            put32(map.data() + 1 + 4 * int(index), number);
        }
        return map;
    }

    // Adds rows and pages to the catalog table itself, so it has to run before the maps and
    // definitions are made. The catalog also lists itself.
    void writeCatalog()
    {
        Table& catalog = *tables.front();
        const QDateTime now = QDateTime::currentDateTime();
        auto entry = [&](quint32 id, quint32 parent, const QString& name, int type, quint32 flags) {
            // The order is that of catalogColumns(), as buildRow goes by position. The last value,
            // LvProp, is Null, so no long value can arise after flushLongPage has run.
            appendRow(catalog, {qint64(qint32(id)), qint64(qint32(parent)), name, type, now, now, qint64(qint32(flags)), QVariant()});
        };
        entry(kTablesContainer, 0x0F000000u, QStringLiteral("Tables"), kTypeContainer, 0);
        entry(0x0F000002u, 0x0F000000u, QStringLiteral("Databases"), kTypeContainer, 0);
        entry(0x0F000003u, 0x0F000000u, QStringLiteral("Relationships"), kTypeContainer, 0);
        for (const auto& t : tables)
            entry(t->id, kTablesContainer, t->name, kTypeTable, t->system ? kFlagSystem : 0);
        flushData(catalog);
    }

    void finish()
    {
        for (const auto& t : tables) flushData(*t);
        flushLongPage();
        writeCatalog();

        // The usage maps live as rows on page 1 and, when they outgrow it,
        // on further pages.
        PageBuilder mapPage(*f, 0, false);
        quint32 mapPageNumber = 1;
        auto placeMap = [&](const QByteArray& map) -> quint32 {
            // Page 1 was set aside by the constructor; only the map pages after it are allocated.
            // The full page goes out before its builder is replaced.
            if (!mapPage.fits(int(map.size()), 255)) {
                writePage(mapPageNumber, mapPage.bytes);
                mapPage = PageBuilder(*f, 0, false);
                mapPageNumber = allocate();
            }
            const int row = mapPage.add(map);
            return (mapPageNumber << 8) | quint32(row);
        };
        std::vector<std::pair<quint32, quint32>> maps;
        // The second map of each table is empty, yet each table gets its own row for it.
        const QByteArray emptyMap = usageMap({});
        for (const auto& t : tables) {
            const quint32 used = placeMap(usageMap(t->pages));
            const quint32 free = placeMap(emptyMap);
            maps.emplace_back(used, free);
        }
        writePage(mapPageNumber, mapPage.bytes);
        // Definitions hold row counts and map pointers, so they wait until both are final. They
        // replace the blank pages written earlier under the same numbers.
        for (size_t i = 0; i < tables.size(); ++i) {
            const Table& t = *tables[i];
            writePage(t.tdefPage, buildTableDefinition(*f, codePage, t, maps[i].first, maps[i].second));
        }
        // QSaveFile keeps the data in a temporary file until this commit, so a failure before it
        // leaves an existing file at the path as it was.
        if (!file.commit())
            throw JetError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    }
};

namespace {

// A column of the system tables.
ColumnDef col(const char* name, quint8 type, int size = 0)
{
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    return c;
}

std::vector<ColumnDef> catalogColumns()
{
    return {col("Id", TLong),       col("ParentId", TLong),   col("Name", TText, 255), col("Type", TInt),
            col("DateCreate", TDate), col("DateUpdate", TDate), col("Flags", TLong),   col("LvProp", TOle)};
}

// The table is created but gets no rows here, and addRow refuses system tables.
std::vector<ColumnDef> relationshipColumns()
{
    return {col("ccolumn", TLong),         col("grbit", TLong),
            col("icolumn", TLong),         col("szColumn", TText, 64),
            col("szObject", TText, 64),    col("szReferencedColumn", TText, 64),
            col("szReferencedObject", TText, 64), col("szRelationship", TText, 64)};
}

// No ColumnType leads to TOle, which only the catalog's LvProp uses. A value outside the enum
// becomes Text.
quint8 typeCode(ColumnType type)
{
    switch (type) {
    case ColumnType::Boolean: return TBool;
    case ColumnType::Byte: return TByte;
    case ColumnType::Integer: return TInt;
    case ColumnType::Long: return TLong;
    case ColumnType::Double: return TDouble;
    case ColumnType::Date: return TDate;
    case ColumnType::Text: return TText;
    case ColumnType::Memo: return TMemo;
    }
    return TText;
}

} // namespace

// Does not throw for an unusable code page, password or path: the reason is kept, and check()
// throws it at the next call. On success page 0 is the header, 1 the usage maps, 2 MSysObjects and
// 3 MSysRelationships.
JetWriter::JetWriter(const QString& path, const JetOptions& options) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->options = options;
    d->f = &format(options.version);
    d->codePage = options.version == JetVersion::Jet3 ? options.codePage : 1252;
    // Read once and kept, because the password field and the header page must be made from the
    // same value.
    d->created = toJetDate(options.created.isValid() ? options.created : QDateTime::currentDateTime());
    d->file.setFileName(path);

    if (!usableCodePage(d->codePage)) {
        d->broken = true;
        d->brokenReason = QStringLiteral("Code page %1 is not available").arg(d->codePage);
        return;
    }
    const auto field = passwordField(options.version, options.password, d->codePage, d->created);
    if (!field) {
        d->broken = true;
        d->brokenReason = QStringLiteral("The database password must be at most 20 characters of code page %1")
                              .arg(d->codePage);
        return;
    }
    if (!d->file.open(QIODevice::WriteOnly)) {
        d->broken = true;
        d->brokenReason = QStringLiteral("Cannot write \"%1\": %2").arg(path, d->file.errorString());
        return;
    }
    try {
        d->writePage(d->allocate(), headerPage(options.version, d->codePage, *field, d->created));
        d->allocate(); // page 1: usage maps, written last
        d->addSystemTable(QStringLiteral("MSysObjects"), catalogColumns(), d->allocate());
        d->addSystemTable(QStringLiteral("MSysRelationships"), relationshipColumns(), d->allocate());
        const QByteArray blank(d->f->pageSize, '\0');
        // Pages 1 to 3 get blank placeholders here; Impl::finish fills them.
        for (quint32 p = 1; p < d->nextPage; ++p) d->writePage(p, blank);
    } catch (const JetError& e) {
        d->broken = true;
        d->brokenReason = e.message();
    }
}

// Without a successful finish() the data is dropped and nothing replaces the target.
JetWriter::~JetWriter()
{
    if (!d->finished) d->file.cancelWriting();
}

// Names are checked before a page is taken, so a refused table leaves the writer usable. The new
// table becomes the target of addRow(values).
void JetWriter::addTable(const QString& name, const QList<JetColumn>& columns)
{
    d->check();
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        throw JetError(QStringLiteral("Table \"%1\": %2").arg(name, problem));
    // System tables count as well, so "msysobjects" is refused as taken.
    if (d->find(name)) throw JetError(QStringLiteral("Table \"%1\" already exists").arg(name));
    if (d->f->jet4 == false && !encodeCodePage(name, d->codePage))
        throw JetError(QStringLiteral("Table \"%1\": the name has no characters in code page %2").arg(name).arg(d->codePage));
    auto t = std::make_unique<Table>();
    t->name = name;
    for (const JetColumn& c : columns) {
        if (const QString problem = nameProblem(c.name); !problem.isEmpty())
            throw JetError(QStringLiteral("Table \"%1\", column \"%2\": %3").arg(name, c.name, problem));
        for (const ColumnDef& other : t->columns)
            if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                throw JetError(QStringLiteral("Table \"%1\": column \"%2\" is named twice").arg(name, c.name));
        if (!d->f->jet4 && !encodeCodePage(c.name, d->codePage))
            throw JetError(QStringLiteral("Table \"%1\", column \"%2\": the name has no characters in code page %3")
                               .arg(name, c.name).arg(d->codePage));
        ColumnDef def;
        def.name = c.name;
        def.type = typeCode(c.type);
        def.size = c.size;
        t->columns.push_back(def);
    }
    QString error;
    if (!layoutColumns(*d->f, *t, &error)) throw JetError(QStringLiteral("Table \"%1\": %2").arg(name, error));
    try {
        // The definition must fit one page; try it now rather than at the end.
        buildTableDefinition(*d->f, d->codePage, *t, 0, 0);
        t->tdefPage = d->allocate();
        t->id = t->tdefPage;
        d->writePage(t->tdefPage, QByteArray(d->f->pageSize, '\0'));
    } catch (const JetError& e) {
        // Page 0 is the header, so a tdefPage of 0 means the trial failed before a page was taken.
        // Once a number is taken, a failure leaves a hole and the file is given up.
        if (t->tdefPage) {
            d->broken = true;
            d->brokenReason = e.message();
        }
        throw;
    }
    d->current = t.get();
    d->tables.push_back(std::move(t));
}

void JetWriter::addRow(const QList<QVariant>& values)
{
    d->check();
    if (!d->current) throw JetError(QStringLiteral("No table to add a row to"));
    try {
        d->appendRow(*d->current, values);
    } catch (const JetError& e) {
        // A bad value writes nothing; a failed write breaks the file.
        if (e.message().startsWith(QLatin1String("Cannot write"))) {
            d->broken = true;
            d->brokenReason = e.message();
        }
        throw;
    }
}

void JetWriter::addRow(const QString& table, const QList<QVariant>& values)
{
    d->check();
    Table* t = d->find(table);
    if (!t || t->system) throw JetError(QStringLiteral("Table \"%1\" does not exist").arg(table));
    // The choice lasts: later addRow(values) calls go to this table too. Switching does not flush
    // a page, since each table keeps its own open one.
    d->current = t;
    addRow(values);
}

// `finished` is set only after the commit. A failure is final, and a second attempt throws the
// stored reason.
void JetWriter::finish()
{
    d->check();
    try {
        d->finish();
        d->finished = true;
    } catch (const JetError& e) {
        d->broken = true;
        d->brokenReason = e.message();
        d->file.cancelWriting();
        throw;
    }
}

// `error` may be null and is left alone on success. As the function is noexcept, an exception of
// some other kind would end the program.
bool JetWriter::tryFinish(QString* error) noexcept
{
    try {
        finish();
        return true;
    } catch (const JetError& e) {
        if (error) *error = e.message();
    } catch (const std::exception& e) {
        if (error) *error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// Includes rows still on the open page. Unknown and system tables give 0. It skips check(), so it
// also answers after finish().
qint64 JetWriter::rowCount(const QString& table) const
{
    const Table* t = d->find(table);
    return t && !t->system ? t->rows : 0;
}

} // namespace mdb
