#pragma once

#include "headset/cm108bhost.h"

class KELM;
class Widget;

// The settings window as the CM108B object sees it.
class KelmHeadsetHost : public Cm108bHost
{
public:
    KelmHeadsetHost(KELM *window, Widget *mainWindow) : settingsWindow(window), mainWindow(mainWindow) {}

    QString kelmPath() override;
    QString takeFirmwareVersion(int deviceType) override;
    QString firmwareCheckEnd(int deviceType) override;
    void downloadFirmware(int deviceType) override;
    void closeDevice(int did) override;
    int showMsg(int type, const QString &text, const QString &button0, const QString &button1,
                const QString &button2) override;
    void restartComputer() override;
    MessageEndpoint *messageWindow() override;
    // The setting "Paths/driverStore".
    QString driverStoreFolder() override;

private:
    KELM *settingsWindow;
    Widget *mainWindow;
};
