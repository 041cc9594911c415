#pragma once

namespace ui {

// Whether control is inside an event loop run within another one (a modal
// window, a message box, a menu's own loop), inside a yield (DoEvents) that
// a running handler called, or inside a window's show that has not returned
// (the toolkit runs pending events while it shows a window before the
// program's loop runs): code that lets go of what such a caller still uses
// waits until control is back in the outermost loop.
bool InNestedEventLoop();

// Whether control is inside a yield (DoEvents and its kin) that a running
// handler called: that handler is still at work below.
bool InYield();

// Marks the events run while it lives as run from inside a handler that is
// still on the stack (DoEvents and its kin).
class YieldScope {
public:
    YieldScope();
    ~YieldScope();
    YieldScope(const YieldScope&) = delete;
    YieldScope& operator=(const YieldScope&) = delete;
};

// Marks the events run while it lives as run from inside a window's show
// (Form::Show, with the window's load and its modal loop): the window and
// whoever showed it are still on the stack.
class ShowScope {
public:
    ShowScope();
    ~ShowScope();
    ShowScope(const ShowScope&) = delete;
    ShowScope& operator=(const ShowScope&) = delete;
};

} // namespace ui
