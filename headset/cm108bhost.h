#pragma once

#include <QString>

class MessageEndpoint;

// What the CM108B object needs of the settings window for the driver download and installer
// and the breathing light.
class Cm108bHost
{
public:
    virtual ~Cm108bHost() = default;
    // The program folder, without a trailing "/".
    virtual QString kelmPath() = 0;
    // The online version of a download, once; empty while it is not known.
    virtual QString takeFirmwareVersion(int deviceType) = 0;
    // Why no version will come from takeFirmwareVersion (the list failed or names nothing for
    // the device); empty while one may.
    virtual QString firmwareCheckEnd(int) { return QString(); }
    virtual void downloadFirmware(int deviceType) = 0;
    virtual void closeDevice(int did) = 0;
    // A message box: the text and up to three button captions; the index of the button chosen.
    virtual int showMsg(int type, const QString &text, const QString &button0, const QString &button1,
                        const QString &button2) = 0;
    virtual void restartComputer() = 0;
    // The window the headset library posts its notices to.
    virtual MessageEndpoint *messageWindow() = 0;
    // A driver-store folder the settings name in place of the system's; empty for none.
    virtual QString driverStoreFolder() { return QString(); }
};
