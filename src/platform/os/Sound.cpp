/*
 * Plays one sound at a time through libcanberra: play and stop share one context and one play id,
 * so each cancels whatever was started last.
 */
#include "platform/os/Sound.h"

#include "platform/os/HeldFiles.h"

#include <QFileInfo>
#include <canberra.h>

namespace os {

namespace {

constexpr uint32_t kPlayId = 1;

ca_context* context()
{
    // Made once, on first use, even by stop; a failed creation is kept as null, so play then
    // returns false for the rest of the process.
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Quillory", nullptr);
        return c;
    }();
    return ctx;
}

} // namespace

bool Sound::play(const QString& file)
{
    // The sound library reads the file itself, beneath the toolkit's files.
    if (!QFileInfo(file).isFile() || HeldFiles::names(file)) return false;
    ca_context* ctx = context();
    if (!ctx) return false;
    ca_context_cancel(ctx, kPlayId);
    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    return ca_context_play(ctx, kPlayId, CA_PROP_MEDIA_FILENAME, path.constData(), nullptr) == CA_SUCCESS;
}

void Sound::stop()
{
    if (ca_context* ctx = context()) ca_context_cancel(ctx, kPlayId);
}

} // namespace os
