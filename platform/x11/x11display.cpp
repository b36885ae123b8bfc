#include "platform/x11/x11display.h"

#include <QLoggingCategory>

#include <X11/Xlib.h>

#include <mutex>

Q_LOGGING_CATEGORY(lcX11, "kelm.x11")

namespace {

thread_local int lastErrorCode = 0;

int recordError(Display *, XErrorEvent *event)
{
    lastErrorCode = event->error_code;
    qCDebug(lcX11) << "X error" << int(event->error_code) << "of request" << int(event->request_code);
    return 0;
}

} // namespace

Display *X11::openDisplay()
{
    return openDisplay(QByteArray());
}

Display *X11::openDisplay(const QByteArray &name)
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(recordError);
    });
    return XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}

X11::ErrorTrap::ErrorTrap(Display *d) : display(d)
{
    XSync(display, False);
    lastErrorCode = 0;
}

bool X11::ErrorTrap::ok()
{
    XSync(display, False);
    code = lastErrorCode;
    lastErrorCode = 0;
    return code == 0;
}
