#include "platform/foreground/foregroundapp.h"

#include "platform/x11/x11display.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace {

ForegroundApp *installedForeground = nullptr;

// A window property as the server gave it; empty (no data) when it could not be read.
struct WindowProperty
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned char *data = nullptr;

    WindowProperty(Display *display, Window window, Atom property, long length, Atom requested)
    {
        unsigned long remaining = 0;
        X11::ErrorTrap trap(display);
        const int status = XGetWindowProperty(display, window, property, 0, length, False, requested, &type, &format,
                                              &items, &remaining, &data);
        if (!trap.ok() || status != Success) {
            if (data)
                XFree(data);
            data = nullptr;
        }
    }
    ~WindowProperty()
    {
        if (data)
            XFree(data);
    }
    WindowProperty(const WindowProperty &) = delete;
    WindowProperty &operator=(const WindowProperty &) = delete;
};

// One value of a 32-bit window property, or 0.
unsigned long cardinalProperty(Display *display, Window window, Atom property, Atom type)
{
    const WindowProperty p(display, window, property, 1, type);
    if (p.data && p.type == type && p.format == 32 && p.items == 1)
        return *reinterpret_cast<const unsigned long *>(p.data);
    return 0;
}

// A text property of a window, at most a line's worth; empty when unset.
QString textProperty(Display *display, Window window, Atom property, Atom utf8)
{
    const WindowProperty p(display, window, property, 256, AnyPropertyType);
    if (!p.data || p.format != 8)
        return QString();
    const QByteArray bytes(reinterpret_cast<const char *>(p.data), int(p.items));
    return p.type == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QString exeFileName(long pid)
{
    if (pid <= 0)
        return QString();
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

} // namespace

ForegroundApp *ForegroundApp::instance()
{
    if (installedForeground)
        return installedForeground;
    static X11ForegroundApp desktop;
    return &desktop;
}

void ForegroundApp::setInstance(ForegroundApp *app)
{
    installedForeground = app;
}

X11ForegroundApp::X11ForegroundApp(const QByteArray &displayName) : name(displayName) {}

X11ForegroundApp::~X11ForegroundApp()
{
    notifier.reset();
    if (display)
        XCloseDisplay(display);
}

bool X11ForegroundApp::connect()
{
    if (!tried) {
        tried = true;
        display = name.isEmpty() ? X11::openDisplay() : X11::openDisplay(name);
        if (display) {
            activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            pidAtom = XInternAtom(display, "_NET_WM_PID", False);
            nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
            utf8Atom = XInternAtom(display, "UTF8_STRING", False);
            // Client ids (and so process ids) came with version 1.2 of the extension.
            int eventBase = 0;
            int errorBase = 0;
            int major = 0;
            int minor = 0;
            hasClientIds = XResQueryExtension(display, &eventBase, &errorBase)
                && XResQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
            // The window manager announces every activation on the root window.
            XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
            XFlush(display);
        }
    }
    return display != nullptr;
}

QString X11ForegroundApp::fileName()
{
    if (!connect())
        return QString();
    if (changedSinceLastLook() || stale)
        lookUp();
    // The look-up's round trips may have read events into Xlib's queue, where the socket
    // no longer shows them.
    if (notifier && XEventsQueued(display, QueuedAlready) > 0)
        QMetaObject::invokeMethod(notifier.get(), [this] { eventsArrived(); }, Qt::QueuedConnection);
    return cached;
}

QString X11ForegroundApp::windowTitle()
{
    return cachedTitle;
}

bool X11ForegroundApp::watch(QObject *context, std::function<void()> onChange)
{
    if (!context || !connect())
        return false;
    changed = std::move(onChange);
    notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, context, [this] { eventsArrived(); });
    QObject::connect(context, &QObject::destroyed, notifier.get(), [this] {
        changed = nullptr;
        notifier->setEnabled(false);
    });
    return true;
}

// Something arrived on the connection: only a new active window, or a new process id of the
// active one, is worth a look-up.
void X11ForegroundApp::eventsArrived()
{
    if (changedSinceLastLook()) {
        stale = true;
        if (changed)
            changed();
    }
}

bool X11ForegroundApp::changedSinceLastLook()
{
    // Reads what has arrived without waiting for the server.
    bool changed = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != PropertyNotify)
            continue;
        const XPropertyEvent &property = event.xproperty;
        if ((property.window == DefaultRootWindow(display) && property.atom == activeAtom)
            || (property.window == activeWindow && property.atom == pidAtom))
            changed = true;
    }
    return changed;
}

void X11ForegroundApp::lookUp()
{
    ++lookUpCount;
    stale = false;
    cached.clear();
    cachedTitle.clear();
    const Window root = DefaultRootWindow(display);
    const Window active = Window(cardinalProperty(display, root, activeAtom, XA_WINDOW));
    if (active != activeWindow) {
        if (activeWindow != None) {
            X11::ErrorTrap trap(display);
            XSelectInput(display, activeWindow, NoEventMask);
            trap.ok();
        }
        activeWindow = active;
        if (active != None) {
            // A process id set after activation still counts; a window that is already gone
            // leaves nothing to watch.
            X11::ErrorTrap trap(display);
            XSelectInput(display, active, PropertyChangeMask);
            trap.ok();
        }
    }
    if (active == None)
        return;
    cachedTitle = title(active);
    cached = exeFileName(long(cardinalProperty(display, active, pidAtom, XA_CARDINAL)));
    if (cached.isEmpty())
        cached = exeFileName(clientProcess(active));
}

// The process of the client that made the window, as the server knows it; 0 for a client of
// another machine, or when the server cannot tell.
long X11ForegroundApp::clientProcess(unsigned long window)
{
    if (!hasClientIds)
        return 0;
    XResClientIdSpec spec;
    spec.client = window;
    spec.mask = XRES_CLIENT_ID_PID_MASK;
    long count = 0;
    XResClientIdValue *ids = nullptr;
    X11::ErrorTrap trap(display);
    const Status status = XResQueryClientIds(display, 1, &spec, &count, &ids);
    long pid = 0;
    if (trap.ok() && status == Success) {
        for (long i = 0; i < count && pid <= 0; ++i) {
            if (ids[i].spec.mask & XRES_CLIENT_ID_PID_MASK)
                pid = XResGetClientPid(&ids[i]);
        }
    }
    if (ids)
        XResClientIdsDestroy(count, ids);
    return pid > 0 ? pid : 0;
}

QString X11ForegroundApp::title(unsigned long window)
{
    const QString name = textProperty(display, window, nameAtom, utf8Atom);
    return name.isEmpty() ? textProperty(display, window, XA_WM_NAME, utf8Atom) : name;
}
