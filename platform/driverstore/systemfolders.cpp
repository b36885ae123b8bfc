#include "platform/driverstore/systemfolders.h"

namespace {
SystemFolders *installedFolders = nullptr;
} // namespace

SystemFolders *SystemFolders::instance()
{
    if (installedFolders)
        return installedFolders;
    static NoSystemFolders system;
    return &system;
}

void SystemFolders::setInstance(SystemFolders *folders)
{
    installedFolders = folders;
}
