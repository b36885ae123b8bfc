// The Quaril Lite's vendor events from its simulated keyboard: what the program carries out,
// the profile and lighting the keyboard changed itself, and the texts of send-text macros.
#include "quarilliterig.h"
#include "quarilliteuirig.h"
#include "tests/kit/eventspy.h"

#include <QClipboard>
#include <QGuiApplication>

class TestQuarilLiteEvents : public QObject
{
    Q_OBJECT
private slots:
    void keyFunctionsAndVolume_data();
    void keyFunctionsAndVolume();
    void keyboardChangesItsProfile_data();
    void keyboardChangesItsProfile();
    void ledModeChangedOnTheKeyboard();
    void sendTextMacroFillsTheClipboard();
    void heldKeysKeepTheirRecords();
    void recordsWaitForTypedText();
    void secondLayerLaunchOpensItsOwnTarget();
};

namespace {

QList<QByteArray> statisticsWrites(const SimQuarilLite &sim)
{
    QList<QByteArray> writes;
    for (const QByteArray &c : sim.commands()) {
        if (quint8(c.at(1)) == 0x12)
            writes << c;
    }
    return writes;
}

} // namespace

void TestQuarilLiteEvents::keyFunctionsAndVolume_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("call"); // "" for nothing
    QTest::newRow("website of key 12") << hexBytes("04 00 02 0c") << "open https://example.org";
    QTest::newRow("file of key 12") << hexBytes("04 00 01 0c") << "open file:///https://example.org";
    QTest::newRow("a launch key without arguments") << hexBytes("04 00 03 0d") << "";
    QTest::newRow("restart") << hexBytes("04 00 00 fb") << "restart";
    QTest::newRow("media player") << hexBytes("04 00 00 fc") << "media player";
    QTest::newRow("phone") << hexBytes("04 00 00 fd") << "phone";
    QTest::newRow("the settings window") << hexBytes("04 00 00 ff") << "toggle";
    QTest::newRow("volume up") << hexBytes("04 03 e9 00") << "volume up";
    QTest::newRow("volume down") << hexBytes("04 03 ea 00") << "volume down";
    QTest::newRow("another volume byte") << hexBytes("04 03 e2 00") << "";
}

void TestQuarilLiteEvents::keyFunctionsAndVolume()
{
    QFETCH(QByteArray, event);
    QFETCH(QString, call);
    QuarilLiteRig rig;
    rig.device->currentProfile()->setKeyArguments(12, {QStringLiteral("https://example.org")});
    rig.shell.calls.clear();
    EventSpy spy(rig.device.get(), &QuarilLite::vendorCmd);
    rig.sim->sendEvent(event);
    // An event after it marks when this one has been handled.
    rig.sim->sendEvent(hexBytes("04 06 00 07"));
    QTRY_COMPARE(spy.count(), 2);
    QTRY_COMPARE(rig.device->currentProfile()->ledMode(), quint8(7));
    QCOMPARE(rig.shell.calls, call.isEmpty() ? QStringList() : QStringList{call});
}

// A file given to a key's second layer on the page opens when the keyboard reports what that
// layer's definition names.
void TestQuarilLiteEvents::secondLayerLaunchOpensItsOwnTarget()
{
    LiteWindowRig w;
    constexpr int key = QuarilLite::OtfKeyG1; // two layers as delivered
    QVERIFY(w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + key, 5, 0, {QStringLiteral("second.txt")}));
    const uchar *d = w.profile(0)->keyDefinition(key, nullptr, true);
    QCOMPARE(d[0], uchar(0x0D));
    w.rig.shell.calls.clear();
    EventSpy spy(w.rig.device.get(), &QuarilLite::vendorCmd);
    w.sim().sendEvent(QByteArray::fromHex("04") + QByteArray(reinterpret_cast<const char *>(d) + 1, 3));
    QTRY_COMPARE(spy.count(), 1);
    QCoreApplication::processEvents();
    QVERIFY2(w.rig.shell.calls.contains(QStringLiteral("open file:///second.txt")),
             qPrintable(w.rig.shell.calls.join(QLatin1Char('|'))));
}

void TestQuarilLiteEvents::keyboardChangesItsProfile_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<int>("profile");
    QTest::newRow("profile 4") << hexBytes("04 05 00 03") << 3;
    QTest::newRow("beyond the last profile") << hexBytes("04 05 00 09") << 5;
    QTest::newRow("the current one") << hexBytes("04 05 00 00") << 0;
}

void TestQuarilLiteEvents::keyboardChangesItsProfile()
{
    QFETCH(QByteArray, event);
    QFETCH(int, profile);
    QuarilLiteRig rig;
    rig.shell.calls.clear();
    rig.sim->clearLog();
    rig.sim->sendEvent(event);
    rig.sim->sendEvent(hexBytes("04 06 00 07"));
    QTRY_COMPARE(rig.device->profile(profile)->ledMode(), quint8(7));
    QCOMPARE(int(rig.device->currentProfileIndex()), profile);
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("profile ")).size(), profile == 0 ? 0 : 1);
    // Nothing goes back to the keyboard.
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>{});
}

void TestQuarilLiteEvents::ledModeChangedOnTheKeyboard()
{
    QuarilLiteRig rig;
    rig.sim->clearLog();
    rig.sim->sendEvent(hexBytes("04 06 00 04"));
    QTRY_COMPARE(rig.device->currentProfile()->ledMode(), quint8(4));
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>{});
}

void TestQuarilLiteEvents::sendTextMacroFillsTheClipboard()
{
    QuarilLiteRig rig;
    rig.device->currentProfile()->setMacroTexts(9, {QStringLiteral("one"), QStringLiteral("two")});
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QStringList seen;
    connect(clipboard, &QClipboard::dataChanged, this, [&] {
        if (!clipboard->text().isEmpty())
            seen << clipboard->text();
    });
    rig.sim->sendEvent(hexBytes("04 0b 00 09"));
    for (int i = 0; i < 3; ++i)
        rig.sim->sendEvent(hexBytes("04 10 00 00"));
    rig.sim->sendEvent(hexBytes("04 0b ff 09"));
    QTRY_COMPARE(seen, (QStringList{"one", "two", "one"}));
    QCOMPARE(clipboard->text(), QStringLiteral("one"));
}

void TestQuarilLiteEvents::heldKeysKeepTheirRecords()
{
    QuarilLiteRig rig;
    rig.sim->clearLog();
    // Group 5 holds keys 40 to 47: U, Y, J, H, M, N, 6 and 7; the widest pair is 6 (219, 62)
    // and M (281, 145).
    rig.sim->sendEvent(hexBytes("04 11 05 00"));
    QTRY_COMPARE(rig.device->keyGroupMasks()[5], quint8(0x00));
    const float spread = spreadOf(62, 83);
    QCOMPARE(rig.device->statistics().widestSpread(), spread);
    // Written once for the count, again for the spread.
    QCOMPARE(statisticsWrites(*rig.sim).size(), 2);
    QCOMPARE(statisticsWrites(*rig.sim).first().toHex(' '), hexBytes("00 12 00 00 40 00 00 00 f8").toHex(' '));
    QCOMPARE(rig.sim->statisticsBlock().mid(12, 8).toHex(' '),
             (hexBytes("08 00 00 00") + floatBytes(spread)).toHex(' '));
    // The keys pressed are read at the next update.
    QCOMPARE(rig.device->statistics().pendingKeys(),
             (QList<quint8>{0x18, 0x1C, 0x0D, 0x0B, 0x10, 0x11, 0x23, 0x24}));

    // Letting go raises nothing.
    rig.sim->sendEvent(hexBytes("04 11 05 ff"));
    QTRY_COMPARE(rig.device->keyGroupMasks()[5], quint8(0xFF));
    QCOMPARE(statisticsWrites(*rig.sim).size(), 2);
    QVERIFY(!rig.device->link().transport()->isOpen());
}

void TestQuarilLiteEvents::recordsWaitForTypedText()
{
    QuarilLiteRig rig;
    rig.sim->clearLog();
    rig.sim->sendEvent(hexBytes("04 0b 00 02"));
    // Escape, then Space.
    rig.sim->sendEvent(hexBytes("04 11 01 f7"));
    rig.sim->sendEvent(hexBytes("04 11 0b f7"));
    QTRY_COMPARE(rig.device->keyGroupMasks()[11], quint8(0xF7));
    const float spread = spreadOf(108, 146);
    QCOMPARE(rig.device->statistics().widestSpread(), spread);
    QCOMPARE(statisticsWrites(*rig.sim).size(), 0);
    rig.sim->sendEvent(hexBytes("04 0b ff 02"));
    QTRY_COMPARE(statisticsWrites(*rig.sim).size(), 1);
    QCOMPARE(rig.sim->statisticsBlock().mid(12, 8).toHex(' '),
             (hexBytes("02 00 00 00") + floatBytes(spread)).toHex(' '));
}

QTEST_MAIN(TestQuarilLiteEvents)
#include "tst_quarilliteevents.moc"
