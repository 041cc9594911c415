#include "platform/db/TextPack.h"

#include <cstring>
#include <memory>
#include <new>
#include <sqlcipher/sqlite3.h>
#include <zstd.h>

namespace db {

namespace {

// A packed text: these two bytes, then one Zstandard frame of the text that
// names the text's size. Zstandard unpacks a search's worth of text several
// times faster than zlib would.
constexpr char kMark[] = {'\x1b', 'Z'};
constexpr qsizetype kMarkSize = sizeof kMark;
// Fast packing: the text is packed on every save of a day.
constexpr int kLevel = 1;
// No stored text is larger; a frame that says more is not one of ours.
constexpr unsigned long long kLargestText = 1ULL << 30;

// The texts this thread has packed ahead, while a PackedAhead lives.
thread_local PackedAhead* packedAhead = nullptr;

void packTextFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArrayView utf8(text, sqlite3_value_bytes(argv[0]));
    if (const QByteArray* ahead = packedAhead ? packedAhead->packedFor(utf8) : nullptr) {
        sqlite3_result_blob(context, ahead->constData(), static_cast<int>(ahead->size()), SQLITE_TRANSIENT);
        return;
    }
    try {
        const QByteArray packed = packText(utf8);
        sqlite3_result_blob(context, packed.constData(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void unpackTextFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(argv[0]));
        try {
            const QByteArray text = unpackText(QByteArrayView(bytes, sqlite3_value_bytes(argv[0])));
            if (!text.isNull()) {
                sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                return;
            }
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_value(context, argv[0]);
}

// Each thread keeps one context of each kind: making one for every text
// would allocate (and fault in) far more memory than the text itself.
ZSTD_CCtx* packer()
{
    thread_local std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!context) throw std::bad_alloc();
    return context.get();
}

ZSTD_DCtx* unpacker()
{
    thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) throw std::bad_alloc();
    return context.get();
}

} // namespace

QByteArray packText(QByteArrayView utf8)
{
    const size_t room = ZSTD_compressBound(static_cast<size_t>(utf8.size()));
    QByteArray packed(kMarkSize + static_cast<qsizetype>(room), Qt::Uninitialized);
    std::memcpy(packed.data(), kMark, kMarkSize);
    const size_t size = ZSTD_compressCCtx(packer(), packed.data() + kMarkSize, room, utf8.data(),
                                          static_cast<size_t>(utf8.size()), kLevel);
    if (ZSTD_isError(size)) throw std::bad_alloc();
    packed.truncate(kMarkSize + static_cast<qsizetype>(size));
    return packed;
}

QByteArray unpackText(QByteArrayView packed)
{
    if (packed.size() <= kMarkSize || packed.first(kMarkSize) != QByteArrayView(kMark, kMarkSize)) return QByteArray();
    const QByteArrayView frame = packed.sliced(kMarkSize);
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), static_cast<size_t>(frame.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > kLargestText) return QByteArray();
    // Never null, even when empty: an empty text is still text.
    QByteArray text(static_cast<qsizetype>(size), Qt::Uninitialized);
    const size_t got = ZSTD_decompressDCtx(unpacker(), text.data(), static_cast<size_t>(size), frame.data(),
                                           static_cast<size_t>(frame.size()));
    if (ZSTD_isError(got) || got != size) return QByteArray();
    return text;
}

PackedAhead::PackedAhead() : outer_(packedAhead) { packedAhead = this; }

PackedAhead::~PackedAhead() { packedAhead = outer_; }

void PackedAhead::expect(const QByteArray& text, const QByteArray& packed)
{
    text_ = text;
    packed_ = packed;
}

const QByteArray* PackedAhead::packedFor(QByteArrayView text) const
{
    return !packed_.isNull() && QByteArrayView(text_) == text ? &packed_ : nullptr;
}

void registerTextPackFunctions(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, kPackTextFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               packTextFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, kUnpackTextFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               unpackTextFunction, nullptr, nullptr, nullptr);
}

} // namespace db
