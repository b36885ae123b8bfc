// What a Quaril N5 keyboard hands the program: any key table, profile blocks and macro memory
// at start (the keyboard's macros become files), a table kept from an on-the-fly recording cut
// off, any run of event reports, and a profile file of any bytes. The device stays within its
// tables and stages, never writes a key table it did not read whole, gives the keys back their
// table however a recording ends, and a file it takes leaves sound macro chains sound and apart,
// gives the keyboard only profile bytes of the model's table, and writes no colour table the
// program does not know.
//
// A first byte below 0x20 plugs a keyboard made from the input; the others take the events and
// the file to the kept keyboard.

#include "fuzz/fuzzchains.h"
#include "fuzz/fuzzquarillite.h"

#include "devices/quarillite/quarillitemodels.h"
#include "tests/devices/quariln5/quariln5rig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

using Rig = FuzzKeyboard<SimQuarilN5, QuarilN5, QuarilLiteShell>;
using Kept = FuzzKeptKeyboard<SimQuarilN5, QuarilN5, QuarilLiteShell>;

Kept &kept()
{
    const quint16 productId = SimQuarilN5::productIds().at(0);
    static Kept *k = quarilLiteKeptKeyboard<Kept, SimQuarilN5>(productId);
    return *k;
}

// Events from the input, then the rest of it as a profile file.
void eventsAndFile(Rig &rig, const uint8_t *data, size_t size, size_t &at)
{
    QuarilN5 &d = *rig;
    d.setAskForOtfTarget(data[5] & 1);
    rig.window().answer = [&] { return int(data[5] >> 1 & 3); };
    fuzzKeyboardEvents(d, data, size, at, data[5] >> 3);
    d.cancelOtfRecording();
    if (d.isKeyTableLoaded()) {
        fuzzCheck(rig.sim()->keyTable() == d.keyTable(), "the keys have their table back");
        fuzzCheck(!d.settings()->contains(QuarilN5::savedKeyTableKey()), "no table is left waiting");
    }

    const QByteArray file = fuzzTake(data, size, at, int(size > at ? size - at : 0));
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray before = rig.sim()->keyTable();
    const Keyboard::MacroLayout &layout = d.macroMemory().layout();
    const auto blockOf = [&rig](int n) { return rig.sim()->macroBlock(n); };
    const bool apart = fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(d, layout.macroKind));
    const QByteArray coloursBefore = rig.sim()->colourTable();
    const bool coloursKnown = d.isColourTableKnown();
    QuarilLiteProfile *profile = d.profile(data[1] % 6);
    if (!profile->importFromFile(buffer)) {
        fuzzCheck(rig.sim()->keyTable() == before, "a refused file changes no key");
    } else {
        if (apart)
            fuzzCheck(fuzzChainsApart(layout, blockOf, fuzzMacroFirsts(d, layout.macroKind)),
                      "a file the checks take leaves every chain in the memory and apart");
        fuzzCheck(!ProfileFileChecks::outside(QuarilLiteProfileByteRanges,
                                              std::array<int, 5>{profile->optionA(), profile->optionB(), profile->ledMode(),
                                                                 profile->ledOption(), profile->ledOption2()}),
                  "a taken file gives the keyboard only profile bytes of the model's table");
    }
    // The colours of profiles the program never wrote are not sent.
    if (!coloursKnown)
        fuzzCheck(rig.sim()->colourTable() == coloursBefore, "a colour table the program does not know is not written");
    fuzzCheck(rig.sim()->protocolErrors().isEmpty(), "the keyboard accepts every report");
}

void plugged(const uint8_t *data, size_t size)
{
    size_t at = 6;
    const quint16 productId = SimQuarilN5::productIds().at(data[0] % SimQuarilN5::productIds().size());
    const int macroKeys = data[2] % 3;
    Rig rig(productId, 0x1B800000u | productId, [&](SimQuarilN5 &sim, QuarilLiteShell &) {
        sim.setActiveProfile(data[1]);
        if (data[3] & 0x80)
            sim.shortenChunk(data[3] & 1 ? 0x8C : 0x90, data[3] >> 4 & 3);
        QByteArray table = SimQuarilN5::factoryKeyTable();
        // A few keys playing a macro from blocks of any bytes, and a few entries of any bytes.
        for (int i = 0; i < macroKeys; ++i) {
            const QByteArray entry = fuzzTake(data, size, at, 2);
            table.replace((quint8(entry.at(0)) % 144) * 4, 4, hexBytes("0b 80 00 00"));
            table[(quint8(entry.at(0)) % 144) * 4 + 2] = char(quint8(entry.at(1)) % 104);
            sim.setMacroBlock(quint8(entry.at(1)) % 100, fuzzTake(data, size, at, 128));
        }
        for (int i = 0; i < data[4] % 4; ++i) {
            const QByteArray entry = fuzzTake(data, size, at, 5);
            table.replace((quint8(entry.at(0)) % 160) * 4, 4, entry.mid(1));
        }
        sim.setKeyTable(table);
        // One macro key among the define keys, in the profile byte 2 names: it becomes a file
        // at start. One in every profile made six files an input, which only went round the
        // same road six times.
        for (int p = 0; p < SimQuarilN5::Profiles; ++p)
            sim.profile(p).defineKeys = fewMacroKeys(fuzzTake(data, size, at, 128), p == data[2] / 3 % 6 ? 1 : 0);
    });
    QuarilN5 &d = *rig;
    fuzzCheck(d.currentProfileIndex() < 6 && d.currentProfile(), "the current profile is one of six");
    if (!d.isKeyTableLoaded())
        fuzzCheck(!rig.sim()->commandCodes().contains(0x0C), "an unread key table is never written");
    eventsAndFile(rig, data, size, at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzKeyboardInput(data, size, 6, plugged, [](const uint8_t *data, size_t size) {
        size_t at = 6;
        Rig &rig = kept().take();
        eventsAndFile(rig, data, size, at);
        releaseKeys(*rig);
        kept().settle();
    });
}

QList<QByteArray> kelmFuzzSeeds()
{
    // The kept keyboard, no events, its profile 1 given back its own export (the program never
    // wrote the colour table), then the same with the profile bytes as erased memory reads.
    Rig &rig = kept().take();
    const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.kq0"));
    fuzzCheck(rig->profile(1)->exportToFile(path), "a profile can be exported");
    kept().settle();
    QFile file(path);
    fuzzCheck(file.open(QIODevice::ReadOnly), "the exported profile can be read");
    const QByteArray own = fuzzHex("40 01 00 00 00 00") + file.readAll();
    QByteArray erased = own;
    erased.replace(6 + 1, 5, QByteArray(5, char(0xFF)));
    return {
        own,
        erased,
        fuzzHex("00 00 00 00 00 00"),
        fuzzHex("01 02 03 00 01 21 0a 63 00 01 00 02 00 00"),
        // The combination twice, a target key, then the combination again.
        fuzzHex("02 00 00 00 00 38 00 09 fb 00 0a bf 00 09 ff 00 09 fb 00 0a bf 00 02 fe 00 09 fb 00 0a bf 00 00 00"),
        fuzzHex("03 05 00 81 00 1a 00 09 fb 00 0a bf ff 0b 00 00 00 05 0e ff 0b ff 01 00 00 00"),
        // The same roads on the kept keyboard.
        fuzzHex("40 00 00 00 00 38 00 09 fb 00 0a bf 00 09 ff 00 09 fb 00 0a bf 00 02 fe 00 09 fb 00 0a bf 00 00 00"),
        fuzzHex("41 05 00 81 00 1a 00 09 fb 00 0a bf ff 0b 00 00 00 05 0e ff 0b ff 01 00 00 00"),
    };
}
