// Importing a Tolm Lite profile file of any bytes: a refused file changes nothing, and a taken
// file leaves the profile readable.

#include "devices/tolmlite/tolmlite.h"
#include "devices/tolmlite/tolmliteprofile.h"
#include "sim/simbus.h"
#include "sim/tolmlite/simtolmlite.h"
#include "tests/kit/testkit.h"

#include "fuzz/fuzztarget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>

namespace {

// The keyboard on the bus, so that anything sent to it is seen: it takes no report at all.
struct Rig
{
    Rig() { scope.bus().plug(&sim); }
    TempProgramFolder folder;
    SimBusScope scope;
    SimTolmLite sim;
    TolmLite device{0x0C457603};
};

Rig &rig()
{
    fuzzApplication();
    static Rig r;
    return r;
}

QMap<QString, QVariant> snapshot(QSettings &s)
{
    QMap<QString, QVariant> all;
    for (const QString &key : s.allKeys())
        all.insert(key, s.value(key));
    return all;
}

// Profile 1 as each input finds it: one macro key, nothing else. Removing the group first keeps
// the keys a long argument list of a taken file added from piling up.
void prepare(Rig &r)
{
    QSettings &s = *r.device.settings();
    s.remove(QStringLiteral("Profile1"));
    const QStringList arguments{QStringLiteral("Macro/TOLMEssential/m.ahk"), QStringLiteral("1"),
                                QStringLiteral("3")};
    r.device.profile(1)->setKeyDefinition(7, TolmLiteProfile::MacroFunction, &arguments);
    s.sync();
    QCoreApplication::sendPostedEvents(&s, QEvent::UpdateRequest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Rig &r = rig();
    prepare(r);
    TolmLiteProfile *profile = r.device.profile(1);
    QSettings &s = *r.device.settings();
    const QMap<QString, QVariant> before = snapshot(s);
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    if (!profile->importProfile(file)) {
        fuzzCheck(snapshot(s) == before, "a refused file changes nothing");
    } else {
        for (int k = 0; k < r.device.keyCount(); ++k) {
            fuzzCheck(profile->keyArguments(k).size() <= 64, "a taken file gives bounded argument lists");
            fuzzCheck(profile->notifier(k).size() == TolmLiteProfile::NotifierValues, "every key has its notifiers");
        }
    }
    fuzzCheck(r.sim.protocolErrors().isEmpty(), "the keyboard is sent nothing");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    Rig &r = rig();
    prepare(r);
    TolmLiteProfile *profile = r.device.profile(0);
    const QStringList arguments{QStringLiteral("Macro/TOLMEssential/x.ahk"), QStringLiteral("2"),
                                QStringLiteral("1")};
    profile->setKeyDefinition(3, TolmLiteProfile::MacroFunction, &arguments);
    profile->setMatchAP(0, QStringLiteral("game.exe"));
    profile->setNotifier(4, {true, QString(), 1, false, true, QString(), 2});
    const QString path = QDir(fuzzFolder()).filePath(QStringLiteral("seed.kt0"));
    fuzzCheck(profile->exportProfile(path), "a profile can be exported");
    QFile file(path);
    fuzzCheck(file.open(QIODevice::ReadOnly), "the exported profile can be read");
    const QByteArray bytes = file.readAll();
    return {bytes, bytes.left(bytes.size() / 2)};
}
