#include "devices/drask/draskplugin.h"

#include "framework/deviceshell.h"

void DraskPlugInNotices::tell(int type, const QString &text)
{
    if (isAttached)
        DeviceShell::instance()->showMessage(type, text);
    else
        held.append({type, text});
}

void DraskPlugInNotices::attach()
{
    isAttached = true;
    const QList<std::pair<int, QString>> notices = std::exchange(held, {});
    for (const auto &[type, text] : notices)
        DeviceShell::instance()->showMessage(type, text);
}
