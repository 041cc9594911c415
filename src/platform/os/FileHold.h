#pragma once

#include <QString>

namespace os {

// An exclusive hold on a file that the operating system keeps for this
// process: taken at once or not at all (unless waited for), given back when
// the object goes, and by the system when the process ends however it ends,
// so that a copy that was killed never keeps it. The file is created when
// missing (readable and writable by its owner only) and is left in place:
// its presence means nothing, only the hold does. Its holder may remove it
// while it holds it: a hold is only ever taken on the file that has the
// name, never on one whose name went meanwhile, so two holders never hold
// the file of one name at once. Programs this one starts do not inherit the
// hold.
class FileHold {
public:
    enum class State {
        Held,           // this object holds the file
        HeldElsewhere,  // another process (or another hold of this one) holds it
        Unavailable     // the file cannot be held here (see Failure)
    };

    explicit FileHold(const QString& path);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    // When another holds the file: waits until it is given back (however
    // long that is; a signal does not end the wait) and holds it then. The
    // state is Held after it, or Unavailable with the failure. Another hold
    // of this process is waited for as any other's.
    void waitUntilHeld();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const QString& path() const { return path_; }
    // Why the file cannot be held: the file could not be opened or created,
    // or its file system keeps no locks. Empty otherwise.
    const QString& failure() const { return failure_; }

private:
    // Opens the file and takes the hold, waiting for it or not.
    void take(bool wait);

    QString path_;
    State state_ = State::Unavailable;
    QString failure_;
    int fd_ = -1;
};

} // namespace os
