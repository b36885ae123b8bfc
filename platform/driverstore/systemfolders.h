#pragma once

#include <QString>

#include <optional>

// Where the system keeps its own files, the driver store among them.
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
};

// Linux keeps no driver packages of that kind: there is no such directory.
class NoSystemFolders : public SystemFolders
{
public:
    std::optional<QString> systemDirectory() override { return std::nullopt; }
};

// A directory a test chose.
class FixedSystemFolders : public SystemFolders
{
public:
    explicit FixedSystemFolders(QString directory) : directory(std::move(directory)) {}
    std::optional<QString> systemDirectory() override { return directory; }

private:
    QString directory;
};
