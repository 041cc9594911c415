#pragma once

#include <QListWidget>
#include <functional>

class QDrag;

// The object explorer's file list: the files of one folder, of which the
// selected one can be dragged out as a file link (onto an entry, which
// embeds it).
class frmOEFileList : public QListWidget {
    Q_OBJECT
public:
    explicit frmOEFileList(QWidget* parent = nullptr);

    // The folder whose files the list shows; each item's text is a file name.
    void SetFolder(const QString& folder) { folder_ = folder; }
    QString Folder() const { return folder_; }

    // Runs a drag that has been started and tells how it ended; the
    // desktop's own drag by default.
    std::function<Qt::DropAction(QDrag&)> runDrag;

signals:
    // A drag of a file out of the list begins.
    void DragStarting();
    // The drag ended: dropped somewhere (any action but IgnoreAction) or
    // given up.
    void DragEnded(Qt::DropAction action);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString folder_;
};
