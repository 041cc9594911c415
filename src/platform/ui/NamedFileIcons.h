#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace ui {

// Icons and type names for a file dialog's list, told from the files' names
// alone. Told from their contents, every file listed would be opened, read
// and closed in this process, and closing any descriptor of a file drops
// every lock the process holds on it: a database open in the folder shown
// would lose its locks, and another process could take itself for the
// database's last user.
class NamedFileIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType typeOf(const QFileInfo& info) const;

    QMimeDatabase types_;
};

} // namespace ui
