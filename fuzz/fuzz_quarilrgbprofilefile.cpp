// Importing a Quaril RGB profile file of any bytes: a refused file changes nothing on the
// keyboard, and a taken one leaves every macro chain in the memory and apart from the others,
// another profile's macro untouched.

#include "fuzz/fuzzchains.h"
#include "fuzz/fuzztarget.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include <QFile>

namespace {

// Another profile's macro: key 3 of profile 1 plays blocks 34 and 33.
constexpr int OtherProfile = 1;
constexpr int OtherFirst = 34;

QByteArray block(const char *hex)
{
    return fuzzHex(hex).leftJustified(192, '\0');
}

QuarilRig &rig()
{
    fuzzApplication();
    // Kept to the end of the run: its checks belong to the tests.
    static QuarilRig *r = new QuarilRig([](SimQuarilRGB &sim) {
        sim.setMacroBlock(OtherFirst, block("00 01 04 01 21 fc"));
        sim.setMacroBlock(OtherFirst - 1, block("04 81"));
        sim.setKeyEntry(OtherProfile, 3, 0x04012200);
        // The imported profile's own macro, in block 31.
        sim.setMacroBlock(31, block("00 01 04 01"));
        sim.setKeyEntry(0, 5, 0x04011F00);
    });
    r->shell.messages.clear();
    return *r;
}

QList<QByteArray> keyboardBlocks(SimQuarilRGB &sim)
{
    QList<QByteArray> blocks;
    for (int n = 0; n < Keyboard::MacroLayouts::quarilRGB().blockCount; ++n)
        blocks << sim.macroBlock(n);
    return blocks;
}

QList<QByteArray> keyboardTables(SimQuarilRGB &sim)
{
    QList<QByteArray> tables;
    for (int p = 0; p < 6; ++p)
        tables << sim.keyTable(p);
    return tables;
}

// The first block of every macro key of every profile, as the keyboard holds them.
QList<int> firstBlocks(SimQuarilRGB &sim, int keyCount)
{
    QList<int> firsts;
    for (int p = 0; p < 6; ++p) {
        const QByteArray table = sim.keyTable(p);
        for (int k = 0; k < keyCount && 4 * k + 2 < table.size(); ++k)
            if (uchar(table.at(4 * k)) == QuarilRGB::MacroKind)
                firsts << uchar(table.at(4 * k + 2));
    }
    return firsts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuarilRig &r = rig();
    SimQuarilRGB &sim = *r.sim;
    const QString path = fuzzFile(QStringLiteral("profile.kq0"), data, size);
    const QList<QByteArray> blocks = keyboardBlocks(sim);
    const QList<QByteArray> tables = keyboardTables(sim);
    const QByteArray other = sim.macroBlock(OtherFirst) + sim.macroBlock(OtherFirst - 1);
    if (!r.profile(0)->readFile(path)) {
        fuzzCheck(keyboardBlocks(sim) == blocks, "a refused file writes no macro block");
        fuzzCheck(keyboardTables(sim) == tables, "a refused file writes no key table");
    } else {
        const Keyboard::MacroLayout layout = r.device->macroMemory().layout();
        fuzzCheck(fuzzChainsApart(layout, [&sim](int n) { return sim.macroBlock(n); },
                                  firstBlocks(sim, r.device->keyCount())),
                  "a file the checks take leaves every chain in the memory and apart");
    }
    fuzzCheck(sim.macroBlock(OtherFirst) + sim.macroBlock(OtherFirst - 1) == other,
              "an import never writes over another profile's macro");
    fuzzCheck(sim.protocolErrors().isEmpty(), "the keyboard accepts every report");
    // Nothing recorded outlives the input.
    r.shell.messages.clear();
    r.shell.calls.clear();
    sim.clearLog();
    QFile::remove(path);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    QuarilRig &r = rig();
    const QString path = fuzzFolder() + QStringLiteral("/seed.kq0");
    if (!r.profile(0)->writeFile(path))
        return {QByteArray()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QByteArray()};
    const QByteArray bytes = file.readAll();
    return {bytes, bytes.left(bytes.size() / 2), QByteArray()};
}
