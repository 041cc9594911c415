#include "platform/os/Clipboard.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <vector>

namespace os {

bool holdsData(const QMimeData* data) { return data && !data->formats().isEmpty(); }

const QMimeData* clipboardContents(QClipboard::Mode mode)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return holdsData(data) ? data : nullptr;
}

namespace {

// The secrets marked that still exist: the clipboard deletes what it held
// once something else takes its place.
std::vector<QPointer<const QMimeData>>& marked()
{
    static std::vector<QPointer<const QMimeData>> secrets;
    return secrets;
}

} // namespace

void markSecret(QMimeData* data)
{
    if (!data) return;
    // The hint clipboard managers read (KDE's, and those that follow it).
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    std::erase_if(marked(), [](const QPointer<const QMimeData>& secret) { return secret.isNull(); });
    marked().emplace_back(data);
}

bool holdsSecret(QClipboard::Mode mode)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return false;
    // While this program owns it, the clipboard gives back the very data it
    // was given: another program's text never compares equal.
    const QMimeData* held = clipboard->mimeData(mode);
    if (!held) return false;
    for (const QPointer<const QMimeData>& secret : marked())
        if (secret == held) return true;
    return false;
}

void clearSecrets()
{
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        if (holdsSecret(mode)) QGuiApplication::clipboard()->clear(mode);
}

void clearOwnSelection()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && clipboard->ownsSelection()) clipboard->clear(QClipboard::Selection);
}

} // namespace os
