// What a Quaril R7 RGB keyboard hands the program at start: its firmware and profile replies, six
// key tables and 35 macro blocks of any content. The device reads them all, follows every chain
// inside the memory, sends only what the keyboard accepts and never resets it unasked; then a
// profile file of any content is read whole before it changes anything, and one it takes leaves
// sound macro chains sound and apart.
//
// A first byte below 0x20 plugs a keyboard made from the input; the others hand key tables and a
// profile file to the kept keyboard.

#include "fuzz/fuzzchains.h"
#include "fuzz/fuzzkeyboard.h"

#include "devices/quarilr7rgb/quarilr7rgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "tests/devices/quarilrgb/quarilrgbrig.h"

namespace {

// length bytes going round the input from byte from.
QByteArray slice(const uint8_t *data, size_t size, size_t from, int length)
{
    return fuzzTake(data, size, from, length);
}

void keyboardState(SimQuarilR7RGB &sim, const uint8_t *data, size_t size)
{
    sim.setFirmwareVersion(data[0] & 0x0F, data[1]);
    sim.setCurrentProfile(data[2]);
    size_t at = 3;
    // A few keys from the input, macro keys among them: at most three in all, in any profiles,
    // as every macro key costs the start-up a walk through its blocks and a file. Two a profile
    // made such inputs the slowest, and the dozen files a start only went round the same roads.
    int macroKeys = 0;
    for (int p = 0; p < SimQuarilRGB::Profiles; ++p, at += 61) {
        QByteArray table = SimQuarilR7RGB::factoryKeyTable();
        const QByteArray keys = slice(data, size, at, 64);
        for (int i = 0; i + 3 < keys.size(); i += 4) {
            const int k = quint8(keys.at(i)) % 128;
            const char kind = quint8(keys.at(i + 1)) % 2 ? char(QuarilRGB::MacroKind) : keys.at(i + 1);
            if (kind == char(QuarilRGB::MacroKind) && macroKeys++ >= 3)
                continue;
            table[k * 4] = kind;
            table[k * 4 + 1] = keys.at(i + 2);
            table[k * 4 + 2] = keys.at(i + 3);
        }
        sim.setKeyTable(p, table);
    }
    for (int b = 0; b < SimQuarilRGB::MacroBlocks; ++b)
        sim.setMacroBlock(b, slice(data, size, at + size_t(b) * 7, SimQuarilRGB::MacroBlockBytes));
}

using Rig = FuzzKeyboard<SimQuarilR7RGB, QuarilR7RGB, QuarilShell>;
using Kept = FuzzKeptKeyboard<SimQuarilR7RGB, QuarilR7RGB, QuarilShell>;

QByteArray keyTableOf(QuarilRGBProfile *p)
{
    return QByteArray(reinterpret_cast<const char *>(p->keyTable()), QuarilRGBProfile::KeyTableSize);
}

// What of the device's copy a refused file or a table shown may change.
QByteArray deviceState(QuarilR7RGB &device)
{
    QByteArray state = QByteArray::number(device.currentProfileNumber());
    for (int p = 0; p < 6; ++p)
        state += keyTableOf(device.profile(p));
    return state;
}

Kept &kept()
{
    static Kept *k = new Kept(
        SimQuarilR7RGB::R7ProductId, quint32(QuarilRGBVendorId) << 16 | SimQuarilR7RGB::R7ProductId,
        [](SimQuarilR7RGB &, QuarilShell &shell) { shell.answer = 1; }, deviceState);
    return *k;
}

// Every key of profile p named (unless the kept keyboard's, named alike by every input), then
// the input as a profile file. The macro files are read back against the keyboard's blocks when
// bit 4 of the first byte asks (it takes a while).
void keysAndFile(QuarilR7RGB &device, QuarilRGBProfile *p, const uint8_t *data, size_t size, bool nameKeys = true)
{
    for (int k = 0; nameKeys && k < device.keyCount(); ++k)
        (void)device.keyDefinitionText(p->keyCode(k), k);
    (void)device.profileSummaryText();
    if (data[0] & 0x10)
        (void)device.isMacroModified();

    QByteArray file(reinterpret_cast<const char *>(data), int(size));
    file[0] = 1; // past the format byte
    const QString path = fuzzFile(QStringLiteral("profile.kq0"), reinterpret_cast<const uint8_t *>(file.constData()),
                                  size_t(file.size()));
    const QByteArray before = keyTableOf(p);
    const Keyboard::MacroLayout &layout = device.macroMemory().layout();
    Keyboard::MacroMemory &memory = device.macroMemory();
    const auto blockOf = [&memory](int n) { return memory.blockBytes(n); };
    const bool apart = fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(device, layout.macroKind));
    if (!p->readFile(path))
        fuzzCheck(before == keyTableOf(p), "a refused file changes nothing");
    else if (apart)
        fuzzCheck(fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(device, layout.macroKind)),
                  "a file the checks take leaves every chain in the memory and apart");
}

void checkKeyboard(Rig &rig)
{
    fuzzCheck(rig.sim()->resets() == 0, "the keyboard is never reset unasked");
    fuzzCheck(rig.sim()->protocolErrors().isEmpty(), "the keyboard accepts every report");
}

void plugged(const uint8_t *data, size_t size)
{
    const quint16 productId = data[3] % 2 ? SimQuarilR7RGB::Kav2ProductId : SimQuarilR7RGB::R7ProductId;
    Rig rig(productId, quint32(QuarilRGBVendorId) << 16 | productId, [&](SimQuarilR7RGB &sim, QuarilShell &shell) {
        keyboardState(sim, data, size);
        // "Keep" to the damaged-memory question.
        shell.answer = 1;
    });
    {
        QuarilR7RGB &device = *rig;
        fuzzCheck(device.currentProfileNumber() < 6, "the current profile is one of six");
        QuarilRGBProfile *p = device.profile(data[0] % 6);
        fuzzCheck(p != nullptr, "every profile is there");
        keysAndFile(device, p, data, size);
    }
    rig.unplug();
    checkKeyboard(rig);
}

// The kept keyboard's profile shows a table of the input's bytes, which then goes back.
void onKept(const uint8_t *data, size_t size)
{
    Rig &rig = kept().take();
    QuarilR7RGB &device = *rig;
    QuarilRGBProfile *p = device.profile(data[1] % 6);
    const QByteArray table = keyTableOf(p);
    for (int i = 0; i < QuarilRGBProfile::KeyTableSize; ++i)
        p->keyTable()[i] = data[size_t(i) % size];
    for (int k = 0; k < device.keyCount(); ++k)
        (void)device.keyDefinitionText(p->keyCode(k), k);
    std::copy(table.cbegin(), table.cend(), p->keyTable());
    keysAndFile(device, p, data, size, false);
    checkKeyboard(rig);
    kept().settle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzKeyboardInput(data, size, 4, plugged, onKept);
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("03 05 02 00 0a 04 01 22"),
        fuzzHex("02 00 07 01 14 04 01 22 00 01 01 04 81 04 00 00"),
        fuzzHex("03 05 00 00 1e 05 01 21 00 01 01 04 21 fc") + QByteArray(184, '\x04') + fuzzHex("81 04 00 00"),
        // The macro files read back.
        fuzzHex("12 00 07 01 14 04 01 22 00 01 01 04 81 04 00 00"),
        // The same files to the kept keyboard.
        fuzzHex("42 00 07 01 14 04 01 22 00 01 01 04 81 04 00 00"),
        fuzzHex("43 05 00 00 1e 05 01 21 00 01 01 04 21 fc") + QByteArray(184, '\x04') + fuzzHex("81 04 00 00"),
        fuzzHex("52 00 07 01 14 04 01 22 00 01 01 04 81 04 00 00"),
    };
}
