#pragma once

#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbcommands.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>
#include <memory>

// Records what the mouse's code asks of the main window: notices, pointer settings, messages.
class KorvoShell : public DeviceShell
{
public:
    KorvoShell() { DeviceShell::install(this); }
    ~KorvoShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    void notifyDpiChange(int dpi, int level) override { calls << QStringLiteral("dpi %1 %2").arg(dpi).arg(level); }
    void notifyVolumeChange(bool up) override { calls << QStringLiteral("volume %1").arg(up ? "up" : "down"); }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    void openUrl(const QString &url) override { calls << QStringLiteral("open %1").arg(url); }
    void restartComputer() override { calls << QStringLiteral("restart"); }
    void launchMediaPlayer() override { calls << QStringLiteral("media player"); }
    void launchSkype() override { calls << QStringLiteral("skype"); }
    void toggleSettingsWindow() override { calls << QStringLiteral("toggle"); }
    void closeDevice(int id) override { calls << QStringLiteral("close %1").arg(id); }
    void setMouseSpeed(int v) override { calls << QStringLiteral("speed %1").arg(v); }
    void setPointerPrecision(bool on) override { calls << QStringLiteral("precision %1").arg(on); }
    void setDoubleClickSpeed(int v) override { calls << QStringLiteral("double-click %1").arg(v); }
    void setWheelScrollLines(int v) override { calls << QStringLiteral("scroll %1").arg(v); }
    void registerGlobalShortcuts() override {}

    // What the window asks: answers from the test, one message answer each while any are left.
    bool isBoxShown() override { return boxShown; }
    QString takeFirmwareVersion(int deviceType) override
    {
        calls << QStringLiteral("take firmware %1").arg(deviceType);
        return std::exchange(onlineFirmware, QString());
    }
    void downloadFirmware(int deviceType) override { calls << QStringLiteral("download %1").arg(deviceType); }
    int takeQrsUpdate(int deviceType) override
    {
        calls << QStringLiteral("take pack %1").arg(deviceType);
        return std::exchange(onlinePack, 0);
    }
    void downloadQrs(int deviceType) override { calls << QStringLiteral("download pack %1").arg(deviceType); }
    void clearGlobalShortcuts() override { calls << QStringLiteral("shortcuts off"); }

    QStringList calls;
    QStringList messages;
    int answer = 0;
    QList<int> answers;
    bool boxShown = false;
    QString onlineFirmware;
    int onlinePack = 0;
};

// A program folder, the simulated bus and one simulated Korvo R7 RGB with its device object.
struct KorvoRig
{
    explicit KorvoRig(const std::function<void(SimKorvoRGB &)> &prepare = {})
        : sim(std::make_unique<SimKorvoRGB>())
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<KorvoRGB>(0xB50A);
    }
    // Whatever the test checked, the mouse must have accepted every report.
    ~KorvoRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        const QStringList errors = sim->protocolErrors();
        QCOMPARE(errors.mid(errorsSeen), QStringList());
    }

    KorvoRGBProfile *profile(int n) const { return device->profiles().at(n); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/Korvo R7 RGB/Korvo R7 RGB.ini")); }

    // The first errors a test looked at itself; the rest fail it.
    int errorsSeen = 0;
    TempProgramFolder folder;
    KorvoShell shell;
    SimBusScope scope;
    std::unique_ptr<SimKorvoRGB> sim;
    std::unique_ptr<KorvoRGB> device;
};

inline QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}
