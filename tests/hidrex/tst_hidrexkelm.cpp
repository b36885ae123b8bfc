#include "app/kelm.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "headset/cm108ah.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "platform/winmsg/winmsg.h"
#include "tests/app/shellfixture.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Kelm's side of the headset buttons: the real Hidrex program, on a simulated headset whose
// buttons are pressed by script, posts to the main window of this process, which hands the
// button to the headset page of the settings window; the page sets it on this process's chip.
class TestHidrexKelm : public QObject
{
    Q_OBJECT
private slots:
    void buttonReachesTheHeadsetPage_data();
    void buttonReachesTheHeadsetPage();
};

namespace {

QProcessEnvironment hidrexEnvironment(const QString &gpio)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B4FB"));
    env.insert(QStringLiteral("KELM_SIM_CM108AH_GPIO"), gpio);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

int audioControls(const QSignalSpy &spy)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.first().value<WindowMessage>().message == 0x2400;
    return n;
}

} // namespace

void TestHidrexKelm::buttonReachesTheHeadsetPage_data()
{
    QTest::addColumn<QString>("gpio");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("eqMode");
    QTest::addColumn<bool>("virtualSpeakers");
    // The chip's preset afterwards: 12 a curve of its own (the FPS gains), 1 the bass preset.
    QTest::newRow("FPS") << "13 5 13" << 1 << "fpsOn" << true << 12 << false;
    QTest::newRow("bass") << "12 13" << 1 << "bassOn" << true << 1 << false;
    QTest::newRow("virtual sound") << "9 13" << 1 << "virtualSoundOn" << true << 0 << true;
    QTest::newRow("FPS on and off") << "5 13 5 13" << 2 << "fpsOn" << false << 0 << false;
    QTest::newRow("bass after FPS") << "5 13 12 13" << 2 << "bassOn" << true << 1 << false;
}

void TestHidrexKelm::buttonReachesTheHeadsetPage()
{
    QFETCH(QString, gpio);
    QFETCH(int, messages);
    QFETCH(QString, property);
    QFETCH(bool, on);
    QFETCH(int, eqMode);
    QFETCH(bool, virtualSpeakers);

    SimCm108ahDriver chip;
    chip.addDevice(SimCm108ahDriver::defaultPath);
    KsDriver::setInstance(&chip);
    ShellFixture f;
    Widget &kelm = f.start();
    QVERIFY(kelm.settingsWindow);
    // The headset's row of the device table, as when the headset is found.
    kelm.settingsWindow->addDevice(2, 30, QStringLiteral("sim/h/0"));
    QVERIFY(CM108AH::instance()->isAvailable());
    QVERIFY(kelm.messageEndpoint()->isListening());
    QmlView *page = kelm.settingsWindow->view();
    page->setObjectProperty(QStringLiteral("Cm108ah"), property.toLatin1(), !on);
    QSignalSpy received(kelm.messageEndpoint(), &MessageEndpoint::received);

    QProcess hidrex;
    hidrex.setProcessEnvironment(hidrexEnvironment(gpio));
    hidrex.setProcessChannelMode(QProcess::ForwardedChannels);
    hidrex.start(builtProgramFolder() + QStringLiteral("/Hidrex"), {QStringLiteral("-show")});
    QVERIFY2(hidrex.waitForStarted(10000), qPrintable(hidrex.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(audioControls(received), messages, 20000);
    QTRY_COMPARE(page->objectProperty(QStringLiteral("Cm108ah"), property.toLatin1()).toBool(), on);
    QCOMPARE(CM108AH::instance()->getEqMode(), eqMode);
    QCOMPARE(CM108AH::instance()->getVSpeakerEnabled(), virtualSpeakers);
    QCOMPARE(chip.errors(), QStringList());
    hidrex.kill();
    hidrex.waitForFinished(10000);
    f.widget.reset();
    KsDriver::setInstance(nullptr);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestHidrexKelm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidrexkelm.moc"
