// Importing a Korvo Q7 RGB profile file of any bytes: a refused file changes nothing, and a
// taken file leaves the mouse's blocks in shape.

#include "tests/devices/korvoq7/korvoq7rig.h"

#include "fuzz/fuzztarget.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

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

KorvoQ7Rig &rig()
{
    fuzzApplication();
    static KorvoQ7Rig r;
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
    return {bytes, bytes.left(bytes.size() / 2)};
}
