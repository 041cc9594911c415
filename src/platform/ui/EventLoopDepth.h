#pragma once

namespace ui {

// Whether control is inside an event loop run within another one (a modal
// window, a message box, a menu's own loop): code that lets go of what such
// a loop's caller still uses waits until control is back in the outermost
// loop.
bool InNestedEventLoop();

} // namespace ui
