#pragma once

#include <QtGlobal>
#include <string>

namespace ui {

// The toolkit aborts the process, with a core dump and several lines, when
// it cannot open the display it is to draw on, however that display was
// named (-display, DISPLAY, -platform, QT_QPA_PLATFORM in any case, a
// list of platforms, a Wayland session it falls back from, a screen the
// server does not have), and when it has no platform plugin of the name it
// was given. It tells that failure through its message handler first.
// While one of these lives, around the making of the application object,
// that report becomes one line on standard error, and the process ends with
// status 1; nothing else is written then. The line names the display that
// could not be opened ("quilry: cannot open the display \":1\""), or, when
// the display is not what failed, gives the toolkit's own reason
// ("quilry: cannot start: the platform plugin \"x\" could not be found
// (available: …)"). A plugin that starts with no screen at all (linuxfb
// without a framebuffer), which would abort at the first window, is told
// the same way when this ends. The toolkit's other messages
// of that time are held back and passed on, in order, once it holds its
// display. The program opens no connection of its own: an X server whose
// last client leaves resets, and a connection made meanwhile finds none.
class DisplayAtStart {
public:
    // `program` leads the line; `argc` and `argv` are main()'s.
    DisplayAtStart(const char* program, int argc, char** argv);
    ~DisplayAtStart();
    DisplayAtStart(const DisplayAtStart&) = delete;
    DisplayAtStart& operator=(const DisplayAtStart&) = delete;

    // The line for a display that could not be opened, without the
    // program's name: the display named on the command line, else in
    // DISPLAY.
    static std::string FailureLine(int argc, char** argv);

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace ui
