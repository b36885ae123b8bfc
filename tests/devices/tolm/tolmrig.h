#pragma once

#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/macro.h"
#include "sim/tolm/simtolm.h"
#include "tests/devices/tolm/tolmdesignrig.h"
#include "tests/kit/eventspy.h"

#include <QCoreApplication>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// The Tolm's hot keys are a call of their own.
class TolmShell : public TolmDesignShell
{
public:
    TolmShell() { logsShortcuts = true; }
};

// A macro text file below the program folder; returns its absolute path.
inline QString writeMacroFile(const TempProgramFolder &folder, const QString &name, const QStringList &lines)
{
    return MacroFiles::write(folder, QStringLiteral("Macro/TOLM"), name, lines);
}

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

// A program folder, the simulated bus and one simulated Tolm with its device object; as
// delivered, the download key's macro is in its block.
struct TolmRig : TolmDesignRig<SimTolm, Tolm, 0xB409, TolmShell>
{
    explicit TolmRig(quint16 productId = 0xB409, const std::function<void(SimTolm &)> &prepare = {})
        : TolmDesignRig(productId, [&](SimTolm &sim) {
              sim.setMacroBlock(8, Macro::downloadMacroBytes());
              if (prepare)
                  prepare(sim);
          })
    {
    }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/TOLM/TOLM.ini")); }
};

// The keyboard must have accepted every report.
#define TOLM_VERIFY_PROTOCOL(rig) QCOMPARE((rig).sim->protocolErrors(), QStringList())

// Hands one event report to the keyboard and lets the device handle it.
inline void deliver(TolmRig &rig, const QByteArray &report)
{
    EventSpy spy(rig.device.get(), &Tolm::vendorCmd);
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
