#pragma once

#include <QString>

#include <optional>

// Where the system keeps its own files, the driver store among them, and what it says of the
// drivers bound to USB interfaces.
class SystemFolders
{
public:
    // The system's unless a test installed another.
    static SystemFolders *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(SystemFolders *folders);

    virtual ~SystemFolders() = default;
    // The system directory, whose "DriverStore/FileRepository" holds the installed driver
    // packages; nothing where the system has none.
    virtual std::optional<QString> systemDirectory() = 0;
    // The root of the kernel's device tree ("/sys").
    virtual QString sysfsRoot() { return QStringLiteral("/sys"); }

    // True when the kernel's USB-audio driver is bound to an audio interface of the USB device
    // with these ids, as the device tree under sysfsRoot() shows it.
    bool isUsbAudioDriven(quint16 vendorId, quint16 productId);
};

// Linux keeps no driver packages of that kind: there is no such directory.
class NoSystemFolders : public SystemFolders
{
public:
    std::optional<QString> systemDirectory() override { return std::nullopt; }
};

// A directory a test chose, and a device tree of its own.
class FixedSystemFolders : public SystemFolders
{
public:
    explicit FixedSystemFolders(QString directory, QString sysfs = QStringLiteral("/nonexistent-sysfs"))
        : directory(std::move(directory)), sysfs(std::move(sysfs))
    {
    }
    std::optional<QString> systemDirectory() override
    {
        return directory.isEmpty() ? std::nullopt : std::optional<QString>(directory);
    }
    QString sysfsRoot() override { return sysfs; }

private:
    QString directory;
    QString sysfs;
};
