// Usage statistics of the Drask family: the page's values, pointer sampling, resets, the flush,
// and the login to the statistics service (a loopback TLS server here).
#include "draskrig.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "tests/kit/faultrig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

void putLe32(QByteArray &b, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

void putFloat(QByteArray &b, int offset, float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    putLe32(b, offset, bits);
}

float floatAt(const QByteArray &b, int offset)
{
    quint32 bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | quint8(b.at(offset + i));
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

int storageWrites(const SimDrask &sim)
{
    return int(sim.commands().count(DraskCommands::writeStorageBlockRequest(0)));
}

// Counters as the mouse reports them: 1000/500/20 clicks, further buttons 1-5, the bytes
// burst a 7, burst b 3, gamut 9, explosiveness 11, endurance 13 where the group keeps them.
QByteArray counters(bool longBlock, quint32 firstWheel = 0, quint32 secondWheel = 0)
{
    QByteArray s(64, '\0');
    putLe32(s, 0, 1000);
    putLe32(s, 4, 500);
    putLe32(s, 8, 20);
    for (int i = 0; i < 5; ++i)
        putLe32(s, 12 + 4 * i, quint32(i + 1));
    const int bytesAt = longBlock ? 40 : 32;
    const char bytes[] = {7, 3, 9, 11, 13};
    for (int i = 0; i < 5; ++i)
        s[bytesAt + i] = bytes[i];
    if (longBlock) {
        putLe32(s, 32, firstWheel);
        putLe32(s, 36, secondWheel);
    }
    return s;
}

QByteArray record(quint32 wheelSteps, quint32 wheelAtReset)
{
    QByteArray r(64, '\0');
    putLe32(r, 0, 400);
    putLe32(r, 4, 600); // more than the mouse now counts: the difference wraps
    putLe32(r, 8, 20);
    putLe32(r, 12, 5);
    putFloat(r, 16, 12345.0f);
    putFloat(r, 20, 3.75f);
    putFloat(r, 24, 2.5f);
    putLe32(r, 28, wheelSteps);
    putFloat(r, 32, 345.0f);
    putFloat(r, 36, 1.5f);
    putFloat(r, 40, 0.5f);
    putLe32(r, 44, wheelAtReset);
    putLe32(r, 48, 3);
    return r;
}

class PageWindow : public HIDDeviceUI
{
    Q_OBJECT
public:
    explicit PageWindow(HIDDevice *device) : HIDDeviceUI(nullptr, device) {}
    int deviceType() override { return 7; }
    void setLanguage(int) override {}

    QList<QVariantList> updates;
    int logouts = 0;

public slots:
    void updateAgonixPage(QVariantList list) { updates << list; }
    void logoutAgonixPage() { ++logouts; }
};

class BoxShell : public RecordingShell
{
public:
    bool isBoxShown() override { return boxChecks++ < boxShownChecks; }
    int boxShownChecks = 0;
    int boxChecks = 0;
};

// A loopback statistics service speaking just enough HTTP over TLS.
class StatisticsServer : public QObject
{
    Q_OBJECT
public:
    StatisticsServer(const QSslCertificate &certificate, const QSslKey &key)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        server.setSslConfiguration(config);
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, &StatisticsServer::accept);
        server.listen(QHostAddress::LocalHost);
    }
    QString address(const char *scheme = "https") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server.serverPort());
    }

    QByteArray reply;
    bool silent = false;
    QList<QByteArray> heads;
    QList<QByteArray> bodies;

private slots:
    void accept()
    {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto *buffer = new QByteArray;
            connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const int end = int(buffer->indexOf("\r\n\r\n"));
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end).toLower();
                const int at = int(head.indexOf("content-length:"));
                const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
                if (buffer->size() < end + 4 + length)
                    return;
                heads << head;
                bodies << buffer->mid(end + 4, length);
                buffer->clear();
                if (silent)
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

private:
    QSslServer server;
};

QByteArray okReply(const QString &account)
{
    QJsonObject o;
    o.insert(QStringLiteral("Result"), QStringLiteral("ok"));
    o.insert(QStringLiteral("Protocol"), 1);
    o.insert(QStringLiteral("UpdateDate"), QStringLiteral("2024-01-02"));
    o.insert(QStringLiteral("UniquePlayers"), 4711);
    o.insert(QStringLiteral("Account"), account);
    o.insert(QStringLiteral("Level"), 12);
    o.insert(QStringLiteral("PmvLvl"), 3);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDraskStatistics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void statisticsListArithmetic_data();
    void statisticsListArithmetic();
    void samplingFollowsPointer_data();
    void samplingFollowsPointer();
    void stillPointerRestsTheSamplingUntilItMoves();
    void resetStartsTheSinceResetValuesAgain();
    void recordNotReadAtPlugIsNotWrittenOver_data();
    void recordNotReadAtPlugIsNotWrittenOver();
    void resetEndsAsTheMouseTookIt_data();
    void resetEndsAsTheMouseTookIt();

    void loginStoresCredentialsOnlyWhenRemembered_data();
    void loginStoresCredentialsOnlyWhenRemembered();
    void failedLoginLogsOutAndTells_data();
    void failedLoginLogsOutAndTells();
    void flushPostsOnlyAfterAChange();
    void unplugWhileLoggedInShowsNothing();

private:
    void needTls();
    // Makes the client trust the loopback server's certificate (or not).
    void trustServer(bool trusted);

    QTemporaryDir certificates;
    QSslCertificate certificate;
    QSslKey key;
    QSslConfiguration originalDefault;
};

void TestDraskStatistics::initTestCase()
{
    originalDefault = QSslConfiguration::defaultConfiguration();
    if (!QSslSocket::supportsSsl())
        return;
    QProcess openssl;
    openssl.setWorkingDirectory(certificates.path());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return;
    QFile certFile(certificates.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(certificates.filePath(QStringLiteral("key.pem")));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return;
    certificate = QSslCertificate(&certFile, QSsl::Pem);
    key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
}

void TestDraskStatistics::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(originalDefault);
}

void TestDraskStatistics::needTls()
{
    if (certificate.isNull() || key.isNull())
        QSKIP("no TLS backend or no openssl program to make a test certificate");
}

void TestDraskStatistics::trustServer(bool trusted)
{
    QSslConfiguration config = originalDefault;
    if (trusted)
        config.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(config);
}

void TestDraskStatistics::statisticsListArithmetic_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QByteArray>("statistics");
    QTest::addColumn<QByteArray>("storage");
    QTest::addColumn<QString>("expected"); // index=value pairs

    const QString common = QStringLiteral(
        "0=1000 1=500 2=20 3=1 4=2 5=3 6=4 7=5 8=600 9=4294967196 10=0 11=10 12=123 13=3 14=2 16=120 17=1 18=0 "
        "21=9 22=11 23=3 24=107 25=13");
    QTest::newRow("group A: wheel from the record's own steps")
        << quint16(0xB401) << counters(false) << record(2400, 600) << common + QStringLiteral(" 15=7 19=5 20=6");
    QTest::newRow("group B: wheel from the mouse's two counts")
        << quint16(0xB408) << counters(true, 1000, 200) << record(2400, 600) << common + QStringLiteral(" 15=3 19=1 20=6");
    QTest::newRow("group C: wheel below its reset value wraps")
        << quint16(0xB406) << counters(true, 1000, 200) << record(0, 1300)
        << common + QStringLiteral(" 15=3 19=14048121 20=6");

    QByteArray garbage = record(0, 0);
    putFloat(garbage, 16, std::numeric_limits<float>::quiet_NaN());
    putFloat(garbage, 20, -std::numeric_limits<float>::infinity());
    QTest::newRow("a record that holds no numbers reads as 0")
        << quint16(0xB401) << counters(false) << garbage << QStringLiteral("12=0 13=0 16=0");
}

void TestDraskStatistics::statisticsListArithmetic()
{
    QFETCH(quint16, productId);
    QFETCH(QByteArray, statistics);
    QFETCH(QByteArray, storage);
    QFETCH(QString, expected);
    ScriptedDesktop desktop;
    DraskRig rig(productId, [&](SimDrask &sim) {
        sim.setStatistics(statistics);
        sim.setStorageBlock(0, storage);
    });

    const QVariantList list = rig.device->statisticsList();
    QCOMPARE(list.size(), 26);
    for (const QString &pair : expected.split(u' ')) {
        const int index = pair.section(u'=', 0, 0).toInt();
        const uint value = pair.section(u'=', 1).toUInt();
        QCOMPARE(list.at(index).metaType(), QMetaType::fromType<uint>());
        QVERIFY2(list.at(index).toUInt() == value,
                 qPrintable(QStringLiteral("entry %1 is %2, expected %3").arg(index).arg(list.at(index).toUInt()).arg(value)));
    }
}

void TestDraskStatistics::samplingFollowsPointer_data()
{
    QTest::addColumn<quint8>("xCode");
    QTest::addColumn<quint8>("yCode");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<float>("distance"); // 0 when nothing is counted

    // Group C codes are multiples of 50 DPI: 16 is 800, 32 is 1600.
    QTest::newRow("vertical move") << quint8(16) << quint8(16) << QPoint(0, 300) << 0.9921875f;
    QTest::newRow("diagonal move") << quint8(16) << quint8(16) << QPoint(-180, 240) << 0.9921875f;
    QTest::newRow("Y axis with its own DPI") << quint8(16) << quint8(32) << QPoint(0, 300) << 0.49609375f;
    QTest::newRow("a jump counts nothing") << quint8(16) << quint8(16) << QPoint(0, 4000) << 0.0f;
}

void TestDraskStatistics::samplingFollowsPointer()
{
    QFETCH(quint8, xCode);
    QFETCH(quint8, yCode);
    QFETCH(QPoint, move);
    QFETCH(float, distance);
    ScriptedDesktop desktop;
    desktop.input.setCursor(QPoint(500, 500));
    DraskRig rig(0xB406, [&](SimDrask &sim) {
        sim.profile(0).dpiLevel = 1; // the first level
        sim.profile(0).dpiCodes[0] = char(xCode);
        sim.profile(0).dpiCodes[8] = char(yCode);
    });
    QCOMPARE(quint8(rig.profile(0)->image().at(DraskProfile::Image::DpiCodesY)), yCode);
    const QByteArray before = rig.device->storage();
    rig.sim->clearLog();

    // At rest nothing changes and the flush writes nothing.
    rig.device->calculateDVA();
    rig.device->slotTimerStorageSpaceData();
    QCOMPARE(rig.device->storage(), before);
    QCOMPARE(storageWrites(*rig.sim), 0);

    desktop.input.setCursor(QPoint(500, 500) + move);
    rig.device->calculateDVA();
    const QByteArray after = rig.device->storage();
    QCOMPARE(floatAt(after, 16), distance);
    QCOMPARE(floatAt(after, 20), distance * 10);  // highest speed
    QCOMPARE(floatAt(after, 36), distance * 10);  // since the reset
    QCOMPARE(floatAt(after, 24), distance * 100); // highest acceleration, from rest
    QCOMPARE(floatAt(after, 40), distance * 100);

    // Changed even when nothing was counted: the flush writes the record.
    rig.device->slotTimerStorageSpaceData();
    QCOMPARE(storageWrites(*rig.sim), 1);
    QCOMPARE(rig.sim->storageBlock(0), after);
}

void TestDraskStatistics::stillPointerRestsTheSamplingUntilItMoves()
{
    ScriptedDesktop desktop;
    desktop.input.setWatchesChanges(true);
    desktop.input.setCursor(QPoint(500, 500));
    DraskRig rig(0xB406, [&](SimDrask &sim) {
        sim.profile(0).dpiLevel = 1;
        sim.profile(0).dpiCodes[0] = char(16);
        sim.profile(0).dpiCodes[8] = char(16);
    });
    const auto samplingActive = [&] {
        const QList<QTimer *> timers = rig.device->findChildren<QTimer *>();
        return std::any_of(timers.cbegin(), timers.cend(), [](const QTimer *t) {
            return t->isActive() && t->interval() == 100;
        });
    };
    // A still pointer: the first sample finds nothing and no timer runs on.
    QTRY_VERIFY(!samplingActive());
    QTest::qWait(250);
    QCOMPARE(floatAt(rig.device->storage(), 16), 0.0f);

    // The first motion starts the sampling again, and the move counts as it always did.
    desktop.input.setCursor(QPoint(500, 800));
    QTRY_COMPARE(floatAt(rig.device->storage(), 16), 0.9921875f);
    QTRY_VERIFY(!samplingActive());
}

void TestDraskStatistics::resetStartsTheSinceResetValuesAgain()
{
    ScriptedDesktop desktop;
    desktop.input.setCursor(QPoint(10, 10));
    DraskRig rig(0xB408, [](SimDrask &sim) {
        sim.setStatistics(counters(true, 1000, 200));
        sim.setStorageBlock(0, record(2400, 600));
    });
    rig.sim->clearLog();

    rig.device->resetStatistics();
    QCOMPARE(storageWrites(*rig.sim), 1);
    QCOMPARE(rig.sim->storageBlock(0), rig.device->storage());
    QVariantList list = rig.device->statisticsList();
    for (int i : {8, 9, 10, 11, 16, 17, 18, 19})
        QVERIFY2(list.at(i).toUInt() == 0, qPrintable(QStringLiteral("entry %1 is %2").arg(i).arg(list.at(i).toUInt())));
    QCOMPARE(list.at(12).toUInt(), 123u); // the totals stay
    QCOMPARE(list.at(13).toUInt(), 3u);

    // The mouse counted on; only the differences grow.
    // 2400 wheel steps more: 7.85 (not 0, as before the steps) since the reset.
    QByteArray more = counters(true, 3400, 200);
    putLe32(more, 0, 1042);
    rig.sim->setStatistics(more);
    rig.device->updateStatistics();
    list = rig.device->statisticsList();
    QCOMPARE(list.at(8).toUInt(), 42u);
    QCOMPARE(list.at(19).toUInt(), 7u);
    QCOMPARE(list.at(17).toUInt(), 0u);

    // A move raises the since-reset maxima from 0; the all-time ones keep their higher values.
    desktop.input.setCursor(QPoint(10, 16));
    rig.device->calculateDVA();
    QVERIFY(floatAt(rig.device->storage(), 36) > 0);
    QCOMPARE(floatAt(rig.device->storage(), 20), 3.75f);
}

void TestDraskStatistics::loginStoresCredentialsOnlyWhenRemembered_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remember me off stores nothing") << false;
    QTest::newRow("remember me on stores them enciphered") << true;
}

void TestDraskStatistics::loginStoresCredentialsOnlyWhenRemembered()
{
    QFETCH(bool, remember);
    needTls();
    trustServer(true);
    ScriptedDesktop desktop;
    BoxShell shell;
    StatisticsServer server(certificate, key);
    server.reply = okReply(QStringLiteral("player"));
    DraskRig rig(0xB401, [](SimDrask &sim) { sim.setStatistics(counters(false)); });
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), server.address());
    PageWindow window(rig.device.get());
    rig.device->setWindow(&window);
    rig.device->setAgonixRememberMe(remember);

    rig.device->postStatistics(QStringLiteral("player"), QStringLiteral("s3cret-word"));
    QVERIFY(rig.device->isAgonixLoggedIn());
    QTRY_COMPARE(window.updates.size(), 1);

    QCOMPARE(server.bodies.size(), 1);
    QVERIFY(server.heads.first().startsWith("post /kelm0 "));
    QVERIFY(server.heads.first().contains("content-type: application/json"));
    const QJsonObject request = QJsonDocument::fromJson(server.bodies.first()).object();
    QCOMPARE(request.value(QStringLiteral("username")).toString(), QStringLiteral("player"));
    QCOMPARE(request.value(QStringLiteral("deviceType")).toString(), QStringLiteral("mouse"));
    QCOMPARE(request.value(QStringLiteral("deviceName")).toString(), QStringLiteral("DRASK"));
    QCOMPARE(request.value(QStringLiteral("protocol")).toInt(), 1);
    QCOMPARE(request.value(QStringLiteral("keyLeft")).toInt(), 1000);
    QCOMPARE(request.value(QStringLiteral("keyOthers")).toInt(), 15);
    QCOMPARE(request.value(QStringLiteral("leviedPressure")).toInt(), 107);

    const QVariantList page = window.updates.first();
    QCOMPARE(page.size(), 28);
    QCOMPARE(page.at(0), QVariant(QStringLiteral("2024-01-02")));
    QCOMPARE(page.at(1), QVariant(4711));
    QCOMPARE(page.at(2), QVariant(QStringLiteral("player")));
    QCOMPARE(page.at(3), QVariant(12));
    QCOMPARE(page.at(27), QVariant(3));
    QCOMPARE(page.at(26), QVariant(0));

    const QByteArray stored = rig.folder.read(QStringLiteral("Settings/DRASK/DRASK.ini"));
    QVERIFY(!stored.contains("s3cret-word"));
    QCOMPARE(stored.contains("agonixAccount"), remember);
    QCOMPARE(stored.contains("agonixPassword"), remember);
    QCOMPARE(rig.device->storedAgonixAccount(), remember ? QStringLiteral("player") : QString());
    QCOMPARE(rig.device->storedAgonixPassword(), remember ? QStringLiteral("s3cret-word") : QString());
    QCOMPARE(rig.device->agonixSettings(),
             (QVariantList{remember, false, rig.device->storedAgonixAccount(), rig.device->storedAgonixPassword()}));
    if (!remember)
        return;

    // The same login again rewrites nothing (enciphering again would give other text).
    rig.device->postStatistics(QStringLiteral("player"), QStringLiteral("s3cret-word"));
    QTRY_COMPARE(window.updates.size(), 2);
    QCOMPARE(rig.folder.read(QStringLiteral("Settings/DRASK/DRASK.ini")), stored);

    // Switching it off forgets them.
    rig.device->setAgonixRememberMe(false);
    QCOMPARE(rig.device->storedAgonixAccount(), QString());
    QVERIFY(!rig.folder.read(QStringLiteral("Settings/DRASK/DRASK.ini")).contains("agonixPassword"));
}

void TestDraskStatistics::failedLoginLogsOutAndTells_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<int>("requests");
    QTest::newRow("service refuses") << QByteArray(R"({"Result":"wrong password","Protocol":1})") << true
                                     << QByteArray("https") << 1;
    QTest::newRow("other protocol") << QByteArray(R"({"Result":"ok","Protocol":2})") << true << QByteArray("https") << 1;
    QTest::newRow("certificate does not verify") << okReply(QStringLiteral("p")) << false << QByteArray("https") << 0;
    QTest::newRow("plain http address sends nothing") << okReply(QStringLiteral("p")) << true << QByteArray("http") << 0;
}

void TestDraskStatistics::failedLoginLogsOutAndTells()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, trusted);
    QFETCH(QByteArray, scheme);
    QFETCH(int, requests);
    needTls();
    trustServer(trusted);
    ScriptedDesktop desktop;
    BoxShell shell;
    shell.boxShownChecks = 2; // the message waits for the box to close
    StatisticsServer server(certificate, key);
    server.reply = reply;
    DraskRig rig(0xB401);
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), server.address(scheme.constData()));
    PageWindow window(rig.device.get());
    rig.device->setWindow(&window);
    rig.device->setAgonixRememberMe(true);

    rig.device->postStatistics(QStringLiteral("p"), QStringLiteral("pw"));
    QTRY_COMPARE(shell.messages.size(), 1);
    QCOMPARE(shell.messages.first(), QStringLiteral("6|Your account or password is incorrect, please try again.|||"));
    QCOMPARE(shell.boxChecks, 3);
    QVERIFY(!rig.device->isAgonixLoggedIn());
    QCOMPARE(window.logouts, 1);
    QVERIFY(window.updates.isEmpty());
    QCOMPARE(server.bodies.size(), requests);
    QCOMPARE(rig.device->storedAgonixAccount(), QString());
}

void TestDraskStatistics::flushPostsOnlyAfterAChange()
{
    needTls();
    trustServer(true);
    ScriptedDesktop desktop;
    desktop.input.setCursor(QPoint(100, 100));
    BoxShell shell;
    StatisticsServer server(certificate, key);
    server.reply = okReply(QStringLiteral("p"));
    DraskRig rig(0xB401);
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), server.address());
    PageWindow window(rig.device.get());
    rig.device->setWindow(&window);
    rig.device->postStatistics(QStringLiteral("p"), QStringLiteral("pw"));
    QTRY_COMPARE(window.updates.size(), 1);
    rig.sim->clearLog();

    rig.device->calculateDVA();
    rig.device->slotTimerStorageSpaceData();
    QTest::qWait(100);
    QCOMPARE(server.bodies.size(), 1);
    QCOMPARE(storageWrites(*rig.sim), 0);

    desktop.input.setCursor(QPoint(103, 104));
    rig.device->calculateDVA();
    rig.device->slotTimerStorageSpaceData();
    QCOMPARE(storageWrites(*rig.sim), 1);
    QTRY_COMPARE(window.updates.size(), 2);
    QCOMPARE(server.bodies.size(), 2);
    QVERIFY(shell.messages.isEmpty());
}

void TestDraskStatistics::unplugWhileLoggedInShowsNothing()
{
    needTls();
    trustServer(true);
    ScriptedDesktop desktop;
    BoxShell shell;
    StatisticsServer server(certificate, key);
    server.silent = true;
    DraskRig rig(0xB401);
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), server.address());
    PageWindow window(rig.device.get());
    rig.device->setWindow(&window);
    rig.device->postStatistics(QStringLiteral("p"), QStringLiteral("pw"));
    QTRY_COMPARE(server.bodies.size(), 1);
    // A second login while the first is in flight changes nothing.
    rig.device->postStatistics(QStringLiteral("q"), QStringLiteral("qw"));

    rig.device.reset();
    QTest::qWait(300);
    QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.join(u'\n')));
    QCOMPARE(server.bodies.size(), 1);
    QCOMPARE(window.logouts, 1);
}

void TestDraskStatistics::recordNotReadAtPlugIsNotWrittenOver_data()
{
    QTest::addColumn<bool>("flush");
    QTest::newRow("two buttons held") << false;
    QTest::newRow("the flush of a wheel step") << true;
}

// The usage record that did not come at plug-in is the mouse's still: what a press or the
// flush writes goes into the record read again, never over it from a copy of zeros.
void TestDraskStatistics::recordNotReadAtPlugIsNotWrittenOver()
{
    QFETCH(bool, flush);
    QByteArray kept = record(2400, 600);
    putLe32(kept, DraskCommands::UsageRecord::MostButtonsHeld, 3);
    DraskRig rig(0xB401, [&](SimDrask &sim) {
        sim.setStorageBlock(0, kept);
        sim.setReadsFail(true);
    });
    rig.sim->setReadsFail(false);
    if (flush) {
        deliverDesignEvent(rig, 21, 0x01, 0x00);
        rig.device->slotTimerStorageSpaceData();
    } else {
        deliverDesignEvent(rig, 20, 0x03, 0x00);
    }
    const QByteArray held = rig.sim->storageBlock(0);
    // Every counter of the record stays (the flush may add its step to the wheel's).
    QCOMPARE(held.left(28), kept.left(28));
    QCOMPARE(held.mid(32), kept.mid(32));
    QVERIFY(DraskCommands::u32(held, 28) >= 2400);
}

void TestDraskStatistics::resetEndsAsTheMouseTookIt_data()
{
    QTest::addColumn<bool>("unreadAtPlug");
    QTest::addColumn<bool>("unreadNow");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("cut"); // gone after the first report of the record's write
    QTest::addColumn<int>("outcome");
    QTest::newRow("taken") << false << false << false << false << int(Drask::StatisticsReset::Done);
    QTest::newRow("write refused") << false << false << true << false << int(Drask::StatisticsReset::NotTaken);
    QTest::newRow("record not read at plug-in, nor now")
        << true << true << false << false << int(Drask::StatisticsReset::NotRead);
    QTest::newRow("record not read at plug-in, read now")
        << true << false << false << false << int(Drask::StatisticsReset::Done);
    QTest::newRow("gone after the first report of the write")
        << false << false << false << true << int(Drask::StatisticsReset::NotTaken);
}

// A reset of the usage record answers what the mouse took. Taken, the mouse's record holds the
// new baselines and its records; not taken, record and program's copy stay the mouse's.
void TestDraskStatistics::resetEndsAsTheMouseTookIt()
{
    QFETCH(bool, unreadAtPlug);
    QFETCH(bool, unreadNow);
    QFETCH(bool, refused);
    QFETCH(bool, cut);
    QFETCH(int, outcome);
    QByteArray kept = record(2400, 600);
    putLe32(kept, DraskCommands::UsageRecord::MostButtonsHeld, 3);
    const auto prepare = [&](SimDrask &sim) {
        sim.setStatistics(counters(true, 1000, 200));
        sim.setStorageBlock(0, kept);
        sim.setReadsFail(unreadAtPlug);
    };
    int beforeWrite = -1;
    if (cut) {
        // The reports the reset sends before its write, on a twin of the mouse.
        DraskRig twin(0xB408, prepare);
        twin.sim->clearLog();
        twin.device->resetStatistics();
        beforeWrite = reportsBeforeCommand(*twin.sim, quint8(DraskCommands::writeStorageBlockRequest(0).at(1)));
        QVERIFY(beforeWrite >= 0);
    }
    DraskRig rig(0xB408, prepare);
    const uint leftSinceReset = rig.device->statisticsList().at(8).toUInt();
    rig.sim->setReadsFail(unreadNow);
    if (refused)
        rig.sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    rig.sim->clearLog();
    FaultRig fault(rig.sim.get(), cut ? DeviceFault::GoneAfterReports : DeviceFault::None, beforeWrite + 1);
    fault.operation();
    QCOMPARE(int(rig.device->resetStatistics()), outcome);
    rig.sim->setReadsFail(false);
    rig.sim->refuseTransfers({});
    const QByteArray held = rig.sim->storageBlock(0);
    if (outcome != int(Drask::StatisticsReset::Done)) {
        QCOMPARE(held, kept);
        if (!unreadAtPlug) {
            QCOMPARE(rig.device->storage(), kept);
            // Not shown as reset: counted from the mouse's reset point still.
            QCOMPARE(rig.device->statisticsList().at(8).toUInt(), leftSinceReset);
        }
        return;
    }
    QCOMPARE(storageWrites(*rig.sim), 1);
    QCOMPARE(held, rig.device->storage());
    QCOMPARE(held.mid(DraskCommands::UsageRecord::WheelSteps, 4), kept.mid(DraskCommands::UsageRecord::WheelSteps, 4));
    QCOMPARE(held.mid(DraskCommands::UsageRecord::MostButtonsHeld, 4), kept.mid(DraskCommands::UsageRecord::MostButtonsHeld, 4));
    // Counted from the new baselines once the counters are read again.
    rig.device->updateStatistics();
    QCOMPARE(rig.device->statisticsList().at(8).toUInt(), 0u);
}

QTEST_MAIN(TestDraskStatistics)
#include "tst_draskstatistics.moc"
