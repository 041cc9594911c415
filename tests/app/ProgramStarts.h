#pragma once

// The programs started as a user starts them, from a terminal, and what a
// test can see of them from outside: their exit, their connection to a
// display, their windows on it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <unistd.h>
#include <xcb/xcb.h>

struct Program {
    const char* name;
    const char* path;
};

inline void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

inline const Program kPrograms[] = {
    {"quilry", QUILLORY_QUILRY},
#ifdef QUILLORY_PLUMEIMPORT
    {"plumeimport", QUILLORY_PLUMEIMPORT},
#endif
};

// A display number with no server: neither its socket nor its lock is there.
inline QString displayWithNoServer()
{
    for (int n = 700;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

// Whether the process has a socket open: its connection to the display.
inline bool hasSocket(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            return true;
    }
    return false;
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    // Started as from a terminal: the toolkit picks its window system
    // itself; `display` unset when empty; `more` added to the environment.
    void start(QProcess& program, const char* path, const QString& display,
               const std::map<QString, QString>& more = {}, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        for (const auto& [name, value] : more) environment.insert(name, value);
        environment.insert(QStringLiteral("QUILLORY_HOME"), folder());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp_.path());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(temp_.path());
        program.start(QString::fromLatin1(path), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // The program folder it lays out (or, where it cannot start, must not).
    QString folder() const { return temp_.path() + QStringLiteral("/diary"); }

    QTemporaryDir temp_;
};

// A client of the test's own on a display, to look at the windows there.
// Connecting to a display whose only client is about to leave makes the
// server reset under the next one: connect once another client holds it.
class DisplayLook {
public:
    explicit DisplayLook(const QString& display)
        : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(connection_.get())) return;
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection_.get(), 0, 11, "_NET_WM_PID");
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_.get(), cookie, nullptr)) {
            pidAtom_ = reply->atom;
            std::free(reply);
        }
    }

    bool Connected() const { return !xcb_connection_has_error(connection_.get()); }

    // Whether a window of the process `pid` shows: a top-level window that
    // is mapped and names the process as its own.
    bool WindowShown(qint64 pid) const
    {
        xcb_connection_t* c = connection_.get();
        if (!Connected() || pidAtom_ == XCB_ATOM_NONE) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (!tree) return false;
        bool shown = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i)
            shown = mapped(children[i]) && pidOf(children[i]) == pid;
        std::free(tree);
        return shown;
    }

private:
    bool mapped(xcb_window_t window) const
    {
        xcb_connection_t* c = connection_.get();
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }
    qint64 pidOf(xcb_window_t window) const
    {
        xcb_connection_t* c = connection_.get();
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (property && xcb_get_property_value_length(property) == 4)
            pid = *static_cast<const quint32*>(xcb_get_property_value(property));
        std::free(property);
        return pid;
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};
