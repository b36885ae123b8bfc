#pragma once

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

// _NET_ACTIVE_WINDOW -> _NET_WM_PID -> /proc/PID/exe.
class X11ForegroundApp : public ForegroundApp
{
public:
    X11ForegroundApp();
    ~X11ForegroundApp() override;
    QString fileName() override;

private:
    struct _XDisplay *display = nullptr;
    bool tried = false;
};
