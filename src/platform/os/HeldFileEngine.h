#pragma once

#include "platform/os/HeldFolderEngine.h"

namespace os {

// The toolkit's file engine for a held file (os::HeldFiles): it answers
// what the file is like (there, its kind, size, times and mode; neither
// readable nor writable here), and changes nothing of it: opening,
// removing, renaming, copying, cutting, replacing, a new mode and new times
// are refused, with an error that says why. Nothing is made at its name
// either, by a folder or a link (os::HeldFolderEngine).
class HeldFileEngine : public HeldFolderEngine {
public:
    explicit HeldFileEngine(const QString& file);

    bool open(QIODevice::OpenMode openMode, std::optional<QFile::Permissions> permissions) override;
    bool remove() override;
    bool copy(const QString& newName) override;
    bool rename(const QString& newName) override;
    bool renameOverwrite(const QString& newName) override;
    bool setSize(qint64 size) override;
    bool setPermissions(uint perms) override;
    bool setFileTime(const QDateTime& newDate, FileTime time) override;
    FileFlags fileFlags(FileFlags type) const override;

private:
    bool refuse(const QString& use);
};

} // namespace os
