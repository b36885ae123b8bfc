#pragma once

#include "framework/deviceshell.h"

#include <memory>

class MsgBox;
class Widget;

// Hands the device objects' requests to the main window.
class WidgetDeviceShell : public DeviceShell
{
public:
    explicit WidgetDeviceShell(Widget *window);
    ~WidgetDeviceShell() override;

    void notifyProfileChange(const QString &profileText, int soundIndex) override;
    void notifyDpiChange(int dpi, int level) override;
    void notifyVolumeChange(bool up) override;
    int showMessage(int type, const QString &text, const QString &button0, const QString &button1,
                    const QString &button2, int gotoUrl) override;
    int showTitledMessage(const QString &title, int type, const QString &text, const QString &button0,
                          const QString &button1, const QString &button2, int gotoUrl) override;
    void ask(QObject *owner, const QString &title, int type, const QString &text, const QString &button0,
             const QString &button1, const QString &button2, Answer answered) override;
    bool isBoxShown() override;
    // The box the devices' questions show in; made at the first question.
    MsgBox *questionBox();
    QString takeFirmwareVersion(int deviceType) override;
    void downloadFirmware(int deviceType) override;
    quintptr settingsWindowId() override;
    void closeDevice(int deviceType) override;
    int takeQrsUpdate(int deviceType) override;
    void downloadQrs(int deviceType) override;
    QString firmwareCheckEnd(int deviceType) override;
    QString packCheckEnd(int deviceType) override;
    void askOnlineAgain() override;
    void openUrl(const QString &url) override;
    void restartComputer() override;
    void launchMediaPlayer() override;
    void launchSkype() override;
    void toggleSettingsWindow() override;
    void setMouseSpeed(int level) override;
    void setPointerPrecision(bool enabled) override;
    void setDoubleClickSpeed(int level) override;
    void setWheelScrollLines(int level) override;
    void registerGlobalShortcuts() override;
    void clearGlobalShortcuts() override;
    QString hotKeyNotice(const QString &keySequence) override;
    QString foregroundWithoutProgram() override;
    void playMusic(const QString &fileName) override;
    bool isMusicPlaying(const QString &fileName) override;
    uchar microphoneVolume() override;
    void setMicrophoneVolume(uchar percent) override;
    bool hasMicrophone() override;

private:
    Widget *widget;
    std::unique_ptr<MsgBox> deviceBox;
};
