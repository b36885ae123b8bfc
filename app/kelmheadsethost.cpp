#include "app/kelmheadsethost.h"

#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"

#include <QSettings>

QString KelmHeadsetHost::kelmPath()
{
    return settingsWindow->getKelmPath();
}

QString KelmHeadsetHost::takeFirmwareVersion(int deviceType)
{
    return settingsWindow->takeFirmwareVersion(deviceType);
}

QString KelmHeadsetHost::firmwareCheckEnd(int deviceType)
{
    return settingsWindow->firmwareCheckEnd(deviceType);
}

void KelmHeadsetHost::downloadFirmware(int deviceType)
{
    settingsWindow->downloadFirmware(deviceType);
}

void KelmHeadsetHost::closeDevice(int did)
{
    settingsWindow->closeDevice(did);
}

int KelmHeadsetHost::showMsg(int type, const QString &text, const QString &button0, const QString &button1,
                             const QString &button2)
{
    return settingsWindow->msgBox()->showMsg(type, text, button0, button1, button2, 0);
}

void KelmHeadsetHost::restartComputer()
{
    mainWindow->restartComputer();
}

MessageEndpoint *KelmHeadsetHost::messageWindow()
{
    return mainWindow->messageEndpoint();
}

QString KelmHeadsetHost::driverStoreFolder()
{
    return mainWindow && mainWindow->settings
               ? mainWindow->settings->value(QStringLiteral("Paths/driverStore")).toString()
               : QString();
}
