#pragma once

#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/macro.h"
#include "sim/quarillite/simquarillite.h"
#include "tests/devices/tolm/tolmdesignrig.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using QuarilLiteShell = TolmDesignShell;

// A program folder, the simulated bus and one simulated keyboard of the Quaril Lite design with
// its device object.
template <typename Sim, typename Device, quint16 DefaultId, typename Shell = QuarilLiteShell>
using QuarilRig = TolmDesignRig<Sim, Device, DefaultId, Shell>;

using QuarilLiteRig = QuarilRig<SimQuarilLite, QuarilLite, 0xB40E>;

// Fn, then the recording key: what the keyboard reports for the on-the-fly combination, and the
// two keys let go.
inline void sendOtfCombination(SimQuarilLite &sim, quint8 fnRow = 9)
{
    sim.sendMatrixRow(fnRow, 0xFB);
    sim.sendMatrixRow(10, 0xBF);
    sim.sendMatrixRow(10, 0xFF);
    sim.sendMatrixRow(fnRow, 0xFF);
}

// Profile p's export file as written.
template <typename Rig>
QByteArray exported(Rig &rig, int p)
{
    const QString file = rig.folder.filePath(QStringLiteral("out.") + rig.device->profileExtension());
    if (!rig.profile(p)->exportToFile(file))
        return QByteArray();
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename Rig>
bool import(Rig &rig, int p, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return rig.profile(p)->importFromFile(buffer);
}

// The keyboard is replaced by one as delivered; the program folder stays.
template <typename Rig>
void swapKeyboard(Rig &rig)
{
    rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    QCOMPARE(rig.sim->protocolErrors(), QStringList());
    rig.sim = std::make_unique<std::remove_reference_t<decltype(*rig.sim)>>(rig.sim->productId());
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
}

// A float's four bytes as the statistics block holds it.
inline QByteArray floatBytes(float f)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &f, 4);
    return bytes;
}

// The spread of two held keys dx, dy apart on the keyboard picture, in the unit of the record.
inline float spreadOf(int dx, int dy)
{
    return float(std::sqrt(double(dx * dx + dy * dy))) / 14.651602f;
}

// The keyboard must have accepted every report so far.
#define QUARILLITE_VERIFY_PROTOCOL(rig) QCOMPARE((rig).sim->protocolErrors(), QStringList())

// A macro text file below the program folder; returns its absolute path.
inline QString writeMacroFile(const TempProgramFolder &folder, const QString &name, const QStringList &lines)
{
    return MacroFiles::write(folder, QStringLiteral("Macro/QuarilLite"), name, lines);
}

// Every define key in use: keys 40-71 name define keys 0-31, which differ between profiles 0
// and 1.
inline void useEveryDefineKey(SimQuarilLite &sim)
{
    QByteArray keys = sim.keyTable();
    for (int d = 0; d < 32; ++d) {
        keys.replace((40 + d) * 4, 4, QByteArray::fromHex("0e030000"));
        keys[(40 + d) * 4 + 2] = char(d);
        sim.profile(0).defineKeys.replace(d * 4, 4, QByteArray::fromHex("00000400"));
        sim.profile(1).defineKeys.replace(d * 4, 4, QByteArray::fromHex("00000500"));
    }
    sim.setKeyTable(keys);
}
