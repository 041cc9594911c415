/*
 * Turns the selected file name into a file link and runs a drag with it. Names become full paths
 * through the folder given to SetFolder, so that folder must be the one the names came from. Each
 * drag that starts is framed by DragStarting and DragEnded.
 */
#include "editor/frmOEFileList.h"

#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QUrl>

frmOEFileList::frmOEFileList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    runDrag = [](QDrag& drag) { return drag.exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction); };
}

QStringList frmOEFileList::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* frmOEFileList::mimeData(const QList<QListWidgetItem*>& items) const
{
    QList<QUrl> urls;
    for (const QListWidgetItem* item : items) urls << QUrl::fromLocalFile(QDir(folder_).filePath(item->text()));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void frmOEFileList::startDrag(Qt::DropActions)
{
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    drag->setPixmap(items.first()->icon().pixmap(32, 32));
    emit DragStarting();
    // An empty runDrag counts as a drag given up, so DragEnded still follows and a listener that
    // hid its window can show it again.
    const Qt::DropAction action = runDrag ? runDrag(*drag) : Qt::IgnoreAction;
    // Deferred deletion leaves the drag object alive until control is back in the event loop.
    drag->deleteLater();
    emit DragEnded(action);
}
