#pragma once

#include <QString>

// What device objects ask of the main window: notices, system pointer settings and the profile
// hot keys. The main window installs itself; until then (and in tests that install nothing)
// every request goes to a default that does nothing, so device code never checks for null.
class DeviceShell
{
public:
    virtual ~DeviceShell() = default;

    // Profile notice and notice sound (soundIndex is the profile number).
    virtual void notifyProfileChange(const QString &profileText, int soundIndex);
    virtual void notifyDpiChange(int dpi, int level);

    // System pointer settings by step. Called on the GUI thread; the shell starts the change
    // without waiting for it.
    virtual void setMouseSpeed(int level);
    virtual void setPointerPrecision(bool enabled);
    virtual void setDoubleClickSpeed(int level);
    virtual void setWheelScrollLines(int level);

    // The sequence in QKeySequence::PortableText form as it would be registered as a global
    // shortcut, or "" when it cannot be registered. The default normalises the text without
    // registering anything.
    virtual QString registrableHotKey(const QString &keySequence);
    // Rebuilds the global shortcuts from every device's profile hot keys.
    virtual void registerGlobalShortcuts();
    // Removes every global shortcut, so that typing a hot key in a page switches nothing.
    virtual void clearGlobalShortcuts();

    // Never null.
    static DeviceShell *instance();
    // The caller keeps ownership; null goes back to the default.
    static void install(DeviceShell *shell);
};
