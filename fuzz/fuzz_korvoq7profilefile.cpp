// Importing a Korvo Q7 RGB profile file of any bytes: a refused file changes nothing, and a
// taken file leaves the mouse's blocks in shape.

#include "tests/devices/korvoq7/korvoq7rig.h"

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

// The settings as the rig made them. A taken file adds keys (one for each list item) that stay
// after a shorter list replaces it, so every input would leave the settings larger, and a leak
// check run again, and each sync write a longer file.
QMap<QString, QVariant> &startSettings()
{
    static QMap<QString, QVariant> keys;
    return keys;
}

void remember(QSettings &s)
{
    QMap<QString, QVariant> &keys = startSettings();
    for (const QString &key : s.allKeys())
        keys.insert(key, s.value(key));
}

// Puts the settings back to how the rig made them, on disk too, so that the settings object
// holds no pending changes. The program's event loop takes the settings' update requests; here
// they would pile up, one for each sync of an input.
void restore(QSettings &s)
{
    const QMap<QString, QVariant> &keys = startSettings();
    for (const QString &key : s.allKeys()) {
        const auto start = keys.constFind(key);
        if (start == keys.cend())
            s.remove(key);
        else if (s.value(key) != start.value())
            s.setValue(key, start.value());
    }
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (!s.contains(it.key()))
            s.setValue(it.key(), it.value());
    }
    s.sync();
    QCoreApplication::sendPostedEvents(&s, QEvent::UpdateRequest);
}

KorvoQ7Rig &rig()
{
    fuzzApplication();
    static KorvoQ7Rig r;
    static const bool remembered = (remember(*r.device->settings()), true);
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
    fuzzCheck(r.sim->protocolErrors().isEmpty(), "the mouse accepts every report");
    restore(*r.device->settings());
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
