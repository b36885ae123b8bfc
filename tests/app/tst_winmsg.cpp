#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/tesmodll.h"
#include "app/widget.h"
#include "framework/programfolder.h"
#include "platform/winmsg/winmsg.h"
#include "tests/app/hostedlibrary.h"
#include "tests/kit/testkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

constexpr quint32 wmUser = 0x400;

// Stands in for the on-screen display and records what it was asked to show.
class RecordingDisplay : public QObject
{
    Q_OBJECT
public:
    QStringList calls;

public slots:
    void showText(QString text, int position, int fontSize, int durationMs, int colour)
    {
        calls << QStringLiteral("showText %1 %2 %3 %4 %5").arg(text).arg(position).arg(fontSize).arg(durationMs).arg(colour);
    }
    int showTextWithResult(QString text, int, int, int durationMs, int)
    {
        calls << QStringLiteral("showTextWithResult %1 %2").arg(text).arg(durationMs);
        return 77;
    }
    void showProfile(QString text) { calls << QStringLiteral("showProfile ") + text; }
    void showDpi(int dpi) { calls << QStringLiteral("showDpi %1").arg(dpi); }
    void showVolume(int volume) { calls << QStringLiteral("showVolume %1").arg(volume); }
    void showBluePrint(QString text) { calls << QStringLiteral("showBluePrint ") + text; }
    void removeOsd(int id) { calls << QStringLiteral("removeOsd %1").arg(id); }
};

WindowMessage message(quint32 id, quint64 w = 0, qint64 l = 0, QByteArray data = {})
{
    WindowMessage m;
    m.message = id;
    m.wParam = w;
    m.lParam = l;
    m.data = std::move(data);
    return m;
}

QByteArray noticeRecord(const QString &text, int position, int fontSize, int seconds)
{
    return MessageRecordWriter().addText(text).addInt(position).addInt(fontSize).addInt(seconds).bytes();
}

QString answerText(const MessageAnswer &answer)
{
    // The bytes end with a zero unit; the result points to the same units in this process.
    const QString fromBytes =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(answer.data.constData()), answer.data.size() / 2 - 1);
    const auto *pointer = reinterpret_cast<const char16_t *>(quintptr(answer.result));
    return pointer && QString::fromUtf16(pointer) == fromBytes ? fromBytes : QStringLiteral("<pointer differs>");
}

bool send(const WindowMessage &m, MessageAnswer *answer = nullptr)
{
    return WindowMessages::send(QStringLiteral("QWidget"), QStringLiteral("KELM"), m, answer);
}

} // namespace

class TestWinMsg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordsKeepNullAndEmptyApart();
    void titleIsComparedWithoutCase();
    void postFromAnotherProcessReachesKelm();
    void oversizedFrameIsDropped();
    void eachInstanceHasItsOwnChannel();
    void onlyTheCompanionMessageComesFromOutside();
    void boxOpenedFromOutsideOutlivesItsConnection();

    void noticeDuration_data();
    void noticeDuration();
    void noticeWithResultAnswersItsId();
    void optionalNotices_data();
    void optionalNotices();
    void messageBoxes_data();
    void messageBoxes();
    void nullButtonKeepsPreviousButtonNotLastAnswer();
    void firmwareVersionAnswers_data();
    void firmwareVersionAnswers();
    void longAnswerIsCutTo63Units();
    void toggleOpensAndMinimises();
    void settingsWindowMessagesWhileMinimised();
    void deviceChangeRestartsTheCheck();
    void soundMessagesQueueTheirCode_data();
    void soundMessagesQueueTheirCode();
    void unknownMessagesAreNotHandled();
    void statisticsRequestsReachTheirLibraries_data();
    void statisticsRequestsReachTheirLibraries();

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> bus;
    std::unique_ptr<Widget> widget;
    RecordingDisplay display;
};

void TestWinMsg::init()
{
    folder = std::make_unique<TempProgramFolder>();
    bus = std::make_unique<SimBusScope>();
    widget = std::make_unique<Widget>();
    widget->setNoticeDisplay(&display);
    display.calls.clear();
    MsgBox::history().clear();
    MsgBox::setAnswer(-1);
}

void TestWinMsg::cleanup()
{
    widget.reset();
    bus.reset();
    folder.reset();
    MsgBox::setAnswer(-1);
}

void TestWinMsg::recordsKeepNullAndEmptyApart()
{
    const QByteArray bytes =
        MessageRecordWriter().addText(QStringLiteral("ä€")).addNullText().addText(QString()).addInt(-7).bytes();
    QCOMPARE(bytes.toHex(' '), QByteArray("02 00 00 00 e4 00 ac 20 ff ff ff ff 00 00 00 00 f9 ff ff ff"));
    MessageRecordReader reader(bytes);
    QString text;
    bool isNull = false;
    qint32 value = 0;
    QVERIFY(reader.readText(&text, &isNull));
    QCOMPARE(text, QStringLiteral("ä€"));
    QVERIFY(!isNull);
    QVERIFY(reader.readText(&text, &isNull));
    QVERIFY(isNull);
    QVERIFY(reader.readText(&text, &isNull));
    QVERIFY(!isNull);
    QVERIFY(text.isEmpty());
    QVERIFY(reader.readInt(&value));
    QCOMPARE(value, -7);
    QVERIFY(!reader.readInt(&value));
    // A count that runs past the end is refused, not read out of bounds.
    MessageRecordReader truncated(QByteArray::fromHex("05000000 4100"));
    QVERIFY(!truncated.readText(&text));
}

void TestWinMsg::titleIsComparedWithoutCase()
{
    QCOMPARE(WindowMessages::find(QStringLiteral("QWidget"), QStringLiteral("kelm")), widget->messageEndpoint());
    QCOMPARE(WindowMessages::find(QStringLiteral("QWidget"), QStringLiteral("KeLm")), widget->messageEndpoint());
    QVERIFY(!WindowMessages::find(QStringLiteral("qwidget"), QStringLiteral("KELM")));
    QCOMPARE(WindowMessages::socketPath(QStringLiteral("QWidget"), QStringLiteral("kelm")),
             WindowMessages::socketPath(QStringLiteral("QWidget"), QStringLiteral("KELM")));
    QVERIFY(!WindowMessages::post(QStringLiteral("QWidget"), QStringLiteral("nobody"), message(wmUser + 1)));
}

void TestWinMsg::postFromAnotherProcessReachesKelm()
{
    QVERIFY(widget->messageEndpoint()->isListening());
    QSignalSpy received(widget->messageEndpoint(), &MessageEndpoint::received);
    QProcess companion;
    companion.setProcessChannelMode(QProcess::ForwardedChannels);
    companion.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--post-audio-control")});
    QVERIFY(companion.waitForFinished(20000));
    QCOMPARE(companion.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
    const auto m = received.first().first().value<WindowMessage>();
    QCOMPARE(m.message, 0x2400u);
    QCOMPARE(m.wParam, 13u);
    QCOMPARE(m.lParam, 1);
    // Posted messages are handled as the companion's notices, not answered.
    QCOMPARE(received.first().at(1).toBool(), false);
}

void TestWinMsg::oversizedFrameIsDropped()
{
    QSignalSpy received(widget->messageEndpoint(), &MessageEndpoint::received);
    QLocalSocket socket;
    socket.connectToServer(WindowMessages::socketPath(QStringLiteral("QWidget"), QStringLiteral("KELM")));
    QVERIFY(socket.waitForConnected(5000));
    QByteArray header(24, '\0');
    header[2] = 0x10; // 1 MiB of data announced
    socket.write(header);
    QVERIFY(socket.waitForBytesWritten(5000));
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(received.size(), 0);
}

void TestWinMsg::eachInstanceHasItsOwnChannel()
{
    QVERIFY(widget->messageEndpoint()->isListening());
    QSignalSpy received(widget->messageEndpoint(), &MessageEndpoint::received);
    const auto companion = [](const QString &instance, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELM_INSTANCE_NAME"), instance);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                                              : -1;
    };
    // A Kelm of another instance name takes its own window's messages beside this one, and
    // what is posted there does not reach this one.
    QCOMPARE(companion(QStringLiteral("kelm-beside"), {QStringLiteral("--listen"), QStringLiteral("KELM")}), 0);
    QCOMPARE(companion(QStringLiteral("kelm/odd name"), {QStringLiteral("--listen"), QStringLiteral("KELM")}), 0);
    QCOMPARE(companion(QStringLiteral("kelm-beside"),
                       {QStringLiteral("--post"), QStringLiteral("kelm"), QStringLiteral("9216")}),
             1);
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 0);
}

namespace {

// Starts this test program as another process of the same user that posts messages.
bool runCompanion(const QStringList &arguments)
{
    QProcess companion;
    companion.setProcessChannelMode(QProcess::ForwardedChannels);
    companion.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--post")} + arguments);
    return companion.waitForFinished(20000) && companion.exitStatus() == QProcess::NormalExit
           && companion.exitCode() == 0;
}

} // namespace

void TestWinMsg::onlyTheCompanionMessageComesFromOutside()
{
    widget->settings->setValue(QStringLiteral("cnoDPIChange/useOSD"), true);
    MsgBox::setAnswer(1);
    QSignalSpy received(widget->messageEndpoint(), &MessageEndpoint::received);
    // A DPI notice, a message box, an update check, then the companion's own message last.
    QVERIFY(runCompanion({QStringLiteral("kelm"), QString::number(wmUser + 5), QString::number(wmUser + 0x0D),
                          QString::number(wmUser + 0x13), QStringLiteral("9216")}));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
    QCOMPARE(received.first().first().value<WindowMessage>().message, 0x2400u);
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 1);
    QVERIFY(display.calls.isEmpty());
    QVERIFY(MsgBox::history().isEmpty());
}

void TestWinMsg::boxOpenedFromOutsideOutlivesItsConnection()
{
    // An endpoint that does take a box message from outside. The box's own event loop runs
    // while the sender's connection closes; it is answered once the sender has gone.
    MessageEndpoint endpoint(QStringLiteral("QWidget"), QStringLiteral("box test"));
    endpoint.setRemoteMessages({wmUser + 0x0D});
    QProcess process;
    QStringList asked;
    endpoint.setHandler([&](const WindowMessage &m, MessageAnswer *) {
        MessageRecordReader reader(m.data);
        QString text;
        reader.readText(&text);
        asked << text;
        QEventLoop box;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, &box, [&] {
            if (process.state() != QProcess::NotRunning)
                return;
            user.stop();
            QTimer::singleShot(300, &box, &QEventLoop::quit);
        });
        user.start();
        box.exec(QEventLoop::DialogExec);
        return true;
    });
    QVERIFY(endpoint.listen());
    QSignalSpy received(&endpoint, &MessageEndpoint::received);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--post"), QStringLiteral("box test"), QString::number(wmUser + 0x0D)});
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 20000);
    QCOMPARE(asked, QStringList{"from outside"});
    QCOMPARE(process.exitCode(), 0);
    // Still taking messages afterwards.
    QVERIFY(runCompanion({QStringLiteral("box test"), QString::number(wmUser + 0x0D)}));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 20000);
}

void TestWinMsg::noticeDuration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("duration");
    QTest::newRow("5 s shows 5000 ms") << 5 << 5000;
    QTest::newRow("5998 s still counted") << 5998 << 5998000;
    QTest::newRow("5999 s is the long notice") << 5999 << 3599000;
    QTest::newRow("negative reads as huge") << -1 << 3599000;
}

void TestWinMsg::noticeDuration()
{
    QFETCH(int, seconds);
    QFETCH(int, duration);
    QVERIFY(!send(message(wmUser + 3, 0, 0, noticeRecord(QStringLiteral("hello"), 4, 2, seconds))));
    QCOMPARE(display.calls, QStringList{QStringLiteral("showText hello 4 2 %1 -1").arg(duration)});
}

void TestWinMsg::noticeWithResultAnswersItsId()
{
    MessageAnswer answer;
    QVERIFY(send(message(wmUser + 0x1C, 0, 0, noticeRecord(QStringLiteral("hi"), 1, 1, 2)), &answer));
    QCOMPARE(answer.result, 77);
    QVERIFY(!send(message(wmUser + 0x1D, 0, 77)));
    QCOMPARE(display.calls, (QStringList{QStringLiteral("showTextWithResult hi 2000"), QStringLiteral("removeOsd 77")}));
    // A short record is not read past its end.
    QVERIFY(!send(message(wmUser + 0x1C, 0, 0, QByteArray(3, '\0')), &answer));
}

void TestWinMsg::optionalNotices_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0x404 profile") << wmUser + 4 << "cnoProfileChange/useOSD" << "showProfile P2";
    QTest::newRow("0x405 dpi") << wmUser + 5 << "cnoDPIChange/useOSD" << "showDpi 800";
    QTest::newRow("0x407 volume") << wmUser + 7 << "cnoVolumeChange/useOSD" << "showVolume 800";
}

void TestWinMsg::optionalNotices()
{
    QFETCH(quint32, id);
    QFETCH(QString, option);
    QFETCH(QString, shown);
    const WindowMessage m = message(id, 0, 800, MessageRecordWriter().addText(QStringLiteral("P2")).bytes());
    QVERIFY(!send(m));
    QVERIFY(display.calls.isEmpty());
    widget->settings->setValue(option, true);
    QVERIFY(!send(m));
    QCOMPARE(display.calls, QStringList{shown});
}

void TestWinMsg::messageBoxes_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("0x40A type 1") << wmUser + 0x0A << 1 << "";
    QTest::newRow("0x40B type 2") << wmUser + 0x0B << 2 << "";
    QTest::newRow("0x40C type 5") << wmUser + 0x0C << 5 << "";
    QTest::newRow("0x40D type 3 with text") << wmUser + 0x0D << 3 << "careful";
}

void TestWinMsg::messageBoxes()
{
    QFETCH(quint32, id);
    QFETCH(int, type);
    QFETCH(QString, text);
    MsgBox::setAnswer(2);
    MessageAnswer answer;
    QVERIFY(send(message(id, 0, 0, MessageRecordWriter().addText(text).bytes()), &answer));
    QCOMPARE(answer.result, 2);
    QCOMPARE(MsgBox::history().size(), 1);
    QCOMPARE(MsgBox::history().first().type, type);
    QCOMPARE(MsgBox::history().first().message, text);
}

void TestWinMsg::nullButtonKeepsPreviousButtonNotLastAnswer()
{
    MessageAnswer answer;
    QVERIFY(send(message(wmUser + 0x0E, 0, 0,
                         MessageRecordWriter()
                             .addText(QStringLiteral("first"))
                             .addText(QStringLiteral("Yes"))
                             .addText(QStringLiteral("No"))
                             .addNullText()
                             .bytes()),
                 &answer));
    // A string answer in between must not leak into the buttons.
    QVERIFY(send(message(wmUser + 0x11), &answer));
    QVERIFY(send(message(wmUser + 0x0E, 0, 0,
                         MessageRecordWriter()
                             .addText(QStringLiteral("second"))
                             .addNullText()
                             .addText(QStringLiteral("Later"))
                             .addText(QStringLiteral("Never"))
                             .bytes()),
                 &answer));
    QCOMPARE(MsgBox::history().size(), 2);
    const MsgBox::Call first = MsgBox::history().at(0);
    QCOMPARE(first.type, 6);
    QCOMPARE(QStringList({first.button1, first.button2, first.button3}), QStringList({"Yes", "No", ""}));
    const MsgBox::Call second = MsgBox::history().at(1);
    QCOMPARE(second.message, QStringLiteral("second"));
    QCOMPARE(QStringList({second.button1, second.button2, second.button3}), QStringList({"Yes", "Later", "Never"}));
}

void TestWinMsg::firmwareVersionAnswers_data()
{
    QTest::addColumn<qint64>("productId");
    QTest::addColumn<QString>("text");
    QTest::newRow("0xB401 is no hosted library") << qint64(0xB401) << "PID Error...";
    QTest::newRow("0 is no hosted library") << qint64(0) << "PID Error...";
    // The version list is the settings window's; without a fetched version the text is empty.
    QTest::newRow("0xB400 known") << qint64(0xB400) << "";
}

void TestWinMsg::firmwareVersionAnswers()
{
    QFETCH(qint64, productId);
    QFETCH(QString, text);
    MessageAnswer answer;
    QVERIFY(send(message(wmUser + 0x0F, 0, productId), &answer));
    QCOMPARE(answerText(answer), text);
}

void TestWinMsg::longAnswerIsCutTo63Units()
{
    // The program's version comes from the interface pack; give it a 70-unit text.
    const QString version(70, QLatin1Char('v'));
    QVERIFY(folder->write(QStringLiteral("devpack/index.qs"), "var version = \"" + version.toLatin1() + "\";"));
    const QString rcc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/\">"
                                       "<file>index.qs</file></qresource></RCC>");
    QVERIFY(folder->write(QStringLiteral("devpack/pack.qrc"), rcc.toLatin1()));
    QProcess compile;
    compile.setWorkingDirectory(folder->filePath(QStringLiteral("devpack")));
    compile.start(QStringLiteral(KELM_RCC), {QStringLiteral("-binary"), QStringLiteral("pack.qrc"), QStringLiteral("-o"),
                                            folder->filePath(QStringLiteral("long.qrs"))});
    QVERIFY(compile.waitForFinished(20000));
    QCOMPARE(compile.exitCode(), 0);
    QVERIFY(QResource::registerResource(folder->filePath(QStringLiteral("long.qrs"))));
    MessageAnswer answer;
    QVERIFY(send(message(wmUser + 0x11), &answer));
    QResource::unregisterResource(folder->filePath(QStringLiteral("long.qrs")));
    QCOMPARE(answerText(answer), version.left(63));
    QCOMPARE(answer.data.size(), 64 * 2);
}

void TestWinMsg::toggleOpensAndMinimises()
{
    QVERIFY(widget->settingsWindow);
    QVERIFY(!send(message(wmUser + 1)));
    QVERIFY(!widget->settingsWindow);
    QVERIFY(widget->minimised);
    QVERIFY(!send(message(wmUser + 1)));
    QVERIFY(widget->settingsWindow);
    QVERIFY(!widget->minimised);
    QVERIFY(!send(message(wmUser + 2)));
    QVERIFY(!widget->settingsWindow);
}

void TestWinMsg::settingsWindowMessagesWhileMinimised()
{
    widget->funcMinimize();
    QVERIFY(!widget->settingsWindow);
    MessageAnswer answer;
    for (quint32 id : {wmUser + 0x0A, wmUser + 0x0D, wmUser + 0x0E, wmUser + 0x13})
        QVERIFY2(!send(message(id), &answer), qPrintable(QString::number(id, 16)));
    QVERIFY(!send(message(wmUser + 9, 0, 50)));
    QVERIFY(!send(message(0x2400, 13, 1)));
    QVERIFY(MsgBox::history().isEmpty());
    QVERIFY(!widget->settingsWindow);
    // Version texts still answer.
    QVERIFY(send(message(wmUser + 0x12), &answer));
    QCOMPARE(answerText(answer), QString());
}

void TestWinMsg::deviceChangeRestartsTheCheck()
{
    QTimer *check = widget->deviceCheckTimerObject();
    check->stop();
    QVERIFY(!send(message(0x0219, 0x0007)));
    QVERIFY(!check->isActive());
    QVERIFY(!send(message(0x0219, 0x8000)));
    QVERIFY(check->isActive());
    check->stop();
    QVERIFY(!send(message(0x0219, 0x8004)));
    QVERIFY(check->isActive());
    QCOMPARE(check->interval(), 1000);
}

void TestWinMsg::soundMessagesQueueTheirCode_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("code");
    QTest::newRow("0x419 profile") << wmUser + 0x19 << qint64(3) << 3;
    QTest::newRow("0x41A dpi") << wmUser + 0x1A << qint64(2) << 258;
    QTest::newRow("0x41B volume") << wmUser + 0x1B << qint64(255) << 767;
    QTest::newRow("index past a byte is dropped") << wmUser + 0x1A << qint64(256) << -1;
    QTest::newRow("index that would overflow") << wmUser + 0x1B << qint64(0x7FFFFFFF) << -1;
    QTest::newRow("negative index") << wmUser + 0x19 << qint64(-1) << -1;
    QTest::newRow("index wider than int") << wmUser + 0x19 << (qint64(1) << 32) + 3 << -1;
}

void TestWinMsg::soundMessagesQueueTheirCode()
{
    QFETCH(quint32, id);
    QFETCH(qint64, index);
    QFETCH(int, code);
    QCOMPARE(widget->queuedNoticeCode(), -1);
    QVERIFY(!send(message(id, 0, index)));
    QCOMPARE(widget->queuedNoticeCode(), code);
}

void TestWinMsg::unknownMessagesAreNotHandled()
{
    MessageAnswer answer;
    for (quint32 id : {0x0031u, wmUser + 6, wmUser + 0x21, 0x2401u})
        QVERIFY2(!send(message(id), &answer), qPrintable(QString::number(id, 16)));
}

void TestWinMsg::statisticsRequestsReachTheirLibraries_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("mouseReads");
    QTest::addColumn<int>("keyboardReads");
    QTest::newRow("0x41F the mouse library") << wmUser + 0x1F << 1 << 0;
    QTest::newRow("0x420 both keyboard hosts") << wmUser + 0x20 << 0 << 2;
}

void TestWinMsg::statisticsRequestsReachTheirLibraries()
{
    QFETCH(quint32, id);
    QFETCH(int, mouseReads);
    QFETCH(int, keyboardReads);
    // A plain address: nothing leaves the machine, the library hears "no data".
    ProgramFolder::settings()->setValue(QStringLiteral("Statistics/address"), QStringLiteral("http://127.0.0.1:9/"));
    HostedLibrary mouseLibrary(*folder, QStringLiteral("PLM5532.dll"));
    HostedLibrary keyboardLibrary(*folder, QStringLiteral("PLK9416.dll"));
    QVERIFY2(mouseLibrary.loaded && keyboardLibrary.loaded, qPrintable(mouseLibrary.errorString()));
    const WId window = widget->winId();
    const struct { const char *lib; const char *path; quint16 pid; } rows[] = {
        {"PLM5532.dll", "sim/korvo/0", 0xB400},
        {"PLK9416.dll", "sim/quaril1/0", 0xB402},
        {"PLK9416.dll", "sim/quaril2/0", 0xB403},
    };
    for (const auto &row : rows) {
        const QString path = QLatin1String(row.path);
        widget->hosts.insert(path, new TesmoDLL(QLatin1String(row.lib), window, path, QStringLiteral("M"), 0x1B80, row.pid));
    }
    QVERIFY(!send(message(id)));
    const QStringList reads = {QStringLiteral("getMuscleMemoryKorvo"), QStringLiteral("getMuscleMemoryQuaril")};
    QCOMPARE(mouseLibrary.count(reads.at(0)), mouseReads);
    QCOMPARE(mouseLibrary.count(reads.at(1)), 0);
    QCOMPARE(keyboardLibrary.count(reads.at(0)), 0);
    QCOMPARE(keyboardLibrary.count(reads.at(1)), keyboardReads);
}

int main(int argc, char *argv[])
{
    if (argc > 3 && std::strcmp(argv[1], "--post") == 0) {
        // Another program of the user: posts each message number to the window of that title.
        QCoreApplication app(argc, argv);
        const QStringList arguments = app.arguments();
        for (const QString &number : arguments.mid(3)) {
            WindowMessage m;
            m.message = number.toUInt();
            m.wParam = 13;
            m.lParam = 800;
            m.data = MessageRecordWriter().addText(QStringLiteral("from outside")).bytes();
            if (!WindowMessages::post(QStringLiteral("QWidget"), arguments.at(2), m))
                return 1;
        }
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "--listen") == 0) {
        // Another Kelm's window: 0 when it takes its messages.
        QCoreApplication app(argc, argv);
        MessageEndpoint endpoint(QStringLiteral("QWidget"), app.arguments().at(2));
        return endpoint.listen() ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--post-audio-control") == 0) {
        // The headset companion: bass, FPS or virtual sound button changed.
        QCoreApplication app(argc, argv);
        WindowMessage m;
        m.message = 0x2400;
        m.wParam = 13;
        m.lParam = 1;
        return WindowMessages::post(QStringLiteral("QWidget"), QStringLiteral("kelm"), m) ? 0 : 1;
    }
    // A runtime folder of this test's own, shared with the companion it starts.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TestWinMsg test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winmsg.moc"
