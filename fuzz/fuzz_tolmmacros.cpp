// What a Tolm keyboard's macro memory may hold (block chains with any links, loops among them),
// profile export files of any content (one taken leaves sound macro chains sound and apart, and
// gives the keyboard only profile bytes of the model's table), and
// macro files of any content bound to a key.

#include "fuzz/fuzzchains.h"
#include "fuzz/fuzztarget.h"

#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmmodels.h"
#include "framework/macrotolm.h"
#include "tests/devices/tolm/tolmrig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

TolmRig &rig()
{
    fuzzApplication();
    // Kept to the end of the run: its checks belong to the tests.
    static TolmRig *r = new TolmRig;
    r->shell.calls.clear();
    r->shell.messages.clear();
    return *r;
}

void chains(Tolm &tolm, const uint8_t *data, size_t size)
{
    const int count = tolm.macroBlockCount();
    // Every block loaded (non-zero start) so nothing is read from the keyboard.
    for (int b = 0; b < count; ++b) {
        uchar *block = tolm.macroBlock(b);
        for (int i = 0; i < 128; ++i)
            block[i] = data[(size_t(b) * 128 + size_t(i)) % size];
        block[0] |= 1;
    }
    // A few keys name macros in blocks the input chooses.
    for (int k = 16; k < 24; ++k) {
        uchar *e = tolm.keyTable() + k * 4;
        e[0] = TolmKeys::MacroKind;
        e[1] = 0x80;
        e[2] = data[size_t(k) % size];
        e[3] = 0;
    }
    for (int first = 0; first < count; first += 7) {
        QList<int> blocks{first};
        tolm.walkMacroChain(tolm.macroBlock(first) + 2, 126, blocks);
        fuzzCheck(blocks.size() <= count, "a chain holds each block once");
        for (int b : std::as_const(blocks))
            fuzzCheck(b >= 0 && b < count && blocks.count(b) == 1, "chain blocks are in the area, once");
        QByteArray macro;
        tolm.readMacroChain(uchar(first), macro);
        fuzzCheck(macro.size() <= count * 128 + 2, "a chain is no longer than the area");
        fuzzCheck(macro.endsWith(QByteArray(2, '\0')), "a chain ends with an end record");
    }
    const QList<int> used = tolm.usedMacroBlocks();
    fuzzCheck(used.size() <= count, "no more blocks used than there are");
    const int free = tolm.freeMacroBlock(used);
    fuzzCheck(free < count && !used.contains(free), "a free block is free");
    (void)tolm.isMacroModified();
}

void exportFile(Tolm &tolm, const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    Keyboard::MacroMemory &memory = tolm.macroMemory();
    const Keyboard::MacroLayout &layout = memory.layout();
    const auto blockOf = [&memory](int n) { return memory.blockBytes(n); };
    const bool apart = fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(tolm, layout.macroKind));
    TolmProfile *profile = tolm.profiles().at(0);
    const bool taken = profile->readExportFile(file);
    if (taken && apart)
        fuzzCheck(fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(tolm, layout.macroKind)),
                  "a file the checks take leaves every chain in the memory and apart");
    if (taken)
        fuzzCheck(!ProfileFileChecks::outside(TolmProfileByteRanges,
                                              std::array<int, 4>{profile->value05(), profile->value06(),
                                                                 profile->ledMode(), profile->ledOption()}),
                  "a taken file gives the keyboard only profile bytes of the model's table");
    for (int k = 0; k < TolmKeys::KeyTableEntries; ++k)
        fuzzCheck(tolm.profiles().at(0)->keyDefinition(k) != nullptr, "every key has a definition");
}

// The input as a macro file given to a key: a file the check refuses is not bound, is told
// with its reason, and sends nothing to the keyboard.
void bindFile(TolmRig &r, const uint8_t *data, size_t size)
{
    Tolm &tolm = *r.device;
    const QString path = r.folder.filePath(QStringLiteral("Macro/TOLM/fuzz.ahk"));
    QFile file(path);
    fuzzCheck(QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "the macro file can be written");
    file.close();
    const QString refusal = Macro::bindRefusalFor<Macro::Tolm>(path, Macro::Player::Keyboard, tolm.firmwareVersion(),
                                                               tolm.deviceId(), 0);
    r.sim->clearLog();
    r.shell.messages.clear();
    const QByteArray before(reinterpret_cast<const char *>(tolm.keyTable() + 16 * 4), 4);
    const bool bound = tolm.profiles().at(0)->setMacroKey(16, path, 0, 0);
    if (refusal.isEmpty())
        return;
    fuzzCheck(!bound, "a refused macro file is not bound");
    fuzzCheck(r.sim->commands().isEmpty() && r.sim->outputReportCount() == 0, "a refused macro file sends nothing");
    fuzzCheck(r.shell.messages.size() == 1 && r.shell.messages.first().endsWith(refusal + QStringLiteral("|||")),
              "a refused macro file is told with its reason");
    fuzzCheck(QByteArray(reinterpret_cast<const char *>(tolm.keyTable() + 16 * 4), 4) == before,
              "the key keeps its definition");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    TolmRig &r = rig();
    if (data[0] & 2)
        bindFile(r, data + 1, size - 1);
    else if (data[0] & 1)
        chains(*r.device, data + 1, size - 1);
    else
        exportFile(*r.device, data + 1, size - 1);
    fuzzCheck(r.sim->protocolErrors().isEmpty(), "the keyboard accepts every report");
    // Nothing recorded outlives the input (more kept than freed makes libFuzzer rerun it under
    // a leak check).
    r.shell.calls.clear();
    r.shell.messages.clear();
    r.sim->clearLog();
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    // The keyboard's own export, and the same with its profile bytes as erased memory reads.
    const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.kt1"));
    fuzzCheck(rig().device->profiles().at(0)->writeExportFile(path), "a profile can be exported");
    QFile file(path);
    fuzzCheck(file.open(QIODevice::ReadOnly), "the exported profile can be read");
    const QByteArray own = QByteArray(1, '\0') + file.readAll();
    QByteArray erased = own;
    erased.replace(2, 4, QByteArray(4, char(0xFF)));
    return {
        own,
        erased,
        // A loop between two blocks and a link beyond the area.
        fuzzHex("01 00 01 00 04 8f fc 00 00") + QByteArray(128 * 143 - 8, '\x11') + fuzzHex("90 fc"),
        fuzzHex("01 00 01 c8 fc"),
        // An export file header of version 1 with nothing after it, and one of version 2.
        fuzzHex("00 01 00 00 03 00 ff 00 00"),
        fuzzHex("00 02"),
        // Macro files: keys to play, nothing to play, a number too large, unknown keys only.
        QByteArray("\x02") + Macro::encodeMacroText({"Send {a down}", "Sleep, 20", "Send {a up}"}),
        QByteArray("\x02"),
        QByteArray("\x02") + Macro::encodeMacroText({"Send {a down}", "Sleep, 99999999999999999999", "Send {a up}"}),
        QByteArray("\x02") + Macro::encodeMacroText({"Send {Nosuchkey down}", "Sleep, 50"}),
    };
}
