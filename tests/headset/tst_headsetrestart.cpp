#include "headset/cm108ah.h"
#include "headset/cm108b.h"
#include "sim/cm108b/simosconf.h"
#include "libs/plx7264/plx7264frame.h"
#include "sim/cm108ah/simcm108ahdriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One run of the program on a simulated headset: the chip's driver takes its effects from the
// run's state file, the headset object starts as the settings window starts it, and the end of
// the run writes the file.
class HeadsetRun
{
public:
    explicit HeadsetRun(const QString &chip) : chip(chip)
    {
        if (chip == QLatin1String("CM108AH")) {
            ahDriver = std::make_unique<SimCm108ahDriver>();
            KsDriver::setInstance(ahDriver.get());
            ahDriver->addDevice(SimCm108ahDriver::defaultPath);
            ahDriver->keepState(QStringLiteral("cm108ah"));
            CM108AH::instance()->init();
            object = CM108AH::instance();
        } else {
            SimOsConfDriver::instance().reset();
            plx7264::setConfLibPath(std::string());
            SimOsConfDriver::instance().keepState(QStringLiteral("cm108b"));
            CM108B::instance()->init();
            object = CM108B::instance();
        }
    }
    ~HeadsetRun()
    {
        if (ahDriver) {
            delete CM108AH::instance();
            KsDriver::setInstance(nullptr);
            ahDriver.reset();
        } else {
            delete CM108B::instance();
            SimOsConfDriver::instance().flushState();
            SimOsConfDriver::instance().reset();
        }
    }
    QObject *object = nullptr;

private:
    QString chip;
    std::unique_ptr<SimCm108ahDriver> ahDriver;
};

} // namespace

// Every effect the headset page sets is there again after a restart of the program, on both
// chips: the headset objects read the chip at start, and the simulated chip remembers.
class TestHeadsetRestart : public QObject
{
    Q_OBJECT
private slots:
    void effectsSurviveARestart_data();
    void effectsSurviveARestart();
};

void TestHeadsetRestart::effectsSurviveARestart_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    const QVariantList gains{65536, -131072, 0, 196608, 0, 0, 65536, 0, 0, -65536};
    for (const char *chip : {"CM108AH", "CM108B"}) {
        const QString c = QLatin1String(chip);
        QTest::addRow("%s environment", chip) << c << "envMode" << QVariant(3);
        QTest::addRow("%s room size", chip) << c << "roomSize" << QVariant(5);
        QTest::addRow("%s equaliser on", chip) << c << "eqEnabled" << QVariant(true);
        QTest::addRow("%s equaliser preset", chip) << c << "eqMode" << QVariant(2);
        QTest::addRow("%s equaliser curve", chip) << c << "eqGain" << QVariant(gains);
        QTest::addRow("%s key shift", chip) << c << "keyShiftLevel" << QVariant(4);
    }
    QTest::newRow("CM108AH speakers") << "CM108AH" << "speakerChannel" << QVariant(6);
    QTest::newRow("CM108B loudness") << "CM108B" << "speakerLoudness" << QVariant(QVariantList{25, 50});
}

void TestHeadsetRestart::effectsSurviveARestart()
{
    QFETCH(QString, chip);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    qputenv("KELM_SIMULATE_STATE", QFile::encodeName(folder.path()));
    QVariant before;
    {
        HeadsetRun run(chip);
        before = run.object->property(property.toLatin1());
        QVERIFY(before.isValid());
        QVERIFY2(before != value, "the row must change the effect");
        QVERIFY(run.object->setProperty(property.toLatin1(), value));
        QCOMPARE(run.object->property(property.toLatin1()), value);
    }
    {
        HeadsetRun run(chip);
        QCOMPARE(run.object->property(property.toLatin1()), value);
    }
    // Without a state folder the chip starts as delivered.
    qunsetenv("KELM_SIMULATE_STATE");
    HeadsetRun fresh(chip);
    QCOMPARE(fresh.object->property(property.toLatin1()), before);
}

QTEST_MAIN(TestHeadsetRestart)
#include "tst_headsetrestart.moc"
