#include "platform/foreground/foregroundapp.h"

#include "platform/x11/x11display.h"

#include <QFileInfo>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

ForegroundApp *installed = nullptr;

// One value of a 32-bit window property, or 0.
unsigned long cardinalProperty(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    X11::ErrorTrap trap(display);
    const int status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &actualFormat,
                                          &items, &remaining, &data);
    unsigned long value = 0;
    if (trap.ok() && status == Success && data && actualType == type && actualFormat == 32 && items == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}

} // namespace

ForegroundApp *ForegroundApp::instance()
{
    if (installed)
        return installed;
    static X11ForegroundApp desktop;
    return &desktop;
}

void ForegroundApp::setInstance(ForegroundApp *app)
{
    installed = app;
}

X11ForegroundApp::X11ForegroundApp() = default;

X11ForegroundApp::~X11ForegroundApp()
{
    if (display)
        XCloseDisplay(display);
}

QString X11ForegroundApp::fileName()
{
    if (!tried) {
        tried = true;
        display = X11::openDisplay();
    }
    if (!display)
        return QString();
    const Window root = DefaultRootWindow(display);
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Window active = Window(cardinalProperty(display, root, activeAtom, XA_WINDOW));
    if (active == None)
        return QString();
    const unsigned long pid = cardinalProperty(display, active, pidAtom, XA_CARDINAL);
    if (pid == 0)
        return QString();
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}
