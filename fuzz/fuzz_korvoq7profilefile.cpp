// Importing a Korvo Q7 RGB profile file of any bytes: a refused file changes nothing, and a
// taken file leaves the mouse's blocks in shape, holding only key records and lighting values
// of the model's tables.

#include "devices/korvoq7/korvoq7models.h"
#include "tests/devices/korvoq7/korvoq7rig.h"

#include "fuzz/fuzzsettings.h"
#include "fuzz/fuzztarget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>

namespace {

// Nothing recorded outlives an input: one that keeps more than it frees makes libFuzzer run it
// again under a leak check.
void forget(KorvoQ7Rig &r)
{
    r.shell.calls.clear();
    r.shell.messages.clear();
    r.osd.shown.clear();
    r.osd.removed.clear();
    r.osd.blueprints.clear();
    r.sound.played.clear();
    r.sound.players.clear();
    r.sim->clearReceived();
}

FuzzKeptSettings &startSettings()
{
    static FuzzKeptSettings kept;
    return kept;
}

KorvoQ7Rig &rig()
{
    fuzzApplication();
    static KorvoQ7Rig r;
    static const bool remembered = (startSettings().remember(*r.device->settings()), true);
    (void)remembered;
    forget(r);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KorvoQ7Rig &r = rig();
    KorvoRGBQ7Profile *profile = r.profile(1);
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const QByteArray settings = r.sim->block(4);
    const QByteArray keys = r.sim->block(8);
    const QString hotKey = profile->hotKey();
    if (!profile->importProfile(file, QStringLiteral("profile.mv0"))) {
        fuzzCheck(r.sim->block(4) == settings, "a refused file leaves the mouse's settings");
        fuzzCheck(r.sim->block(8) == keys, "a refused file leaves the mouse's keys");
        fuzzCheck(profile->hotKey() == hotKey, "a refused file leaves the hot key");
    }
    fuzzCheck(r.sim->block(4).size() == 252 && r.sim->block(8).size() == 211, "the blocks keep their sizes");
    // Whatever was taken of the file, the mouse holds only what the model's tables allow.
    const QByteArray held = r.sim->block(8);
    for (int k = 0; k < 10; ++k)
        fuzzCheck(Ketrel::isKeyRecordKnown(k, reinterpret_cast<const uchar *>(held.constData()) + 1 + 40 * 1 + 4 * k),
                  "the mouse holds only key records of the model's table");
    const std::array<uchar, 4> led = profile->ledModel();
    fuzzCheck(!ProfileFileChecks::outside(KorvoQ7LightingRanges,
                                          std::array<int, 5>{led[0], led[1], led[2], led[3], profile->dpisLedSpeed()}),
              "the mouse holds only lighting values of the model's table");
    for (uchar stage = 0; stage < 8; ++stage)
        fuzzCheck(profile->dpisLedColorIndex(stage) < KorvoQ7DpiLedColours, "the mouse holds only DPI LED colours it has");
    fuzzCheck(r.sim->protocolErrors().isEmpty(), "the mouse accepts every report");
    startSettings().restore(*r.device->settings());
    forget(r);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    KorvoQ7Rig &r = rig();
    KorvoRGBQ7Profile *profile = r.profile(0);
    profile->setKeyArguments(3, {QStringLiteral("Macro/x.ahk")});
    profile->setMacroTexts(1, {QStringLiteral("hi")});
    profile->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.mv0"));
    fuzzCheck(profile->exportProfile(path), "a profile can be exported");
    QFile file(path);
    fuzzCheck(file.open(QIODevice::ReadOnly), "the exported profile can be read");
    const QByteArray bytes = file.readAll();
    // The export with key 0's record, then the LED model, as erased memory reads.
    QByteArray noLeftClick = bytes;
    noLeftClick.replace(39, 4, QByteArray(4, char(0xFF)));
    QByteArray noLighting = bytes;
    noLighting.replace(6, 4, QByteArray(4, char(0xFF)));
    return {bytes, bytes.left(bytes.size() / 2), noLeftClick, noLighting};
}
