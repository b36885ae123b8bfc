#pragma once

// Xlib helpers shared by the X11 parts of the platform layer. Xlib's types stay out of this
// header's users: they include <X11/Xlib.h> themselves.

#include <QByteArray>

typedef struct _XDisplay Display;

namespace X11 {

// A new connection to the desktop's X server, or null without one (no DISPLAY, Wayland
// without X). The caller closes it with XCloseDisplay. Installs the error handler first.
Display *openDisplay();
// The same for a named display (":N").
Display *openDisplay(const QByteArray &name);

// Errors of requests made between construction and ok() are caught on this thread instead of
// ending the program (Xlib's default).
class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display);
    // Waits for the server's answers; true when none of them was an error.
    bool ok();
    // The last error code seen, 0 for none.
    int errorCode() const { return code; }

private:
    Display *display;
    int code = 0;
};

} // namespace X11
