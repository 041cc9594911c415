#pragma once

#include <QtCore/private/qfsfileengine_p.h>

namespace os {

// The toolkit's file engine for a folder where a held name is
// (os::HeldFolders), and for each name in it: it answers and acts as the
// toolkit's own engine for the system's files does, but makes nothing at a
// held name (os::HeldFiles), there now or not: a folder made there (with the
// folders leading to it), a rename or a link onto one is refused, with an
// error that says why.
class HeldFolderEngine : public QFSFileEngine {
public:
    explicit HeldFolderEngine(const QString& file);

    bool mkdir(const QString& dirName, bool createParentDirectories,
               std::optional<QFile::Permissions> permissions) const override;
    bool rename(const QString& newName) override;
    bool renameOverwrite(const QString& newName) override;
    bool link(const QString& newName) override;

protected:
    // Sets the error "<path> is this program's own database, in use: it
    // cannot be <use>."; false.
    bool refuse(const QString& path, const QString& use);
};

} // namespace os
