#pragma once

#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/simbus.h"
#include "tests/kit/macrofiles.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/testkit.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

// Records what the keyboard's code asks of the main window.
class QuarilLiteShell : public DeviceShell
{
public:
    QuarilLiteShell() { DeviceShell::install(this); }
    ~QuarilLiteShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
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
    void registerGlobalShortcuts() override {}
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
    // What the hot-key check may grab.
    ShortcutScope shortcuts;
};

// A program folder, the simulated bus and one simulated keyboard of the Quaril Lite design with
// its device object.
template <typename Sim, typename Device, quint16 DefaultId, typename Shell = QuarilLiteShell>
struct QuarilRig
{
    explicit QuarilRig(quint16 productId = DefaultId, const std::function<void(Sim &)> &prepare = {})
        : sim(std::make_unique<Sim>(productId))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<Device>(0x1B800000u | productId);
    }
    // Whatever the test checked, the keyboard must have accepted every report.
    ~QuarilRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        QCOMPARE(sim->protocolErrors(), QStringList());
    }

    QuarilLiteProfile *profile(int n) const { return device->profiles().at(n); }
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

using MacroFiles::twoByteRecords;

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
