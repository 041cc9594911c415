#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// How one running copy of the program asks another to bring its window to
// the front: the copy that holds a file (FileHold) listens under a short
// name made from the file's path, and a copy that finds the file held calls
// that name.
namespace os {

class FrontRequests {
public:
    // Listens for requests about `heldPath` while this object lives; the
    // caller holds that file, so a listener left behind by a copy that was
    // killed is taken over. `onRequest` runs from the event loop once the
    // asking copy has had its answer, so that it may show windows and
    // wait for the user.
    FrontRequests(const QString& heldPath, std::function<void()> onRequest);
    ~FrontRequests();
    FrontRequests(const FrontRequests&) = delete;
    FrontRequests& operator=(const FrontRequests&) = delete;

    bool listening() const;

private:
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onRequest_;
};

// Asks the copy that holds `heldPath` to come to the front. True when it
// answered; false when nobody listens (or nobody answers within a few
// seconds). Never call it for a file this process holds: the answer would
// have to come from this very thread.
bool askHolderToComeToFront(const QString& heldPath);

// Where the holder of `heldPath` listens: a socket in the user's runtime
// folder whose name is short, made of letters and digits, and the same for
// every spelling of the path.
QString frontRequestName(const QString& heldPath);

} // namespace os
