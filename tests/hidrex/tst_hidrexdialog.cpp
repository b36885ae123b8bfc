#include "tests/hidrex/hidrexrig.h"

#include <QApplication>

// The dialog: its log lines, the LED patterns it plays when Kelm answers, "-show" and the
// clearing of the log.
class TestHidrexDialog : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { HeadsetKeyWatcher::setSleeper(nullptr); }

    void logLines_data();
    void logLines();
    void ledPatterns_data();
    void ledPatterns();
    void commandLine_data();
    void commandLine();
    void doubleClickClearsTheLog();
    void kelmFindsTheDialogByCaptionAlone();
};

void TestHidrexDialog::logLines_data()
{
    QTest::addColumn<uint>("message");
    QTest::addColumn<quint64>("w");
    QTest::addColumn<qint64>("l");
    QTest::addColumn<QString>("line");
    QTest::newRow("removed") << 0x1401u << quint64(0) << qint64(0) << "HID device removed!";
    QTest::newRow("key down") << 0x1402u << quint64(3) << qint64(0) << "Key #3 down!";
    QTest::newRow("key up") << 0x1403u << quint64(4) << qint64(0) << "Key #4 up!";
    QTest::newRow("volume key down") << 0x1404u << quint64(1) << qint64(0) << "Volume Key #1 down!";
    QTest::newRow("volume key up") << 0x1405u << quint64(2) << qint64(0) << "Volume Key #2 up!";
    QTest::newRow("playback mute") << 0x1406u << quint64(0) << qint64(0) << "Playback Mute button pressed!";
    QTest::newRow("record mute") << 0x1407u << quint64(0) << qint64(0) << "Record Mute button pressed!";
    QTest::newRow("GPIO in hex") << 0x1408u << quint64(12) << qint64(0) << "GPIO Event:c";
    QTest::newRow("generic: bytes lowest first") << 0x1409u << quint64(0x0A030201) << qint64(250)
                                                 << "GENERIC Event:1 2 3 a 250(ms)";
    QTest::newRow("generic: negative time") << 0x1409u << quint64(0xFF) << qint64(-5) << "GENERIC Event:ff 0 0 0 -5(ms)";
    QTest::newRow("Kelm's answer in hex") << 0x2400u << quint64(101) << qint64(1) << "KELM audio control Event:65, 1";
}

void TestHidrexDialog::logLines()
{
    QFETCH(uint, message);
    QFETCH(quint64, w);
    QFETCH(qint64, l);
    QFETCH(QString, line);
    HidrexRig rig({false, true, false, QString()});
    rig.deliver(message, w, l);
    QCOMPARE(rig.log(), QStringList{line});
}

void TestHidrexDialog::ledPatterns_data()
{
    QTest::addColumn<QString>("gpio"); // button presses before Kelm's answer
    QTest::addColumn<quint64>("eventId");
    QTest::addColumn<QString>("leds"); // value,mask per call; "|" a pause of 300 ms
    QTest::newRow("bass") << "" << quint64(1) << "12,13 | 13,13 | 13,12";
    QTest::newRow("FPS") << "" << quint64(13) << "5,13 | 13,13";
    QTest::newRow("virtual sound") << "" << quint64(101) << "9,13 | 13,13";
    QTest::newRow("other id, no effect on") << "" << quint64(7) << "";
    QTest::newRow("other id, FPS on") << "5 13" << quint64(7) << "5,13 | 13,13";
    QTest::newRow("other id, bass on") << "12 13" << quint64(7) << "12,13 | 13,13 | 13,12";
    QTest::newRow("other id, virtual sound on") << "9 13" << quint64(0) << "";
    QTest::newRow("FPS answer while bass is on") << "12 13" << quint64(13) << "5,13 | 13,13";
}

void TestHidrexDialog::ledPatterns()
{
    QFETCH(QString, gpio);
    QFETCH(quint64, eventId);
    QFETCH(QString, leds);
    HidrexRig rig({true, true, true, QString()});
    QVERIFY(rig.settle());
    rig.feed(gpio);
    const HeadsetKeyWatcher *w = rig.dialog->watcher();
    const QString flags = QStringLiteral("%1%2%3").arg(w->isFpsOn()).arg(w->isBassOn()).arg(w->isVirtualSoundOn());

    QList<int> pausesAt;
    HeadsetKeyWatcher::setSleeper([&](int ms) {
        QCOMPARE(ms, 300);
        pausesAt << int(rig.headset->gpioWrites().size());
    });
    rig.deliver(0x2400, eventId, 1);
    QStringList calls;
    const auto writes = rig.headset->gpioWrites();
    for (int i = 0; i < writes.size(); ++i) {
        if (i > 0 && pausesAt.contains(i))
            calls << QStringLiteral("|");
        calls << QStringLiteral("%1,%2").arg(writes[i].value).arg(writes[i].mask);
    }
    QCOMPARE(calls.join(QLatin1Char(' ')), leds);
    QCOMPARE(pausesAt.size(), int(calls.count(QStringLiteral("|"))));
    QCOMPARE(rig.headset->protocolErrors(), QStringList());
    // Kelm's answers change the LEDs, not Hidrex's view of the effects.
    QCOMPARE(QStringLiteral("%1%2%3").arg(w->isFpsOn()).arg(w->isBassOn()).arg(w->isVirtualSoundOn()), flags);
}

void TestHidrexDialog::commandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("invisible");
    QTest::newRow("-show") << "-show" << true;
    QTest::newRow("capitals show it") << "-SHOW" << false;
    QTest::newRow("none") << "" << false;
    QTest::newRow("more than -show") << "-show -show" << false;
}

void TestHidrexDialog::commandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, invisible);
    HidrexRig rig({false, true, false, commandLine});
    CHidrexDlg &dialog = *rig.dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Hidrex for Brellic"));
    QCOMPARE(dialog.runsInvisibly(), invisible);
    QCOMPARE(dialog.windowType() == Qt::Tool, invisible);
    QCOMPARE(dialog.size().isEmpty(), invisible);
    if (!invisible) {
        // 365 x 160 dialog units hold the 355 x 117 list at 4,10.
        QVERIFY(dialog.width() > dialog.logList()->geometry().right());
        QVERIFY(dialog.height() > dialog.logList()->geometry().bottom());
        QVERIFY(dialog.logList()->width() > 300);
    }
    QVERIFY(!dialog.windowIcon().isNull());
}

void TestHidrexDialog::doubleClickClearsTheLog()
{
    HidrexRig rig({false, true, false, QString()});
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    rig.deliver(0x1402, 1);
    rig.deliver(0x1403, 1);
    QListWidget *list = rig.dialog->logList();
    QCOMPARE(list->count(), 2);
    // A single click keeps the lines.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(list->count(), 2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTRY_COMPARE(list->count(), 0);
}

void TestHidrexDialog::kelmFindsTheDialogByCaptionAlone()
{
    HidrexRig rig({false, true, true, QString()});
    QVERIFY(rig.settle());
    QCOMPARE(WindowMessages::findByTitle(QStringLiteral("hidrex for brellic")), rig.dialog->endpoint());
    WindowMessage m;
    m.message = 0x2400;
    m.wParam = 13;
    m.lParam = 1;
    QVERIFY(WindowMessages::postByTitle(QStringLiteral("Hidrex for Brellic"), m));
    HeadsetKeyWatcher::setSleeper([](int) {});
    using W = SimCm108ahHeadset::GpioWrite;
    QTRY_COMPARE(rig.headset->gpioWrites(), (QList<W>{{5, 13}, {13, 13}}));
    QCOMPARE(rig.log(), QStringList{"KELM audio control Event:d, 1"});
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestHidrexDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidrexdialog.moc"
