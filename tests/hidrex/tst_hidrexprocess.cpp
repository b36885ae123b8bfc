#include "platform/winmsg/winmsg.h"
#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <cstring>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace XDisplayTools;

namespace {

const QString hidrexCaption = QStringLiteral("Hidrex for Brellic");
constexpr uid_t otherUser = 65534;

struct Hidrex
{
    QTemporaryDir dir;
    QProcess process;

    // The program on a simulated headset that reports these GPIO values once it is read.
    // Given a Kelm's instance name, it takes and sends that Kelm's window messages.
    bool start(const QString &gpio, const QStringList &args, const QString &display = QString(),
               const QString &instance = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B4FB"));
        if (!instance.isEmpty())
            env.insert(QStringLiteral("KELM_INSTANCE_NAME"), instance);
        env.insert(QStringLiteral("KELM_SIM_CM108AH_GPIO"), gpio);
        env.insert(QStringLiteral("KELM_SIM_CM108AH_LOG"), ledLog());
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(builtProgramFolder() + QStringLiteral("/Hidrex"), args);
        return process.waitForStarted(10000);
    }
    ~Hidrex() { stop(process); }

    QString ledLog() const { return dir.filePath(QStringLiteral("leds.txt")); }
    QString leds() const
    {
        QFile f(ledLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// A window of the test that stands in for Kelm's main window.
struct KelmWindow
{
    MessageEndpoint endpoint{QStringLiteral("QWidget"), QStringLiteral("KELM")};
    QStringList got; // "message:wParam,lParam"
    KelmWindow()
    {
        endpoint.setRemoteMessages({0x2400});
        endpoint.setHandler([this](const WindowMessage &m, MessageAnswer *) {
            got << QStringLiteral("%1:%2,%3").arg(m.message, 0, 16).arg(m.wParam).arg(m.lParam);
            return false;
        });
    }
};

// The Kelm program on a simulated CM108AH headset, from a program folder of its own, with its
// settings window; what it logs of the headset is kept.
struct KelmProgram
{
    QTemporaryDir dir;
    QProcess process;
    QByteArray log;

    bool start(const QString &display)
    {
        for (const char *name : {"Kelm", "basic.qrs", "index.qrs", "kelm.qrs", "hints.js", "devices.ini"}) {
            if (!QFile::copy(builtProgramFolder() + QLatin1Char('/') + QLatin1String(name),
                             dir.filePath(QLatin1String(name))))
                return false;
        }
        QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KELM_SIMULATE"), QStringLiteral("B4FB"));
        env.insert(QStringLiteral("KELM_INSTANCE_NAME"), instance());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelm.headset.debug=true"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { log += process.readAll(); });
        process.start(dir.filePath("Kelm"), {});
        return process.waitForStarted(10000);
    }
    ~KelmProgram() { stop(process); }
    static QString instance() { return QStringLiteral("kelm-hidrex-%1").arg(QCoreApplication::applicationPid()); }
    // The settings window (1024 x 768) among the process's visible windows.
    QRect settingsWindow(const QString &display)
    {
        for (const QRect &r : visibleWindows(display, process.processId())) {
            if (r.width() == 1024 && r.height() == 768)
                return r;
        }
        return QRect();
    }
    bool logged(const QByteArray &line) const { return log.contains(line); }
};

WindowMessage audioControl(quint64 button, qint64 state)
{
    WindowMessage m;
    m.message = 0x2400;
    m.wParam = button;
    m.lParam = state;
    return m;
}

int colours(const QImage &image, const QRect &r)
{
    QSet<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

bool xToolsMissing(QString *reason)
{
    for (const char *needed : {"Xvfb", "xdotool"}) {
        if (tool(needed).isEmpty()) {
            *reason = QStringLiteral("%1 is not installed").arg(QLatin1String(needed));
            return true;
        }
    }
    return false;
}

} // namespace

// The Hidrex program beside the Kelm program, or beside a Kelm window of this process.
class TestHidrexProcess : public QObject
{
    Q_OBJECT
private slots:
    void buttonChangesKelmsChipAndKelmsAnswerLightsTheHeadset_data();
    void buttonChangesKelmsChipAndKelmsAnswerLightsTheHeadset();
    void showRunsWithoutAWindow();
    void peerOfAnotherUserIsRefused();
};

void TestHidrexProcess::buttonChangesKelmsChipAndKelmsAnswerLightsTheHeadset_data()
{
    QTest::addColumn<QString>("gpio");
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<QString>("leds");
    // What Kelm reads back from its chip after the press: the equaliser switch, its preset, the
    // ten gains and the virtual speakers.
    QTest::newRow("FPS") << "13 5 13"
                         << QByteArray("headset button 13 on: equaliser 1 mode 12 gains "
                                       "-694908,-511294,336154,632761,774003,632761,1240099,1240099,1240099,1240099 "
                                       "virtual speakers 0")
                         << "5 13\n13 13\n";
    QTest::newRow("bass") << "12 13"
                          << QByteArray("headset button 1 on: equaliser 1 mode 1 gains "
                                        "734003,471859,183500,0,0,-367001,-655360,-629145,-104857,-104857 "
                                        "virtual speakers 0")
                          << "12 13\n13 13\n13 12\n";
    QTest::newRow("virtual sound") << "9 13"
                                   << QByteArray("headset button 101 on: equaliser 0 mode 0 gains "
                                                 "0,0,0,0,0,0,0,0,0,0 virtual speakers 1")
                                   << "9 13\n13 13\n";
}

void TestHidrexProcess::buttonChangesKelmsChipAndKelmsAnswerLightsTheHeadset()
{
    QFETCH(QString, gpio);
    QFETCH(QByteArray, effect);
    QFETCH(QString, leds);
    QString reason;
    if (xToolsMissing(&reason))
        QSKIP(qPrintable(reason));
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QString display = QString::fromLatin1(xvfb.displayName());

    // Kelm first, its settings window on the headset page once the headset's chip was read.
    KelmProgram kelm;
    QVERIFY(kelm.start(display));
    QRect settings;
    QTRY_VERIFY_WITH_TIMEOUT(!(settings = kelm.settingsWindow(display)).isNull(), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(kelm.logged("Speaker Loudness"), kelm.log.constData(), 30000);
    const QRect pageArea(settings.x() + 290, settings.y() + 110, settings.width() - 300, settings.height() - 170);
    const QImage before = screen(display);
    // The third of the four tabs above the pages, right of the device list.
    const auto clickHeadsetTab = [&] {
        xdotool(display, {"mousemove", QString::number(settings.x() + 284 + 182 * 2 + 91),
                          QString::number(settings.y() + 78), "click", "1"});
    };
    QTRY_VERIFY_WITH_TIMEOUT((clickHeadsetTab(), changed(before, screen(display), pageArea) > 0.02), 20000);

    // The button, pressed and let go on the headset: Hidrex hands it to Kelm, whose page sets
    // the effect on its chip and answers, and Hidrex lights the headset.
    Hidrex hidrex;
    QVERIFY(hidrex.start(gpio, {}, display, KelmProgram::instance()));
    QTRY_VERIFY2_WITH_TIMEOUT(kelm.logged(effect), kelm.log.constData(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(hidrex.leds(), leds, 20000);

    QRect window;
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(display, hidrex.process.processId()).isEmpty(), 20000);
    window = visibleWindows(display, hidrex.process.processId()).first();
    QVERIFY2(window.width() > 300 && window.height() > 150,
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    QCOMPARE(xdotool(display, {"search", "--onlyvisible", "--name", hidrexCaption}).trimmed().isEmpty(), false);

    if (QByteArray(QTest::currentDataTag()) == "FPS") {
        const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS", QDir::currentPath());
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/hidrex.png");
        // Not blank: the log's lines are drawn as text over the list's background.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shot = screen(display), !shot.isNull() && colours(shot, window.intersected(shot.rect())) > 10), 20000);
        QVERIFY2(shot.save(file), qPrintable(file));
    }
    QCOMPARE(hidrex.process.state(), QProcess::Running);
    QCOMPARE(kelm.process.state(), QProcess::Running);
    stop(hidrex.process);
    stop(kelm.process);
    xvfb.stop();
}

void TestHidrexProcess::showRunsWithoutAWindow()
{
    QString reason;
    if (xToolsMissing(&reason))
        QSKIP(qPrintable(reason));
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QString display = QString::fromLatin1(xvfb.displayName());

    KelmWindow kelm;
    QVERIFY(kelm.endpoint.listen());
    Hidrex hidrex;
    QVERIFY(hidrex.start(QStringLiteral("9 13"), {QStringLiteral("-show")}, display));
    QTRY_COMPARE_WITH_TIMEOUT(kelm.got, QStringList{"2400:101,1"}, 20000);
    // Running and serving the headset: its window exists, and nothing of it is on the screen.
    const QString pid = QString::number(hidrex.process.processId());
    QTRY_VERIFY_WITH_TIMEOUT(!xdotool(display, {"search", "--pid", pid, "--name", hidrexCaption}).trimmed().isEmpty(),
                             20000);
    for (const QRect &r : visibleWindows(display, hidrex.process.processId()))
        QVERIFY2(r.width() <= 1 && r.height() <= 1, qPrintable(QStringLiteral("%1x%2").arg(r.width()).arg(r.height())));
    stop(hidrex.process);
    xvfb.stop();
}

void TestHidrexProcess::peerOfAnotherUserIsRefused()
{
    if (geteuid() != 0)
        QSKIP("acting as another user needs root");
    Hidrex hidrex;
    QVERIFY(hidrex.start(QString(), {QStringLiteral("-show")}));
    QTRY_VERIFY_WITH_TIMEOUT(WindowMessages::exists(QStringLiteral("QDialog"), hidrexCaption), 10000);

    // Another user's process that reached the socket is hung up on before its message is read.
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--post-as"), QString::number(otherUser),
                 WindowMessages::socketPath(QStringLiteral("QDialog"), hidrexCaption), QStringLiteral("101")});
    QVERIFY(other.waitForFinished(30000));
    if (other.exitCode() == 10)
        QSKIP("this system does not let the test act as another user");
    QCOMPARE(other.exitCode(), 0);

    // The same message from this user's process is taken.
    QVERIFY(WindowMessages::postByTitle(hidrexCaption, audioControl(13, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(hidrex.leds(), QStringLiteral("5 13\n13 13\n"), 20000);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--post-as") == 0) {
        // Becomes the user for the socket's peer check; file access stays root's, so only the
        // check can refuse it.
        const uid_t uid = uid_t(std::atoi(argv[2]));
        if (setegid(gid_t(uid)) != 0 || seteuid(uid) != 0)
            return 10;
        setfsuid(0);
        QCoreApplication::setSetuidAllowed(true);
        const int result = [&] {
            QCoreApplication app(argc, argv);
            QLocalSocket socket;
            socket.connectToServer(QString::fromLocal8Bit(argv[3]));
            if (!socket.waitForConnected(5000))
                return 11;
            QByteArray frame(24, '\0');
            qToLittleEndian<quint32>(0x2400, frame.data() + 4);
            qToLittleEndian<quint64>(quint64(std::atoll(argv[4])), frame.data() + 8);
            qToLittleEndian<qint64>(1, frame.data() + 16);
            socket.write(frame);
            socket.waitForBytesWritten(5000);
            // An endpoint that takes the peer keeps the connection until the peer closes it.
            if (socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(10000))
                return 0;
            return 3;
        }();
        // As another user the leak check at exit cannot read this process's own maps.
        std::fflush(nullptr);
        _exit(result);
    }
    QCoreApplication app(argc, argv);
    TestHidrexProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidrexprocess.moc"
