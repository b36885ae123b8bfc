#pragma once

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>
#include <memory>

// The test rig of the keyboards of the Quaril RGB design (the Quaril RGB, the Quaril R7 RGB and
// its KAV 2 edition): a main window that records what the keyboard's code asks of it, and a
// program folder with the simulated bus, one simulated keyboard and its device object.

// Records what the keyboard's code asks of the main window and answers its questions.
class QuarilShell : public DeviceShell
{
public:
    QuarilShell() { DeviceShell::install(this); }
    ~QuarilShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        if (onMessage)
            onMessage();
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    int showTitledMessage(const QString &title, int type, const QString &text, const QString &b0,
                          const QString &b1, const QString &b2, int gotoUrl) override
    {
        titles << title;
        return showMessage(type, text, b0, b1, b2, gotoUrl);
    }
    bool isBoxShown() override { return boxShown; }
    QString takeFirmwareVersion(int deviceType) override
    {
        calls << QStringLiteral("takeFirmwareVersion %1").arg(deviceType);
        return std::exchange(onlineFirmware, QString());
    }
    QString firmwareCheckEnd(int) override { return firmwareEnd; }
    void downloadFirmware(int deviceType) override { calls << QStringLiteral("download %1").arg(deviceType); }
    void closeDevice(int deviceId) override
    {
        calls << QStringLiteral("close %1").arg(deviceId);
        if (onClose)
            onClose();
    }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts on"); }
    void clearGlobalShortcuts() override { calls << QStringLiteral("shortcuts off"); }
    int windowsMajorVersion() override { return windowsMajor; }
    void openUrl(const QString &url) override { calls << QStringLiteral("url ") + url; }
    void restartComputer() override { calls << QStringLiteral("restart"); }
    void launchMediaPlayer() override { calls << QStringLiteral("media player"); }
    void launchSkype() override { calls << QStringLiteral("phone"); }
    void toggleSettingsWindow() override { calls << QStringLiteral("settings window"); }
    void playMusic(const QString &file) override { calls << QStringLiteral("play ") + file; }
    quintptr settingsWindowId() override { return windowId; }

    QStringList calls;
    QStringList messages;
    // The titles of questions asked with one.
    QStringList titles;
    int answer = 0;
    // Answers taken first, in order; then answer.
    QList<int> answers;
    quintptr windowId = 0;
    std::function<void()> onMessage;
    std::function<void()> onClose;
    QString onlineFirmware;
    // Why the settings window will give no firmware version ("" while one may come).
    QString firmwareEnd;
    bool boxShown = false;
    int windowsMajor = 10;
};

// A program folder, the simulated bus and one simulated keyboard (Sim) with its device object
// (Device); the keyboard is made ready by prepare before it is plugged, and the device object
// is made then unless construct is false (make() makes it later, or again as after a replug).
template <class Sim, class Device>
struct QuarilRGBDesignRig
{
    QuarilRGBDesignRig(quint16 productId, const std::function<void(Sim &)> &prepare, bool construct)
        : productId(productId), sim(std::make_unique<Sim>(productId))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        if (construct)
            make();
    }
    // Whatever the test checked, the keyboard must have accepted every report.
    ~QuarilRGBDesignRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        const QStringList errors = sim->protocolErrors();
        QCOMPARE(errors, QStringList());
    }
    void make() { device = std::make_unique<Device>(quint32(QuarilRGBVendorId) << 16 | productId); }

    QuarilRGBProfile *profile(int n) const { return device->profiles().at(n); }
    // A folder of the model below the program folder: "Macro/<model name>".
    QString modelFolder(const char *kind) const { return QLatin1String(kind) + QLatin1Char('/') + device->modelName(); }
    QString settingsFile() const
    {
        return folder.filePath(modelFolder("Settings") + QLatin1Char('/') + device->modelName() + QStringLiteral(".ini"));
    }

    quint16 productId;
    TempProgramFolder folder;
    QuarilShell shell;
    SimBusScope scope;
    std::unique_ptr<Sim> sim;
    std::unique_ptr<Device> device;
};

// Macro text files of n key presses (2 records of 2 bytes each per press, no waits).
inline QByteArray pressesMacro(int presses, const char *key = "a")
{
    QStringList lines;
    for (int i = 0; i < presses; ++i)
        lines << QStringLiteral("Send {%1 down}").arg(QLatin1String(key)) << QStringLiteral("Send {%1 up}").arg(QLatin1String(key));
    return Macro::encodeMacroText(lines);
}
