#include "app/tesmodll.h"
#include "app/tesmodllabi.h"
#include "framework/programfolder.h"
#include "platform/winmsg/winmsg.h"
#include "tests/app/hostedlibrary.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <memory>
#include <optional>

#include <dlfcn.h>

namespace {

constexpr quint16 korvoPid = 0xB400;
constexpr WId mainWindowId = 0x4000021;

struct WindowCalls
{
    QStringList calls;
    QList<QRect> moves;
};

QByteArray expectedBlock(const QString &model, const QString &path, quint16 vid, quint16 pid)
{
    QByteArray block(396, '\0');
    auto put = [&](int offset, const QString &text, int units) {
        for (int i = 0; i < qMin(int(text.size()), units); ++i) {
            block[offset + 2 * i] = char(text.at(i).unicode() & 0xFF);
            block[offset + 2 * i + 1] = char(text.at(i).unicode() >> 8);
        }
    };
    put(0, model, 65);
    put(130, path, 127);
    block[384] = char(vid & 0xFF);
    block[385] = char(vid >> 8);
    block[386] = char(pid & 0xFF);
    block[387] = char(pid >> 8);
    return block;
}

QString u16(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QStringLiteral("<null>");
}

} // namespace

class TestTesmoDLL : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dataBlockReachesLibrary_data();
    void dataBlockReachesLibrary();
    void windowFollowsMainWindow();
    void libraryWithoutWindow();
    void textArgumentsAreCut();
    void libraryOutsideProgramFolderIsNotLoaded_data();
    void libraryOutsideProgramFolderIsNotLoaded();
    void closeApplicationGetsWindowHandle();
    void librarySendsAnsweredMessages();

    void mouseCountersArePosted();
    void oneRequestAtATime();
    void replyReachesLibrary_data();
    void replyReachesLibrary();
    void failedRequestIsRetriedAtNextTick();
    void loggedOutLibraryStopsTimer();
    void keyboardHostSendsKeyboardForm();
    void destroyWithRequestInFlight();
    void certificateIsVerified_data();
    void certificateIsVerified();
    void plainAddressSendsNothing_data();
    void plainAddressSendsNothing();

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::shared_ptr<WindowCalls> window;
};

void TestTesmoDLL::init()
{
    folder = std::make_unique<TempProgramFolder>();
    window = std::make_shared<WindowCalls>();
    auto calls = window;
    TesmoDLL::setWindowControl(TesmoDLL::WindowControl{
        [calls](WId id) { calls->calls << QStringLiteral("show %1").arg(id, 0, 16); },
        [calls](WId id) { calls->calls << QStringLiteral("hide %1").arg(id, 0, 16); },
        [calls](WId id, QRect r) {
            calls->calls << QStringLiteral("move %1").arg(id, 0, 16);
            calls->moves << r;
        }});
}

void TestTesmoDLL::cleanup()
{
    TesmoDLL::setWindowControl(std::nullopt);
    folder.reset();
}

void TestTesmoDLL::dataBlockReachesLibrary_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("path");
    QTest::newRow("short texts") << "KORVO" << "/dev/hidraw3";
    QTest::newRow("70-character model cut to 65 units") << QString(70, QLatin1Char('M')) << "/dev/hidraw3";
    QTest::newRow("65-character model without terminator") << QString(65, QChar(0x4E2D)) << "/dev/hidraw0";
    QTest::newRow("200-character path cut to 127 units") << "KORVO" << QString(200, QLatin1Char('p'));
}

void TestTesmoDLL::dataBlockReachesLibrary()
{
    QFETCH(QString, model);
    QFETCH(QString, path);
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    QVERIFY2(lib.loaded, qPrintable(lib.errorString()));
    {
        TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, path, model, 0x1B80, korvoPid);
        QCOMPARE(lib.events(), QStringList{QStringLiteral("LoadApplication")});
    }
    const auto *block = lib.record<AppDataBlock>("testDataBlock");
    const QByteArray bytes(reinterpret_cast<const char *>(block->bytes), 396);
    QCOMPARE(bytes.toHex(' '), expectedBlock(model, path, 0x1B80, korvoPid).toHex(' '));
    QCOMPARE(bytes.mid(384, 12), hexBytes("80 1b 00 b4 00 00 00 00 00 00 00 00"));
    const auto *info = lib.record<AppWindowInfo>("testWindowInfo");
    QCOMPARE(info->parent, quint32(mainWindowId));
    QCOMPARE((QList<int>{info->x, info->y, info->width, info->height, info->reserved}), (QList<int>{0, 0, 1024, 690, 0}));
}

void TestTesmoDLL::windowFollowsMainWindow()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.moveUI(10, 10);
    host.hideUI();
    QVERIFY2(window->calls.isEmpty(), "nothing to show before the window is opened");

    host.openUI();
    host.moveUI(100, 800);
    host.hideUI();
    QCOMPARE(window->calls, (QStringList{"show 1234", "move 1234", "hide 1234"}));
    QCOMPARE(window->moves.value(0), QRect(100, 110, 1024, 690));
    host.openUI();
    QCOMPARE(lib.count(QStringLiteral("OpenUI")), 1);

    host.closeUI();
    host.moveUI(0, 0);
    QCOMPARE(window->calls.size(), 4);
    host.openUI();
    QCOMPARE(lib.count(QStringLiteral("OpenUI")), 2);
    QCOMPARE(lib.count(QStringLiteral("CloseUI")), 1);

    QVERIFY(!host.isModified());
    lib.set("testSetModified", true);
    QVERIFY(host.isModified());
    host.applyChanges();
    QVERIFY(!host.isModified());
    QCOMPARE(lib.count(QStringLiteral("DoApply")), 1);
}

void TestTesmoDLL::libraryWithoutWindow()
{
    HostedLibrary lib(*folder, QStringLiteral("PLK9416.dll"), "libkelm_testapp_noui.so");
    TesmoDLL host(QStringLiteral("PLK9416.dll"), mainWindowId, QStringLiteral("/dev/hidraw2"), QStringLiteral("QUARIL"),
                  0x1B80, 0xB402);
    host.openUI();
    host.moveUI(1, 2);
    QVERIFY(window->calls.isEmpty());
    host.closeUI();
    QCOMPARE(lib.count(QStringLiteral("CloseUI")), 1);
}

void TestTesmoDLL::textArgumentsAreCut()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.updateFirmware(folder->filePath(QStringLiteral("FWUpdater/korvo_fw_1.07.bin")));
    const QString longName = QString(300, QLatin1Char('f'));
    host.updateFirmware(QStringLiteral("/tmp/") + longName);
    host.setLanguageFile(QStringLiteral("hints/ar.js"), true);
    host.setLanguageFile(longName, false);
    host.setLanguage(3);
    host.setKeyMap(1);
    const QStringList events = lib.events().mid(1);
    QCOMPARE(events, (QStringList{"FWUpdateStart korvo_fw_1.07.bin", "FWUpdateStart " + QString(255, QLatin1Char('f')),
                                  "setLanguageFile hints/ar.js right", "setLanguageFile " + QString(255, QLatin1Char('f')) + " left",
                                  "setLanguage 3", "setKeyMap 1"}));
}

void TestTesmoDLL::libraryOutsideProgramFolderIsNotLoaded_data()
{
    QTest::addColumn<QString>("lib");
    QTest::addColumn<QString>("decoy"); // where a library of that name lies, from the program folder
    QTest::newRow("missing file") << "PLM5532.dll" << "sub/PLM5532.dll";
    QTest::newRow("sub-folder name") << "sub/PLM5532.dll" << "sub/PLM5532.dll";
    QTest::newRow("parent folder name") << "../PLM5532.dll" << "../PLM5532.dll";
}

void TestTesmoDLL::libraryOutsideProgramFolderIsNotLoaded()
{
    QFETCH(QString, lib);
    QFETCH(QString, decoy);
    // The file exists, but not where a plain name in the program folder would find it.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("sub")));
    HostedLibrary other(*folder, decoy);
    QVERIFY2(other.errorString().isEmpty(), qPrintable(other.errorString()));
    TesmoDLL host(lib, mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"), 0x1B80, korvoPid);
    host.openUI();
    QVERIFY(!host.isModified());
    host.requestMouseStatistics();
    const QStringList events = other.events();
    if (decoy.startsWith(QLatin1String("..")))
        QFile::remove(folder->filePath(decoy));
    QVERIFY(events.isEmpty());
    QVERIFY(window->calls.isEmpty());
}

void TestTesmoDLL::librarySendsAnsweredMessages()
{
    // The main window's handler, as the program sets it up.
    MessageEndpoint endpoint(QStringLiteral("QWidget"), QStringLiteral("KELM"));
    QList<WindowMessage> seen;
    static const char16_t version[] = u"1.2.3";
    endpoint.setHandler([&seen](const WindowMessage &m, MessageAnswer *answer) {
        seen << m;
        if (m.message == 0x40A) {
            answer->result = 2;
            return true;
        }
        if (m.message == 0x411) {
            answer->result = qint64(quintptr(version));
            return true;
        }
        return false;
    });
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    using SendFn = std::int64_t (*)(std::uint32_t, std::int64_t, const void *, std::uint32_t);
    const auto send = reinterpret_cast<SendFn>(lib.resolve("testSend"));
    QVERIFY(send);
    const QByteArray record = MessageRecordWriter().addText(QStringLiteral("Sure?")).bytes();
    QCOMPARE(send(0x40A, 0, record.constData(), std::uint32_t(record.size())), std::int64_t(2));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().data, record);
    const auto *text = reinterpret_cast<const char16_t *>(quintptr(send(0x411, 0, nullptr, 0)));
    QCOMPARE(QString::fromUtf16(text), QStringLiteral("1.2.3"));
    // Not handled: 0.
    QCOMPARE(send(0x4FF, 0, nullptr, 0), std::int64_t(0));
    QCOMPARE(seen.size(), 3);
}

void TestTesmoDLL::closeApplicationGetsWindowHandle()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    {
        TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"),
                      QStringLiteral("KORVO"), 0x1B80, korvoPid);
    }
    QCOMPARE(lib.events().last(), QStringLiteral("CloseApplication 0"));
    {
        TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"),
                      QStringLiteral("KORVO"), 0x1B80, korvoPid);
        host.openUI();
    }
    QCOMPARE(lib.events().last(), QStringLiteral("CloseApplication %1").arg(0x1234));
    QCOMPARE(lib.count(QStringLiteral("LoadApplication")), 2);
}

// ---- statistics

namespace {

// One key and self-signed certificate for the test's service, made on first use.
struct TlsKeys
{
    QSslCertificate certificate;
    QSslKey key;
};

const TlsKeys *tlsKeys()
{
    static std::optional<TlsKeys> made;
    static bool tried = false;
    if (tried)
        return made ? &*made : nullptr;
    tried = true;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (!QSslSocket::supportsSsl() || openssl.isEmpty())
        return nullptr;
    QTemporaryDir keys;
    QProcess make;
    make.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keys.filePath("key.pem"), "-out",
                         keys.filePath("cert.pem")});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        return nullptr;
    QFile certFile(keys.filePath("cert.pem"));
    QFile keyFile(keys.filePath("key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return nullptr;
    TlsKeys result{QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem)};
    if (result.certificate.isNull() || result.key.isNull())
        return nullptr;
    made = result;
    return &*made;
}

// Trusts the test certificate while it lives.
class TrustedCertificate
{
public:
    explicit TrustedCertificate(const QSslCertificate &certificate) : original(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration withTestCa = original;
        withTestCa.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(withTestCa);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(original); }

private:
    const QSslConfiguration original;
};

} // namespace

// The service speaks only https: a server with the test certificate, trusted.
#define TRUSTED_SERVER(name)                                                                                           \
    const TlsKeys *keys = tlsKeys();                                                                                   \
    if (!keys)                                                                                                         \
        QSKIP("no TLS backend or no openssl to make the test certificate");                                           \
    TrustedCertificate trust(keys->certificate);                                                                       \
    TestHttpServer name(keys->certificate, keys->key)

namespace {

void setService(const QString &address)
{
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), address);
}

QTimer *timerOf(TesmoDLL &host)
{
    return host.findChild<QTimer *>();
}

QJsonObject document(const TestHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

void TestTesmoDLL::mouseCountersArePosted()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1,"Level":7})");
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    QVERIFY(!timerOf(host)->isActive());
    host.requestMouseStatistics();
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);

    QCOMPARE(server.requests.size(), 1);
    const TestHttpServer::Request &request = server.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("content-length").toInt(), request.body.size());
    const QJsonObject json = document(request);
    QCOMPARE(json.value("username").toString(), QStringLiteral("player"));
    QCOMPARE(json.value("password").toString(), QStringLiteral("secret"));
    QCOMPARE(json.value("deviceType").toString(), QStringLiteral("mouse"));
    QCOMPARE(json.value("deviceName").toString(), QStringLiteral("KORVO"));
    QCOMPARE(json.value("protocol").toInt(), 1);
    const QStringList counters = {"keyLeft", "keyRight", "keyMiddle", "keyOthers", "distance", "speed", "acceleration",
                                  "scrollDistance", "burstSpeed", "gamut", "explosiveness", "omnipresence",
                                  "leviedPressure", "endurance"};
    QCOMPARE(json.size(), 5 + counters.size());
    for (int i = 0; i < counters.size() - 1; ++i)
        QCOMPARE(json.value(counters.at(i)).toInteger(), i + 1);
    QCOMPARE(json.value("endurance").toInteger(), Q_INT64_C(4000000000));

    QVERIFY(timerOf(host)->isActive());
    QCOMPARE(timerOf(host)->interval(), 180000);
    QVERIFY(!timerOf(host)->isSingleShot());
}

void TestTesmoDLL::oneRequestAtATime()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1})");
    server.hold("/kelm0");
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.requestMouseStatistics();
    host.requestMouseStatistics();
    QTRY_VERIFY(server.isWaiting("/kelm0"));
    host.slotTimerAgonix();
    server.release("/kelm0");
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);
    QCOMPARE(server.requests.size(), 1);
}

void TestTesmoDLL::replyReachesLibrary_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ok, protocol 1, level 7") << 200 << QByteArray(R"({"Result":"ok","Protocol":1,"Level":7})") << true;
    QTest::newRow("protocol 2") << 200 << QByteArray(R"({"Result":"ok","Protocol":2,"Level":7})") << false;
    QTest::newRow("result not ok") << 200 << QByteArray(R"({"Result":"denied","Protocol":1,"Level":7})") << false;
    QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << false;
    QTest::newRow("server error") << 500 << QByteArray(R"({"Result":"ok","Protocol":1,"Level":7})") << false;
}

void TestTesmoDLL::replyReachesLibrary()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", reply, status);
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.requestMouseStatistics();
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);
    const auto *record = lib.record<AgonixStatistics>("testLastStatistics");
    if (accepted) {
        QCOMPARE(u16(record->updateDate), QString());
        QCOMPARE(u16(record->account), QString());
        QCOMPARE(record->level, 7);
    } else {
        QCOMPARE(u16(record->account), QStringLiteral("<null>"));
        QCOMPARE(record->level, 0);
    }
    const auto *numbers = reinterpret_cast<const std::int32_t *>(&record->level);
    const int count = int((reinterpret_cast<const char *>(&record->pmvLvl) - reinterpret_cast<const char *>(&record->level)) / 4) + 1;
    QCOMPARE(count, 25);
    for (int i = 1; i < count; ++i)
        QCOMPARE(numbers[i], 0);
    QCOMPARE(record->uniquePlayers, 0);
}

void TestTesmoDLL::failedRequestIsRetriedAtNextTick()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", "busy", 503);
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.requestMouseStatistics();
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);
    QVERIFY(timerOf(host)->isActive());
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1,"Exp":12,"Account":"neo","UpdateDate":"2024-05-01"})");
    host.slotTimerAgonix();
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 2);
    QCOMPARE(server.requests.size(), 2);
    const auto *record = lib.record<AgonixStatistics>("testLastStatistics");
    QCOMPARE(record->exp, 12);
    QCOMPARE(u16(record->account), QStringLiteral("neo"));
    QCOMPARE(u16(record->updateDate), QStringLiteral("2024-05-01"));
}

void TestTesmoDLL::loggedOutLibraryStopsTimer()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1})");
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    host.requestMouseStatistics();
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);
    QVERIFY(timerOf(host)->isActive());

    lib.set("testSetLoggedIn", false);
    host.slotTimerAgonix();
    QVERIFY(!timerOf(host)->isActive());
    QCOMPARE(server.requests.size(), 1);

    lib.set("testSetLoggedIn", true);
    host.requestMouseStatistics();
    QVERIFY(timerOf(host)->isActive());
    QTRY_COMPARE(server.requests.size(), 2);
}

void TestTesmoDLL::keyboardHostSendsKeyboardForm()
{
    HostedLibrary lib(*folder, QStringLiteral("PLK9416.dll"));
    TRUSTED_SERVER(server);
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1})");
    setService(server.base());
    TesmoDLL host(QStringLiteral("PLK9416.dll"), mainWindowId, QStringLiteral("/dev/hidraw2"), QStringLiteral("QUARIL"),
                  0x1B80, 0xB403);
    host.slotTimerAgonix();
    QTRY_COMPARE(server.requests.size(), 1);
    const QJsonObject json = document(server.requests.first());
    QCOMPARE(json.value("deviceType").toString(), QStringLiteral("keyboard"));
    QCOMPARE(json.value("deviceName").toString(), QStringLiteral("QUARIL"));
    QCOMPARE(json.size(), 15);
    QCOMPARE(json.value("keyTotal").toInt(), 21);
    QCOMPARE(json.value("reach").toInt(), 28);
    QCOMPARE(json.value("endurance").toInt(), 30);
    QVERIFY(!json.contains("keyLeft"));
}

void TestTesmoDLL::destroyWithRequestInFlight()
{
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TRUSTED_SERVER(server);
    server.hold("/kelm0");
    setService(server.base());
    {
        TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"),
                      QStringLiteral("KORVO"), 0x1B80, korvoPid);
        host.requestMouseStatistics();
        QTRY_VERIFY(server.isWaiting("/kelm0"));
    }
    // The aborted request never reaches into the library being closed.
    QCOMPARE(lib.events(), (QStringList{"LoadApplication", "getMuscleMemoryKorvo", "CloseApplication 0"}));
    QTest::qWait(50);
    QCOMPARE(lib.count(QStringLiteral("setAgonix")), 0);
}

void TestTesmoDLL::certificateIsVerified_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("trusted certificate gives the statistics") << true;
    QTest::newRow("untrusted certificate gives the no-data form") << false;
}

void TestTesmoDLL::certificateIsVerified()
{
    QFETCH(bool, trusted);
    const TlsKeys *keys = tlsKeys();
    if (!keys)
        QSKIP("no TLS backend or no openssl to make the test certificate");
    std::optional<TrustedCertificate> trust;
    if (trusted)
        trust.emplace(keys->certificate);
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TestHttpServer server(keys->certificate, keys->key);
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1,"Level":7})");
    setService(server.base());
    {
        TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"),
                      QStringLiteral("KORVO"), 0x1B80, korvoPid);
        host.requestMouseStatistics();
        QTRY_COMPARE_WITH_TIMEOUT(lib.count(QStringLiteral("setAgonix")), 1, 20000);
    }
    const auto *record = lib.record<AgonixStatistics>("testLastStatistics");
    QCOMPARE(record->level, trusted ? 7 : 0);
    QCOMPARE(record->account == nullptr, !trusted);
    QCOMPARE(server.requests.size(), trusted ? 1 : 0);
}

void TestTesmoDLL::plainAddressSendsNothing_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("http") << "http";
    QTest::newRow("no scheme") << "";
}

void TestTesmoDLL::plainAddressSendsNothing()
{
    QFETCH(QString, scheme);
    HostedLibrary lib(*folder, QStringLiteral("PLM5532.dll"));
    TestHttpServer server;
    server.serve("/kelm0", R"({"Result":"ok","Protocol":1,"Level":7})");
    const QString address = server.base();
    setService(scheme.isEmpty() ? address.mid(address.indexOf(QLatin1String("://")) + 3) : address);
    TesmoDLL host(QStringLiteral("PLM5532.dll"), mainWindowId, QStringLiteral("/dev/hidraw1"), QStringLiteral("KORVO"),
                  0x1B80, korvoPid);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an https address"));
    host.requestMouseStatistics();
    // The library hears "no data" and the timer tries again; the password went nowhere.
    QTRY_COMPARE(lib.count(QStringLiteral("setAgonix")), 1);
    QVERIFY(lib.record<AgonixStatistics>("testLastStatistics")->account == nullptr);
    QVERIFY(timerOf(host)->isActive());
    QCoreApplication::processEvents();
    QVERIFY(server.requests.isEmpty());
}

QTEST_MAIN(TestTesmoDLL)
#include "tst_tesmodll.moc"
