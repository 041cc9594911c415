#include "platform/os/Clipboard.h"

#include <QGuiApplication>
#include <QMimeData>

namespace os {

bool holdsData(const QMimeData* data) { return data && !data->formats().isEmpty(); }

const QMimeData* clipboardContents(QClipboard::Mode mode)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return holdsData(data) ? data : nullptr;
}

} // namespace os
