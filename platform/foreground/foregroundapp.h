#pragma once

#include <QByteArray>
#include <QString>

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
};

// A foreground program that tests set by hand.
class FixedForegroundApp : public ForegroundApp
{
public:
    void setFileName(const QString &name) { current = name; }
    QString fileName() override { return current; }

private:
    QString current;
};

// _NET_ACTIVE_WINDOW -> _NET_WM_PID -> /proc/PID/exe, looked up again only when the root
// window reports a new active window (or the active window a new process id); in between the
// answer is the one found last. Used from one thread.
class X11ForegroundApp : public ForegroundApp
{
public:
    // An empty name takes $DISPLAY.
    explicit X11ForegroundApp(const QByteArray &displayName = QByteArray());
    ~X11ForegroundApp() override;
    QString fileName() override;
    // Look-ups of the active window's program so far.
    int lookUps() const { return lookUpCount; }

private:
    bool changedSinceLastLook();
    void lookUp();

    struct _XDisplay *display = nullptr;
    QByteArray name;
    bool tried = false;
    bool stale = true;
    unsigned long activeAtom = 0;
    unsigned long pidAtom = 0;
    unsigned long activeWindow = 0;
    QString cached;
    int lookUpCount = 0;
};
