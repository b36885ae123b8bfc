#pragma once

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "sim/simbus.h"
#include "sim/tolm/simtolm.h"
#include "tests/kit/macrofiles.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/testkit.h"

#include <QCoreApplication>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Records what the keyboard's code asks of the main window: notices, alerts, hot keys.
class TolmShell : public DeviceShell
{
public:
    TolmShell() { DeviceShell::install(this); }
    ~TolmShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return 0;
    }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts"); }
    void notifyVolumeChange(bool up) override { calls << QStringLiteral("volume %1").arg(up ? "up" : "down"); }
    void openUrl(const QString &url) override { calls << QStringLiteral("open ") + url; }
    void restartComputer() override { calls << QStringLiteral("restart"); }
    void launchMediaPlayer() override { calls << QStringLiteral("media player"); }
    void launchSkype() override { calls << QStringLiteral("phone"); }
    void toggleSettingsWindow() override { calls << QStringLiteral("toggle"); }

    QStringList calls;
    QStringList messages;
    // What the hot-key check may grab.
    ShortcutScope shortcuts;
};

// A macro text file below the program folder; returns its absolute path.
inline QString writeMacroFile(const TempProgramFolder &folder, const QString &name, const QStringList &lines)
{
    return MacroFiles::write(folder, QStringLiteral("Macro/TOLM"), name, lines);
}

using MacroFiles::twoByteRecords;

// Every define key in use: keys 40-71 name define keys 0-31, which differ between profiles 0
// and 1 (so that the start does not fold them back into the key table).
inline void useEveryDefineKey(SimTolm &sim)
{
    for (int n = 0; n < TolmKeys::DefineKeyCount; ++n) {
        sim.setKeyEntry(40 + n, 0x0E030000u | quint32(n) << 8);
        sim.setDefineKey(0, n, 0x00000400u);
        sim.setDefineKey(1, n, 0x00000500u);
    }
}

// A program folder, the simulated bus and one simulated Tolm with its device object.
struct TolmRig
{
    explicit TolmRig(quint16 productId = 0xB409, const std::function<void(SimTolm &)> &prepare = {})
        : sim(std::make_unique<SimTolm>(productId))
    {
        // As delivered, the download key's macro is in its block.
        sim->setMacroBlock(8, Macro::downloadMacroBytes());
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<Tolm>(0x1B800000u | productId);
    }
    // Whatever the test checked, the keyboard must have accepted every report.
    ~TolmRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        const QStringList errors = sim->protocolErrors();
        QCOMPARE(errors, QStringList());
    }

    TolmProfile *profile(int n) const { return device->profiles().at(n); }
    // A new device object on the same keyboard and program folder, as after a replug.
    void reconstruct()
    {
        device.reset();
        device = std::make_unique<Tolm>(0x1B800000u | sim->productId());
    }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/TOLM/TOLM.ini")); }

    TempProgramFolder folder;
    TolmShell shell;
    SimBusScope scope;
    std::unique_ptr<SimTolm> sim;
    std::unique_ptr<Tolm> device;
};

// The keyboard must have accepted every report.
#define TOLM_VERIFY_PROTOCOL(rig) QCOMPARE((rig).sim->protocolErrors(), QStringList())

// Hands one event report to the keyboard and lets the device handle it.
inline void deliver(TolmRig &rig, const QByteArray &report)
{
    QSignalSpy spy(rig.device.get(), &Tolm::vendorCmd);
    rig.sim->sendEvent(report);
    QTRY_COMPARE(spy.count(), 1);
    QCoreApplication::processEvents();
}

// The key index of a key code.
inline int keyOf(uchar usage)
{
    const QMap<uchar, uchar> &usages = TolmKeys::keyUsages();
    for (auto it = usages.cbegin(); it != usages.cend(); ++it) {
        if (it.value() == usage)
            return it.key();
    }
    return -1;
}
