#include "headset/usereqmodes.h"
#include "tests/kit/filefault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QVariantList curve(int base)
{
    QVariantList gains;
    for (int i = 0; i < 10; ++i)
        gains.append((base + i) * 65536);
    return gains;
}

// A preset file in a folder of its own, and the object on it.
struct Presets
{
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/Settings/Cm108ah");
    std::unique_ptr<Cm108ahUserEqModes> modes = std::make_unique<Cm108ahUserEqModes>(path, nullptr);
    QString file() const { return path + QStringLiteral(".ini"); }
    // What another reader sees once the object wrote its file out.
    QVariant stored(const QString &key)
    {
        modes.reset();
        const QVariant v = QSettings(file(), QSettings::IniFormat).value(key);
        modes = std::make_unique<Cm108ahUserEqModes>(path, nullptr);
        return v;
    }
    void reload() { modes = std::make_unique<Cm108ahUserEqModes>(path, nullptr); }
};

} // namespace

class TestUserEqModes : public QObject
{
    Q_OBJECT

private slots:
    void newInstallation();
    void setModeByName();
    void removeLeavesStaleGroup();
    void removeOutOfRange_data();
    void removeOutOfRange();
    void indexOfGainsFirstMatch();
    void defaultGainsSavedAtOnce();
    void dspModeStoredAtOnce();
    void damagedFile_data();
    void damagedFile();
    void otherLengths();
    void changesReadBackAsHeld_data();
    void changesReadBackAsHeld();
    void chipsKeepFilesApart();
    void changeTheFileWouldNotTakeIsNotKept_data();
    void changeTheFileWouldNotTakeIsNotKept();
};

void TestUserEqModes::newInstallation()
{
    Presets p;
    QCOMPARE(p.modes->count(), 0);
    QVERIFY(p.modes->getNames().isEmpty());
    QCOMPARE(p.modes->getDefaultGains(), (QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(p.modes->getIsDspMode(), false);
    QCOMPARE(p.modes->property("count").toInt(), 0);
    QVERIFY(!QFile::exists(p.file()));
}

void TestUserEqModes::setModeByName()
{
    Presets p;
    const QVariantList g = curve(1), h = curve(-5);
    QCOMPARE(p.modes->setMode(QStringLiteral("Rock"), g), 0);
    QCOMPARE(p.stored(QStringLiteral("Common/count")).toInt(), 1);
    QCOMPARE(p.stored(QStringLiteral("Mode0/name")).toString(), QStringLiteral("Rock"));
    for (int k = 0; k < 10; ++k)
        QCOMPARE(p.stored(QStringLiteral("Mode0/gain%1").arg(k)).toInt(), g.at(k).toInt());
    QCOMPARE(p.modes->setMode(QStringLiteral("Rock"), h), 0);
    QCOMPARE(p.modes->getGainsAt(0), h);
    QCOMPARE(p.modes->setMode(QStringLiteral("rock"), h), 1);
    QCOMPARE(p.modes->getNames(), (QVariantList{QStringLiteral("Rock"), QStringLiteral("rock")}));
    // The file round-trips.
    p.reload();
    QCOMPARE(p.modes->count(), 2);
    QCOMPARE(p.modes->getGainsAt(0), h);
    QCOMPARE(p.modes->indexOfName(QStringLiteral("rock")), 1);
    QCOMPARE(p.modes->indexOfName(QStringLiteral("ROCK")), -1);
}

void TestUserEqModes::removeLeavesStaleGroup()
{
    Presets p;
    p.modes->setMode(QStringLiteral("A"), curve(0));
    p.modes->setMode(QStringLiteral("B"), curve(1));
    p.modes->setMode(QStringLiteral("C"), curve(2));
    p.modes->removeModeAt(0);
    QCOMPARE(p.modes->getNames(), (QVariantList{QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(p.stored(QStringLiteral("Common/count")).toInt(), 2);
    QCOMPARE(p.stored(QStringLiteral("Mode2/name")).toString(), QStringLiteral("C"));
    QCOMPARE(p.modes->count(), 2);
    QCOMPARE(p.modes->getNames(), (QVariantList{QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(p.modes->getGainsAt(1), curve(2));
}

void TestUserEqModes::removeOutOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 1;
}

void TestUserEqModes::removeOutOfRange()
{
    QFETCH(int, index);
    Presets p;
    p.modes->setMode(QStringLiteral("A"), curve(0));
    p.modes.reset();
    const QByteArray before = [&] {
        QFile f(p.file());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    p.reload();
    p.modes->removeModeAt(index);
    QCOMPARE(p.modes->count(), 1);
    p.modes.reset();
    QFile f(p.file());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestUserEqModes::indexOfGainsFirstMatch()
{
    Presets p;
    p.modes->setMode(QStringLiteral("A"), curve(0));
    p.modes->setMode(QStringLiteral("B"), curve(3));
    p.modes->setMode(QStringLiteral("C"), curve(1));
    p.modes->setMode(QStringLiteral("D"), curve(3));
    QCOMPARE(p.modes->indexOfGains(curve(3)), 1);
    QCOMPARE(p.modes->indexOfGains(curve(9)), -1);
    // Gains as a page passes them (numbers of another type) still match.
    QVariantList asReals;
    for (const QVariant &v : curve(1))
        asReals.append(v.toDouble());
    QCOMPARE(p.modes->indexOfGains(asReals), 2);
}

void TestUserEqModes::defaultGainsSavedAtOnce()
{
    Presets p;
    p.modes->setDefaultGains(curve(2));
    QCOMPARE(p.modes->getDefaultGains(), curve(2));
    // Kept although no mode was added or removed.
    p.reload();
    QCOMPARE(p.modes->getDefaultGains(), curve(2));
    QCOMPARE(p.modes->count(), 0);
}

void TestUserEqModes::dspModeStoredAtOnce()
{
    Presets p;
    p.modes->setIsDspMode(true);
    QCOMPARE(p.modes->getIsDspMode(), true);
    QCOMPARE(p.stored(QStringLiteral("Common/isDspMode")).toBool(), true);
    QCOMPARE(p.modes->getIsDspMode(), true);
}

void TestUserEqModes::damagedFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariantList>("firstGains");
    QTest::newRow("count without groups loads empty modes")
        << QByteArray("[Common]\ncount=2\n") << 2 << QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("negative count") << QByteArray("[Common]\ncount=-4\n") << 0 << QVariantList();
    QTest::newRow("count that is no number") << QByteArray("[Common]\ncount=many\n") << 0 << QVariantList();
    QTest::newRow("gains that are no numbers load as 0")
        << QByteArray("[Common]\ncount=1\n[Mode0]\nname=X\ngain0=abc\ngain1=7\n") << 1
        << QVariantList{0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("huge count is capped") << QByteArray("[Common]\ncount=2000000000\n") << 1000
                                          << QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestUserEqModes::damagedFile()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QVariantList, firstGains);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Cm108b");
    QFile f(path + QStringLiteral(".ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    Cm108bUserEqModes modes(path, nullptr);
    QCOMPARE(modes.count(), count);
    QCOMPARE(modes.getGainsAt(0), firstGains);
    QCOMPARE(modes.getDefaultGains().size(), 10);
}

void TestUserEqModes::otherLengths()
{
    Presets p;
    // A curve is ten gains: a shorter one is filled up with 0, a longer one cut.
    p.modes->setMode(QStringLiteral("short"), {1, 2});
    QCOMPARE(p.modes->getGainsAt(0), (QVariantList{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    p.modes->setMode(QStringLiteral("long"), curve(0) + QVariantList{99});
    QCOMPARE(p.modes->getGainsAt(1), curve(0));
    QCOMPARE(p.modes->getGainsAt(2), QVariantList());
    QCOMPARE(p.modes->getGainsAt(-1), QVariantList());
    // A shorter list than a curve matches none.
    QCOMPARE(p.modes->indexOfGains({1, 2}), -1);
}

// A change writes only what it changed; a file that lacks modes its count names, or holds
// values that do not read as numbers, must still load again as the object held it.
void TestUserEqModes::changesReadBackAsHeld_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("change");
    const QByteArray gaps("[Common]\ncount=6\ndefaultGains2=abc\n[Mode1]\nname=B\ngain0=5\ngain3=x\n"
                          "[Mode4]\nname=E\ngain9=-7\n[Mode9]\nname=Past the count\n");
    QTest::newRow("add to a file with gaps") << gaps << "add";
    QTest::newRow("change a mode of it") << gaps << "change";
    QTest::newRow("remove before the gaps") << gaps << "remove 0";
    QTest::newRow("remove between modes") << gaps << "remove 2";
    QTest::newRow("remove the last") << gaps << "remove 5";
    QTest::newRow("new default curve") << gaps << "defaults";
    QTest::newRow("count past the limit") << QByteArray("[Common]\ncount=5000\n[Mode999]\nname=Last\n") << "change";
}

void TestUserEqModes::changesReadBackAsHeld()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, change);
    Presets p;
    p.modes.reset();
    QDir().mkpath(QFileInfo(p.file()).path());
    {
        QFile f(p.file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    p.reload();
    const int before = p.modes->count();
    if (change == QLatin1String("add")) {
        QCOMPARE(p.modes->setMode(QStringLiteral("New"), curve(1)), before);
    } else if (change == QLatin1String("change")) {
        const int index = p.modes->indexOfName(before == 6 ? QStringLiteral("E") : QStringLiteral("Last"));
        QVERIFY(index >= 0);
        QCOMPARE(p.modes->setMode(p.modes->getNames().at(index).toString(), curve(2)), index);
    } else if (change.startsWith(QLatin1String("remove "))) {
        p.modes->removeModeAt(change.mid(7).toInt());
        QCOMPARE(p.modes->count(), before - 1);
    } else {
        p.modes->setDefaultGains(curve(3));
    }
    const QVariantList names = p.modes->getNames();
    QList<QVariantList> gains;
    for (int i = 0; i < p.modes->count(); ++i)
        gains.append(p.modes->getGainsAt(i));
    const QVariantList defaults = p.modes->getDefaultGains();

    p.modes.reset();
    Cm108ahUserEqModes again(p.path, nullptr);
    QCOMPARE(again.getNames(), names);
    for (int i = 0; i < again.count(); ++i)
        QCOMPARE(again.getGainsAt(i), gains.at(i));
    QCOMPARE(again.getDefaultGains(), defaults);
}

void TestUserEqModes::chipsKeepFilesApart()
{
    QTemporaryDir dir;
    {
        Cm108ahUserEqModes ah(dir.path() + QStringLiteral("/Cm108ah"), nullptr);
        Cm108bUserEqModes b(dir.path() + QStringLiteral("/Cm108b"), nullptr);
        ah.setMode(QStringLiteral("Only here"), curve(0));
        QCOMPARE(b.count(), 0);
    }
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Cm108ah.ini")));
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/Cm108b.ini")));
}

void TestUserEqModes::changeTheFileWouldNotTakeIsNotKept_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    for (const char *change : {"new curve", "curve saved again", "curve removed", "default curve", "DSP view"}) {
        QTest::addRow("%s, a full file system", change) << QString::fromLatin1(change) << false
                                                         << QStringLiteral("no space left on the device");
    }
    QTest::newRow("new curve, a read-only file system") << QStringLiteral("new curve") << true
                                                        << QStringLiteral("the file system is read-only");
}

// The file holds two curves; the change is made once it can take no more, then (space found
// again) another change is saved: the one it would not take must not come back with it.
void TestUserEqModes::changeTheFileWouldNotTakeIsNotKept()
{
    QFETCH(QString, change);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const QByteArray held = "[Common]\ncount=2\ndefaultGains0=0\n\n[Mode0]\nname=A\ngain0=65536\n\n[Mode1]\nname=B\ngain0=131072\n";
    SmallFileSystem disk({{QStringLiteral("Cm108ah.ini"), held}}, readOnly ? SmallFileSystem::ReadOnly : SmallFileSystem::Filled);
    if (!disk.why().isEmpty())
        QSKIP(qPrintable(disk.why()));
    const QString path = disk.path(QStringLiteral("Cm108ah"));
    auto modes = std::make_unique<Cm108ahUserEqModes>(path, nullptr);
    const QVariantList names = modes->getNames();
    const QVariantList first = modes->getGainsAt(0);
    const QVariantList defaults = modes->getDefaultGains();
    // Long enough for the file not to fit where it fit before.
    const QString longName(3000, QLatin1Char('n'));
    if (change == QLatin1String("new curve"))
        QCOMPARE(modes->setMode(longName, curve(3)), -1);
    else if (change == QLatin1String("curve saved again"))
        QCOMPARE(modes->setMode(QStringLiteral("A"), QVariantList(10, QVariant(-longName.size()))), -1);
    else if (change == QLatin1String("curve removed"))
        modes->removeModeAt(0);
    else if (change == QLatin1String("default curve"))
        modes->setDefaultGains(QVariantList(10, QVariant(123456789)));
    else
        modes->setIsDspMode(true);
    // A removal too: the new file is written whole beside the old before it takes its name.
    QCOMPARE(modes->notSaved(), QStringLiteral("The equaliser curves could not be saved: Cm108ah.ini could not be written: ")
                                    + reason + QLatin1Char('.'));
    QCOMPARE(modes->getNames(), names);
    QCOMPARE(modes->getGainsAt(0), first);
    QCOMPARE(modes->getDefaultGains(), defaults);
    QCOMPARE(modes->getIsDspMode(), false);
    QFile file(path + QStringLiteral(".ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), held);
    if (readOnly)
        return;
    QVERIFY(QFile::remove(disk.path(QStringLiteral(".filler"))));
    QCOMPARE(modes->setMode(QStringLiteral("C"), curve(7)), 2);
    QVERIFY(modes->notSaved().isEmpty());
    const QVariantList before = modes->getNames();
    modes = std::make_unique<Cm108ahUserEqModes>(path, nullptr);
    QCOMPARE(modes->getNames(), before);
    QCOMPARE(modes->getNames(), names + QVariantList{QStringLiteral("C")});
    QCOMPARE(modes->getGainsAt(0), first);
    QCOMPARE(modes->getDefaultGains(), defaults);
    QCOMPARE(modes->getIsDspMode(), false);
}

QTEST_GUILESS_MAIN(TestUserEqModes)
#include "tst_usereqmodes.moc"
