#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

// The program in the foreground: the file name of the active window's process image.
class ForegroundApp
{
public:
    // The desktop's (X11) unless a test installed another.
    static ForegroundApp *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(ForegroundApp *app);

    virtual ~ForegroundApp() = default;
    // File name with extension, empty when it cannot be read (no desktop, another user's process).
    virtual QString fileName() = 0;
    // The title of the window in front as last looked up by fileName(), empty when there is
    // none; names the window whose program could not be found.
    virtual QString windowTitle() { return QString(); }
    // Calls onChange on this (the GUI) thread whenever the foreground program may have
    // changed, for as long as context lives; a later watch replaces it. False when changes
    // cannot be followed, and the caller has to look by itself from time to time.
    virtual bool watch(QObject *context, std::function<void()> onChange)
    {
        (void)context;
        (void)onChange;
        return false;
    }
};

// A foreground program that tests set by hand.
class FixedForegroundApp : public ForegroundApp
{
public:
    void setFileName(const QString &name) { current = name; }
    void setWindowTitle(const QString &title) { currentTitle = title; }
    QString fileName() override { return current; }
    QString windowTitle() override { return currentTitle; }

private:
    QString current;
    QString currentTitle;
};

// _NET_ACTIVE_WINDOW -> _NET_WM_PID -> /proc/PID/exe, looked up again only when the root
// window reports a new active window (or the active window a new process id); in between the
// answer is the one found last. A window without a readable _NET_WM_PID (many programs never
// set it) is asked of the X server: its resource extension knows the process of every local
// client. watch() follows those PropertyNotify events as they arrive on
// the connection, so nothing has to ask in between. Used from one thread.
class X11ForegroundApp : public ForegroundApp
{
public:
    // An empty name takes $DISPLAY.
    explicit X11ForegroundApp(const QByteArray &displayName = QByteArray());
    ~X11ForegroundApp() override;
    QString fileName() override;
    QString windowTitle() override;
    bool watch(QObject *context, std::function<void()> onChange) override;
    // Look-ups of the active window's program so far.
    int lookUps() const { return lookUpCount; }

private:
    bool connect();
    bool changedSinceLastLook();
    void lookUp();
    void eventsArrived();
    long clientProcess(unsigned long window);
    QString title(unsigned long window);

    struct _XDisplay *display = nullptr;
    QByteArray name;
    bool tried = false;
    bool stale = true;
    unsigned long activeAtom = 0;
    unsigned long pidAtom = 0;
    unsigned long nameAtom = 0;
    unsigned long utf8Atom = 0;
    bool hasClientIds = false;
    unsigned long activeWindow = 0;
    QString cached;
    QString cachedTitle;
    int lookUpCount = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> changed;
};
