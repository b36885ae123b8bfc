#pragma once

#include "framework/deviceshell.h"
#include "sim/simbus.h"
#include "tests/kit/macrofiles.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/testkit.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// The test rig of the keyboards of the Tolm design (the Tolm, the Quaril Lite and its N5
// edition): a main window that records what the keyboard's code asks of it, and a program
// folder with the simulated bus, one simulated keyboard and its device object.

// Records what the keyboard's code asks of the main window: notices, messages, questions,
// firmware checks and hot keys.
class TolmDesignShell : public DeviceShell
{
public:
    TolmDesignShell() { DeviceShell::install(this); }
    ~TolmDesignShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    // Messages are answered in turn from answers, 0 once none are left.
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    QString takeFirmwareVersion(int deviceType) override
    {
        calls << QStringLiteral("takeFirmwareVersion %1").arg(deviceType);
        return newestFirmware;
    }
    QString firmwareCheckEnd(int) override { return firmwareListEnd; }
    void downloadFirmware(int deviceType) override { calls << QStringLiteral("download %1").arg(deviceType); }
    void registerGlobalShortcuts() override
    {
        if (logsShortcuts)
            calls << QStringLiteral("shortcuts");
    }
    void notifyVolumeChange(bool up) override { calls << QStringLiteral("volume %1").arg(up ? "up" : "down"); }
    void openUrl(const QString &url) override { calls << QStringLiteral("open ") + url; }
    void restartComputer() override { calls << QStringLiteral("restart"); }
    void launchMediaPlayer() override { calls << QStringLiteral("media player"); }
    void launchSkype() override { calls << QStringLiteral("phone"); }
    void toggleSettingsWindow() override { calls << QStringLiteral("toggle"); }
    // The on-the-fly question is answered as the test says (Cancel unless told), and the titles
    // asked are kept.
    int showTitledMessage(const QString &title, int type, const QString &text, const QString &, const QString &,
                          const QString &, int) override
    {
        questions << QStringLiteral("%1|%2|%3").arg(title).arg(type).arg(text);
        return answer ? answer() : 2;
    }

    QStringList calls;
    QStringList messages;
    // The online list as the settings window has it: the newest firmware, or why none comes.
    QString newestFirmware;
    QString firmwareListEnd;
    // The message boxes' answers, in turn; 0 once none are left.
    QList<int> answers;
    QStringList questions;
    std::function<int()> answer;
    // Whether registering the hot keys is a call of its own.
    bool logsShortcuts = false;
    // What the hot-key check may grab.
    ShortcutScope shortcuts;
};

// A program folder, the simulated bus and one simulated keyboard with its device object; the
// keyboard is made ready by prepare before it is plugged.
template <typename Sim, typename Device, quint16 DefaultId, typename Shell = TolmDesignShell>
struct TolmDesignRig
{
    explicit TolmDesignRig(quint16 productId = DefaultId, const std::function<void(Sim &)> &prepare = {})
        : sim(std::make_unique<Sim>(productId))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<Device>(0x1B800000u | productId);
    }
    // Whatever the test checked, the keyboard must have accepted every report.
    ~TolmDesignRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        QCOMPARE(sim->protocolErrors(), QStringList());
    }

    auto *profile(int n) const { return device->profiles().at(n); }
    // A new device object on the same keyboard and program folder, as after a replug.
    void reconstruct()
    {
        device.reset();
        device = std::make_unique<Device>(0x1B800000u | sim->productId());
    }

    TempProgramFolder folder;
    Shell shell;
    SimBusScope scope;
    std::unique_ptr<Sim> sim;
    std::unique_ptr<Device> device;
};

using MacroFiles::twoByteRecords;
