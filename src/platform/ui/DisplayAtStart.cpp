#include "platform/ui/DisplayAtStart.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace ui {

namespace {

// The value of the toolkit's command-line option `option` ("-platform"),
// else nullptr.
const char* optionValue(int argc, char** argv, const char* option)
{
    const std::string dashes = std::string("-") + option;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0 || dashes == argv[i]) return argv[i + 1];
    return nullptr;
}

const char* nonEmpty(const char* text) { return text && *text ? text : nullptr; }

// Whether the toolkit will draw on X: the platform named on the command line
// or in QT_QPA_PLATFORM (the first of a list is tried first), else X unless
// the session is Wayland's.
bool usesX(int argc, char** argv)
{
    const char* named = nonEmpty(optionValue(argc, argv, "-platform"));
    if (!named) named = nonEmpty(std::getenv("QT_QPA_PLATFORM"));
    if (!named) return !nonEmpty(std::getenv("WAYLAND_DISPLAY"));
    return std::strncmp(named, "xcb", 3) == 0 && (named[3] == '\0' || named[3] == ':' || named[3] == ';');
}

} // namespace

std::string DisplayFailure(int argc, char** argv)
{
    if (!usesX(argc, argv)) return {};
    const char* name = nonEmpty(optionValue(argc, argv, "-display"));
    if (!name) name = nonEmpty(std::getenv("DISPLAY"));
    if (!name) return "cannot open a display: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (!failed) return {};
    return std::string("cannot open the display \"") + name + "\"";
}

} // namespace ui
