#pragma once

// What any other program on the X display may do to this program's windows,
// knowing their ids: another client on a connection of its own, and the
// user's input as the display's test extension gives it (xdotool), which
// goes where the display's focus and pointer are.
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <xcb/res.h>
#include <xcb/xcb.h>

// Waits (processing events) until `done` holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(50);
    }
    return true;
}

class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (Connected()) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    // XMapRaised: maps the window over the others.
    void MapRaised(WId window)
    {
        const auto id = static_cast<xcb_window_t>(window);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_map_window(connection_, id);
        xcb_flush(connection_);
    }

    // Asks the window manager to activate the window, as `wmctrl -a` does,
    // and gives it the keyboard focus itself.
    void Activate(WId window)
    {
        toRoot(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0, 0, 0});
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window),
                            XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    // Asks the window manager to minimize the window, as its own button
    // does: the ICCCM WM_CHANGE_STATE message with IconicState.
    void Minimize(WId window)
    {
        toRoot(window, "WM_CHANGE_STATE", {3, 0, 0, 0, 0});
        xcb_flush(connection_);
    }

    // Asks the window manager to close the window, as its title bar's close
    // box does: it sends the window the ICCCM WM_DELETE_WINDOW message.
    void Close(WId window)
    {
        toRoot(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
        xcb_flush(connection_);
    }

    // The window the window's WM_TRANSIENT_FOR names as its owner; 0 when
    // it names none.
    WId TransientFor(WId window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), XCB_ATOM_WM_TRANSIENT_FOR,
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        WId owner = 0;
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return owner;
    }

    // Whether the window is there and mapped with all its ancestors.
    bool Viewable(WId window)
    {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window)), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    // Whether the display's server has the extension of that name.
    bool HasExtension(const char* name)
    {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection_, xcb_query_extension(connection_, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        return present;
    }

    // The windows of the process `pid` that the window manager manages and
    // that show, as it lists them.
    std::vector<uint32_t> WindowsShownBy(qint64 pid)
    {
        std::vector<uint32_t> windows;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        for (const uint32_t window : property(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096)) {
            const std::vector<uint32_t> owner = property(window, pidAtom, XCB_ATOM_CARDINAL, 1);
            if (!owner.empty() && owner.front() == pid && Viewable(window)) windows.push_back(window);
        }
        return windows;
    }

    // The client of the display that made `window` (a connection of its
    // own): the start of the range of ids the server gave it; 0 when none
    // has it.
    uint32_t ClientOf(WId window)
    {
        xcb_res_query_clients_reply_t* clients =
            xcb_res_query_clients_reply(connection_, xcb_res_query_clients(connection_), nullptr);
        if (!clients) return 0;
        const auto id = static_cast<uint32_t>(window);
        uint32_t base = 0;
        for (auto it = xcb_res_query_clients_clients_iterator(clients); it.rem; xcb_res_client_next(&it))
            if ((id & ~it.data->resource_mask) == it.data->resource_base) base = it.data->resource_base;
        std::free(clients);
        return base;
    }

    // The window's title, as the window manager shows it.
    std::string Title(WId window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), atom("_NET_WM_NAME"),
                             atom("UTF8_STRING"), 0, 1024),
            nullptr);
        std::string title;
        if (reply)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    // The pixmaps of the client that made `window`, as the display's
    // resource extension lists that client's resources: the client whose
    // range of ids holds the window's.
    std::vector<uint32_t> PixmapsOfClientOf(WId window)
    {
        std::vector<uint32_t> pixmaps;
        const uint32_t base = ClientOf(window);
        if (!base) return pixmaps;
        const xcb_atom_t pixmapType = atom("PIXMAP");
        const xcb_res_resource_id_spec_t everything{0, 0};
        xcb_res_query_resource_bytes_reply_t* resources = xcb_res_query_resource_bytes_reply(
            connection_, xcb_res_query_resource_bytes(connection_, base, 1, &everything), nullptr);
        if (!resources) return pixmaps;
        for (auto it = xcb_res_query_resource_bytes_sizes_iterator(resources); it.rem;
             xcb_res_resource_size_value_next(&it)) {
            // The resource's id and type, then what it takes.
            const auto& [resource, bytes, references, uses] = it.data->size;
            if (resource.type == pixmapType) pixmaps.push_back(resource.resource);
        }
        std::free(resources);
        return pixmaps;
    }

    // What a window or a pixmap holds, as GetImage gives it; a null image
    // when it is gone, or its depth is not a true colour one.
    QImage Picture(uint32_t drawable)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, drawable), nullptr);
        if (!geometry) return {};
        const int width = geometry->width;
        const int height = geometry->height;
        const bool trueColour = geometry->depth == 24 || geometry->depth == 32;
        std::free(geometry);
        if (!trueColour || width == 0 || height == 0) return {};
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u),
            nullptr);
        if (!image) return {};
        QImage picture;
        // Four bytes a pixel, the rows padded to 32 bits.
        if (xcb_get_image_data_length(image) >= width * height * 4)
            picture = QImage(xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32).copy();
        std::free(image);
        return picture;
    }

private:
    // A property of 32-bit values of `window`, up to `most` of them.
    std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t most)
    {
        std::vector<uint32_t> values;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, most), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    void toRoot(WId window, const char* type, const std::array<uint32_t, 5>& data)
    {
        const xcb_atom_t kind = atom(type);
        if (kind == XCB_ATOM_NONE) return;
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = kind;
        for (size_t i = 0; i < data.size(); ++i) message.data.data32[i] = data[i];
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

// The user's keys and clicks, through the display's test extension.
namespace userinput {

inline bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Clicks the left button at a point of the screen.
inline bool clickAt(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Presses keys one after another ("ctrl+a", "alt+f", "Escape").
inline bool press(const QStringList& keys) { return xdotool(QStringList{QStringLiteral("key")} + keys); }

// Types a text.
inline bool type(const QString& text) { return xdotool({QStringLiteral("type"), text}); }

} // namespace userinput
