// The key matrix events of the Quaril Lite design from its simulated keyboards: on-the-fly
// recording from the combination to a macro file on a key, the key table given back however
// stage 2 ends, the key sounds and countdowns (each on the Lite and on the N5 built on it); the
// N5's keys held at once, its blueprint, and no typed key in the log.
#include "quariln5rig.h"

#include "framework/timerfile.h"
#include "framework/keytimers.h"
#include "tests/devices/korvorgb/korvorgbfakes.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QtEndian>

#include <cstring>

namespace {

constexpr uint VkA = 0x41;
constexpr uint VkB = 0x42;

QList<quint8> codesOf(const QList<QByteArray> &commands, quint8 code)
{
    QList<quint8> out;
    for (const QByteArray &c : commands) {
        if (quint8(c.at(1)) == code)
            out << code;
    }
    return out;
}

// The 640-byte key tables the keyboard was sent, in order.
QList<QByteArray> keyTablesSent(const SimQuarilLite &sim)
{
    QList<QByteArray> tables;
    const QList<QByteArray> out = sim.outputReports();
    const QList<QByteArray> commands = sim.commands();
    int at = 0;
    for (const QByteArray &c : commands) {
        const quint8 code = quint8(c.at(1));
        const int reports = code == 0x0C ? 10 : code == 0x0D ? 2 : code == 0x0E ? 4 : code == 0x10 ? 2 : code == 0x12 ? 1 : code == 0x0B ? 1 : 0;
        if (code == 0x0C) {
            QByteArray table;
            for (int i = 0; i < 10 && at + i < out.size(); ++i)
                table += out.at(at + i).mid(1);
            tables << table;
        }
        at += reports;
    }
    return tables;
}

// Records a on the computer's keys while the keyboard records.
void typeA(QuarilLite &d)
{
    d.recordKeyState(VkA, true, 1000, {});
    d.recordKeyState(VkA, false, 1100, {});
}

// macroFolder relative to the program folder.
QStringList otfFiles(const TempProgramFolder &folder, const QString &macroFolder)
{
    return QDir(folder.filePath(macroFolder)).entryList({QStringLiteral("OTF_*.ahk")}, QDir::Files);
}

// The keyboards of the design that share the key events, one row each.
const QStringList Keyboards{QStringLiteral("Lite"), QStringLiteral("N5")};

void addKeyboardRows()
{
    QTest::addColumn<QString>("keyboard");
    for (const QString &k : Keyboards)
        QTest::newRow(qPrintable(k)) << k;
}

// Runs body on a rig of the row's keyboard.
template <typename Body>
void onKeyboard(Body &&body)
{
    QFETCH(QString, keyboard);
    if (keyboard == QLatin1String("Lite")) {
        QuarilLiteRig rig;
        body(rig);
    } else {
        QuarilN5Rig rig;
        body(rig);
    }
}

// The keyboard's block with the two records.
QByteArray statisticsWithRecords(quint32 most, float spread)
{
    QByteArray block(64, '\0');
    qToLittleEndian(most, block.data() + 12);
    std::memcpy(block.data() + 16, &spread, 4);
    return block;
}

// Presses the keys (key numbers) one after another, as the keyboard reports its matrix.
void pressKeys(QuarilN5Rig &rig, const QList<int> &keys)
{
    std::array<quint8, QuarilN5::MatrixRows> rows;
    rows.fill(0xFF);
    for (int key : keys) {
        rows[size_t(key / 8)] &= quint8(~(1u << (key % 8)));
        rig.sim->sendMatrixRow(quint8(key / 8), rows[size_t(key / 8)]);
    }
    QTRY_COMPARE(rig.device->matrixRows(), rows);
}

QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

class TestQuarilN5Events : public QObject
{
    Q_OBJECT
private slots:
    void wholeRecording_data();
    void wholeRecording();
    void recordingLeavesWhatTheOtherLayerPlays_data();
    void recordingLeavesWhatTheOtherLayerPlays();
    void stageTwoEndsWithTheKeyTableBack_data();
    void stageTwoEndsWithTheKeyTableBack();
    void combinationAfterSwappedFn_data() { addKeyboardRows(); }
    void combinationAfterSwappedFn();
    void keysHeldAtOnce();
    void fingerTravelRecord_data();
    void fingerTravelRecord();
    void fingerTravelWaitsForTypedText();
    void keySoundAndCountdown_data() { addKeyboardRows(); }
    void keySoundAndCountdown();
    void noticesOfAKeyPress_data();
    void noticesOfAKeyPress();
    void blueprintShowsTheChangedKeys_data() { addKeyboardRows(); }
    void blueprintShowsTheChangedKeys();
    void matrixEventsNeverLogged();
};

void TestQuarilN5Events::wholeRecording_data()
{
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<int>("answer");   // the question's answer; -1: no question, a key is pressed
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("secondLayer");
    for (const QString &k : Keyboards) {
        QTest::addRow("%s, Yes: G1", qPrintable(k)) << k << 0 << QuarilLite::OtfKeyG1 << true;
        QTest::addRow("%s, No: G2", qPrintable(k)) << k << 1 << QuarilLite::OtfKeyG2 << true;
        QTest::addRow("%s, a key pressed on the keyboard", qPrintable(k)) << k << -1 << 16 << false;
    }
}

void TestQuarilN5Events::wholeRecording()
{
    onKeyboard([](auto &rig) {
        QFETCH(int, answer);
        QFETCH(int, key);
        QFETCH(bool, secondLayer);
        auto &d = *rig.device;
        const QString macroFolder = d.macroPath();
        const QByteArray table = d.keyTable();
        int stageAfterKey = -1;
        if (answer < 0)
            d.setAskForOtfTarget(false);
        else
            rig.shell.answer = [&] {
                // While the question shows, a key pressed chooses nothing.
                for (uint event : {0x041102FEu, 0x041102FFu})
                    QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection, Q_ARG(uint, event));
                stageAfterKey = d.otfStage();
                return answer;
            };
        rig.sim->clearLog();
        const int writes = d.settingsWrites();

        sendOtfCombination(*rig.sim);
        QTRY_COMPARE(d.otfStage(), 1);
        QVERIFY(d.isRecording());
        QVERIFY(d.otfTimer()->isActive());
        typeA(d);
        sendOtfCombination(*rig.sim);
        if (answer < 0) {
            QTRY_COMPARE(d.otfStage(), 2);
            // The keys are silenced while the target is chosen; the table waits in the settings.
            QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
            QCOMPARE(d.settings()->value(QuarilLite::savedKeyTableKey()).toByteArray(), table);
            rig.sim->sendMatrixRow(2, 0xFE); // key 16
            rig.sim->sendMatrixRow(2, 0xFF);
        }
        QTRY_COMPARE(d.otfStage(), 0);
        QVERIFY(!d.isRecording());
        QVERIFY(!d.otfTimer()->isActive());
        QCOMPARE(rig.shell.questions.size(), answer < 0 ? 0 : 1);
        QCOMPARE(stageAfterKey, answer < 0 ? -1 : 2);
        if (answer >= 0)
            QCOMPARE(rig.shell.questions.first(),
                     QStringLiteral("KELM - OTF Macro recording|6|<Yes>:\t\tSave macro to <G1>\n<No>:\t\tSave macro to "
                                    "<G2>\n<Cancel>:\tExit without saving"));

        // A file with the recording, on the key.
        const QStringList files = otfFiles(rig.folder, macroFolder);
        QCOMPARE(files.size(), 1);
        static const QRegularExpression name(QStringLiteral("^OTF_\\d{8}_\\d{6}\\.ahk$"));
        QVERIFY2(name.match(files.first()).hasMatch(), qPrintable(files.first()));
        QFile file(rig.folder.filePath(macroFolder + QLatin1Char('/') + files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = Macro::decodeMacroText(file.readAll());
        QVERIFY2(lines.filter(QStringLiteral("{a down}"), Qt::CaseInsensitive).size() == 1,
                 qPrintable(lines.join('|')));
        QVERIFY(lines.filter(QStringLiteral("{a up}"), Qt::CaseInsensitive).size() == 1);
        QuarilLiteProfile *p = d.currentProfile();
        QCOMPARE(p->keyDefinition(key, nullptr, secondLayer)[0], uchar(0x0B));
        QCOMPARE(p->keyArguments(uchar(key)), QStringList{macroFolder + QLatin1Char('/') + files.first()});
        QVERIFY(!d.isMacroModified());

        // The LED told each stage; the keys have their table back and the settings no copy.
        const QList<QByteArray> effects = rig.sim->ledEffects();
        QCOMPARE(effects.first(), hexBytes("02 fa ff 00 00 00"));
        QCOMPARE(effects.at(1), hexBytes("02 7d ff 00 00 00"));
        QCOMPARE(effects.last(), hexBytes("01 01 01 00 00 00"));
        const QList<QByteArray> tables = keyTablesSent(*rig.sim);
        QVERIFY(tables.size() >= 2);
        QCOMPARE(tables.first(), QByteArray(640, '\0'));
        QCOMPARE(tables.at(1), table);
        QCOMPARE(rig.sim->keyTable(), d.keyTable());
        QVERIFY(!d.settings()->contains(QuarilLite::savedKeyTableKey()));
        QVERIFY(!d.link().transport()->isOpen());
        // The settings file was written when the keys were silenced, and once more for the
        // table given back with the key's new macro.
        QCOMPARE(d.settingsWrites() - writes, 2);
    });
}

void TestQuarilN5Events::recordingLeavesWhatTheOtherLayerPlays_data()
{
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<bool>("asked"); // G1 chosen in the question, or the key pressed on the keyboard
    for (const QString &k : Keyboards) {
        QTest::addRow("%s, Yes: G1, whose first layer plays a macro", qPrintable(k)) << k << true;
        QTest::addRow("%s, G1 pressed, whose second layer opens a file", qPrintable(k)) << k << false;
    }
}

// Both layers of a key share one list of files, sites and folders: a recording that would put
// its file over what the other layer plays is refused in words, and the keys wait for another
// choice.
void TestQuarilN5Events::recordingLeavesWhatTheOtherLayerPlays()
{
    onKeyboard([](auto &rig) {
        QFETCH(bool, asked);
        auto &d = *rig.device;
        constexpr int key = QuarilLite::OtfKeyG1;
        QuarilLiteProfile *p = d.currentProfile();
        QString kept;
        if (asked) {
            kept = d.macroPath() + QStringLiteral("/m.ahk");
            QVERIFY(p->setMacroKey(key, MacroFiles::write(rig.folder, d.macroPath(), QStringLiteral("m.ahk"), MacroFiles::twoByteRecords(2))));
        } else {
            kept = QStringLiteral("second.txt");
            uchar launch[4];
            QuarilLiteKeys::store(0x0D000100u | key, launch);
            const QStringList target{kept};
            QVERIFY(p->setKeyDefinition(uchar(key), launch, &target, true));
        }
        const QByteArray first = QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key)), 4);
        const QByteArray second = QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key, nullptr, true)), 4);
        // Yes, then OK on the refusal, then Cancel on the question asked again.
        QList<int> answers{0, 0, 2};
        rig.shell.answer = [&] { return answers.isEmpty() ? 2 : answers.takeFirst(); };
        d.setAskForOtfTarget(asked);
        d.startOtfRecording();
        typeA(d);
        if (asked) {
            sendOtfCombination(*rig.sim);
            QTRY_COMPARE(d.otfStage(), 0);
            QCOMPARE(rig.shell.questions.size(), 3);
        } else {
            d.awaitOtfTarget();
            QVERIFY(!d.saveOtfMacro(key, false));
            QTRY_COMPARE(rig.shell.questions.size(), 1);
            QCOMPARE(d.otfStage(), 2);
        }
        QVERIFY2(rig.shell.questions.at(asked ? 1 : 0).contains(QStringLiteral("The other layer of this key plays")),
                 qPrintable(rig.shell.questions.join(QLatin1Char('|'))));
        QCOMPARE(p->keyArguments(uchar(key)), QStringList{kept});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key)), 4), first);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key, nullptr, true)), 4), second);
        if (!asked) {
            // Another key takes it.
            QVERIFY(d.saveOtfMacro(16, false));
            QCOMPARE(d.otfStage(), 0);
            QCOMPARE(p->keyDefinition(16)[0], uchar(0x0B));
            QCOMPARE(p->keyArguments(uchar(key)), QStringList{kept});
        }
    });
}

void TestQuarilN5Events::stageTwoEndsWithTheKeyTableBack_data()
{
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<QString>("end");
    for (const QString &k : Keyboards) {
        QTest::addRow("%s, cancelled on the keyboard", qPrintable(k)) << k << "combination";
        QTest::addRow("%s, the question cancelled", qPrintable(k)) << k << "question";
        QTest::addRow("%s, program quits", qPrintable(k)) << k << "quit";
        QTest::addRow("%s, keyboard unplugged", qPrintable(k)) << k << "unplug";
        QTest::addRow("%s, keyboard unplugged with the question open", qPrintable(k)) << k << "unplug asking";
    }
}

void TestQuarilN5Events::stageTwoEndsWithTheKeyTableBack()
{
    onKeyboard([](auto &rig) {
        QFETCH(QString, end);
        auto &d = *rig.device;
        const QString macroFolder = d.macroPath();
        // A table of the user's own.
        QByteArray table = d.keyTable();
        table.replace(20 * 4, 4, hexBytes("00 01 14 00"));
        QVERIFY(d.setKeyTable(table));
        const QString settingsFile = d.settings()->fileName();
        if (end == QLatin1String("question")) {
            rig.shell.answer = [] { return 2; };
        } else if (end == QLatin1String("unplug asking")) {
            // The keyboard goes while the user still reads the question, then Yes is pressed.
            rig.shell.answer = [&] {
                rig.scope.bus().unplug(rig.sim.get());
                rig.device.reset();
                return 0;
            };
        } else {
            d.setAskForOtfTarget(false);
        }
        d.startOtfRecording();
        typeA(d);
        d.recordKeyState(VkB, true, 1200, {});
        if (end == QLatin1String("question")) {
            sendOtfCombination(*rig.sim);
            QTRY_COMPARE(d.otfStage(), 0);
            QCOMPARE(rig.shell.questions.size(), 1);
        } else if (end == QLatin1String("unplug asking")) {
            sendOtfCombination(*rig.sim);
            QTRY_VERIFY(!rig.device);
            QTest::qWait(10);
            QCOMPARE(rig.shell.questions.size(), 1);
            QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QuarilLite::savedKeyTableKey()),
                     QVariant(table));
            rig.scope.bus().plug(rig.sim.get());
            rig.reconstruct();
            QCOMPARE(rig.device->keyTable(), table);
        } else {
            d.awaitOtfTarget();
            QCOMPARE(d.otfStage(), 2);
            QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
            if (end == QLatin1String("combination")) {
                sendOtfCombination(*rig.sim);
                QTRY_COMPARE(d.otfStage(), 0);
            } else if (end == QLatin1String("quit")) {
                rig.device.reset();
            } else {
                rig.scope.bus().unplug(rig.sim.get());
                rig.device.reset();
                // The keyboard could not take it: the table waits in the settings for the next start.
                QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
                QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QuarilLite::savedKeyTableKey()),
                         QVariant(table));
                rig.scope.bus().plug(rig.sim.get());
                rig.reconstruct();
                QCOMPARE(rig.device->keyTable(), table);
            }
        }
        QCOMPARE(rig.sim->keyTable(), table);
        QVERIFY(!QSettings(settingsFile, QSettings::IniFormat).contains(QuarilLite::savedKeyTableKey()));
        QCOMPARE(otfFiles(rig.folder, macroFolder), QStringList());
        // An unplugged keyboard starts again with its LED as it is delivered.
        if (!end.startsWith(QLatin1String("unplug")))
            QCOMPARE(rig.sim->ledEffects().last(), hexBytes("01 01 01 00 00 00"));
        // Nothing more at the next start.
        rig.sim->clearLog();
        rig.reconstruct();
        QCOMPARE(codesOf(rig.sim->commands(), 0x0C), QList<quint8>{});
        QVERIFY(!rig.device->isRecording());
    });
}

void TestQuarilN5Events::combinationAfterSwappedFn()
{
    onKeyboard([](auto &rig) {
        auto &d = *rig.device;
        // Fn at the right Windows place: the combination starts in its row.
        QVERIFY(d.swapFnRightWin());
        sendOtfCombination(*rig.sim);
        rig.sim->sendMatrixRow(3, 0xFE);
        QTRY_COMPARE(d.keyGroupMasks()[3], quint8(0xFE));
        QCOMPARE(d.otfStage(), 0);
        sendOtfCombination(*rig.sim, 17);
        QTRY_COMPARE(d.otfStage(), 1);
        // The combination's second row is not taken as keys held.
        QCOMPARE(d.keyGroupMasks()[10], quint8(0xFF));
        d.cancelOtfRecording();
    });
}

void TestQuarilN5Events::keysHeldAtOnce()
{
    QuarilN5Rig rig(0xB50E);
    QuarilN5 &d = *rig.device;
    rig.sim->clearLog();
    // Three keys across two rows.
    rig.sim->sendMatrixRow(2, 0xFC);
    rig.sim->sendMatrixRow(5, 0xEF);
    QTRY_COMPARE(d.statistics().blockValue(KeyPressStatistics::Block::MostKeysHeld), 3u);
    // Each event raised both records, each written as it rose.
    QCOMPARE(codesOf(rig.sim->commands(), 0x12).size(), 4);
    QCOMPARE(rig.sim->statisticsBlock().mid(12, 4), hexBytes("03 00 00 00"));
    // Fewer keys held: nothing is written.
    rig.sim->sendMatrixRow(5, 0xFF);
    rig.sim->sendMatrixRow(2, 0xFF);
    QTRY_COMPARE(d.matrixRows()[2], quint8(0xFF));
    QCOMPARE(codesOf(rig.sim->commands(), 0x12).size(), 4);
    // While the keyboard types a text the write waits for its end.
    rig.sim->clearLog();
    rig.sim->sendEvent(hexBytes("04 0b 00 03"));
    rig.sim->sendMatrixRow(0, 0xF0);
    QTRY_COMPARE(d.matrixRows()[0], quint8(0xF0));
    QCOMPARE(d.statistics().blockValue(KeyPressStatistics::Block::MostKeysHeld), 4u);
    QCOMPARE(codesOf(rig.sim->commands(), 0x12).size(), 0);
    rig.sim->sendEvent(hexBytes("04 0b ff 03"));
    QTRY_COMPARE(codesOf(rig.sim->commands(), 0x12).size(), 1);
    QCOMPARE(rig.sim->statisticsBlock().mid(12, 4), hexBytes("04 00 00 00"));
    QCOMPARE(rig.sim->commands().first().toHex(' '), hexBytes("00 12 00 00 40 00 00 00 f8").toHex(' '));
}

void TestQuarilN5Events::fingerTravelRecord_data()
{
    QTest::addColumn<quint32>("storedMost");
    QTest::addColumn<float>("storedSpread");
    QTest::addColumn<QList<int>>("keys"); // key numbers, pressed in turn
    QTest::addColumn<float>("spread");
    QTest::addColumn<int>("writes");
    // From no record: the first key raises the count, each further key the count and the spread.
    QTest::newRow("Escape and F1") << 0u << 0.0f << QList<int>{11, 22} << spreadOf(54, 0) << 3;
    QTest::newRow("Escape and Space") << 0u << 0.0f << QList<int>{11, 91} << spreadOf(108, 146) << 3;
    QTest::newRow("Pause and left Shift") << 0u << 0.0f << QList<int>{0, 121} << spreadOf(474, 118) << 3;
    QTest::newRow("right arrow and Tab") << 0u << 0.0f << QList<int>{101, 9} << spreadOf(474, 83) << 3;
    QTest::newRow("grave, 1 and Backspace") << 0u << 0.0f << QList<int>{14, 15, 81} << spreadOf(356, 0) << 5;
    QTest::newRow("the keypad point counts at (0, 0)") << 0u << 0.0f << QList<int>{11, 107} << spreadOf(55, 27)
                                                       << 3;
    QTest::newRow("narrower than the record") << 5u << 20.0f << QList<int>{11, 22} << 20.0f << 0;
    QTest::newRow("wider than the record") << 5u << 1.0f << QList<int>{11, 22} << spreadOf(54, 0) << 1;
}

void TestQuarilN5Events::fingerTravelRecord()
{
    QFETCH(quint32, storedMost);
    QFETCH(float, storedSpread);
    QFETCH(QList<int>, keys);
    QFETCH(float, spread);
    QFETCH(int, writes);
    QuarilN5Rig rig(0xB507, [&](SimQuarilN5 &sim) {
        QByteArray block = statisticsWithRecords(storedMost, storedSpread);
        block.replace(20, 4, hexBytes("de ad be ef"));
        sim.setStatisticsBlock(block);
    });
    QuarilN5 &d = *rig.device;
    // The N5 has the Lite's picture.
    QCOMPARE(d.keyPositions().size(), 111);
    QCOMPARE(d.keyPositions().value(0x2C), QPoint(163, 173));
    rig.sim->clearLog();
    pressKeys(rig, keys);
    QCOMPARE(d.statistics().widestSpread(), spread);
    const QList<QByteArray> commands = rig.sim->commands();
    QCOMPARE(codesOf(commands, 0x12).size(), writes);
    for (const QByteArray &c : commands)
        QCOMPARE(c.toHex(' '), hexBytes("00 12 00 00 40 00 00 00 f8").toHex(' '));
    QCOMPARE(rig.sim->outputReports().size(), writes);
    // The keyboard has the block whole: the float at 16-19, the bytes it keeps for itself.
    const QByteArray block = rig.sim->statisticsBlock();
    QCOMPARE(block.mid(16, 4).toHex(' '), floatBytes(spread).toHex(' '));
    QCOMPARE(block.mid(20, 4), hexBytes("de ad be ef"));
    if (writes > 0) {
        QCOMPARE(rig.sim->outputReports().last(), QByteArray(1, '\0') + d.statistics().block());
        QCOMPARE(block, d.statistics().block());
    }
    QVERIFY(!d.link().transport()->isOpen());
}

void TestQuarilN5Events::fingerTravelWaitsForTypedText()
{
    QuarilN5Rig rig(0xB50F, [](SimQuarilN5 &sim) { sim.setStatisticsBlock(statisticsWithRecords(5, 1.0f)); });
    QuarilN5 &d = *rig.device;
    rig.sim->clearLog();
    rig.sim->sendEvent(hexBytes("04 0b 00 03"));
    pressKeys(rig, {11, 91});
    QCOMPARE(d.statistics().widestSpread(), spreadOf(108, 146));
    QCOMPARE(codesOf(rig.sim->commands(), 0x12).size(), 0);
    QCOMPARE(rig.sim->statisticsBlock().mid(16, 4).toHex(' '), floatBytes(1.0f).toHex(' '));
    // The end of the text sends it, once.
    rig.sim->sendEvent(hexBytes("04 0b ff 03"));
    QTRY_COMPARE(codesOf(rig.sim->commands(), 0x12).size(), 1);
    QCOMPARE(rig.sim->statisticsBlock().mid(16, 4).toHex(' '), floatBytes(spreadOf(108, 146)).toHex(' '));
    // Nothing waits any more.
    rig.sim->sendEvent(hexBytes("04 0b ff 03"));
    rig.sim->sendEvent(hexBytes("04 06 00 02"));
    QTRY_COMPARE(d.currentProfile()->ledMode(), quint8(2));
    QCOMPARE(codesOf(rig.sim->commands(), 0x12).size(), 1);
}

void TestQuarilN5Events::keySoundAndCountdown()
{
    PlayerScope players;
    RecordingOsd osd;
    onKeyboard([&](auto &rig) {
        auto &d = *rig.device;
        const int key = 16; // row 2, bit 0
        auto press = [&](quint8 row, quint8 keys) {
            QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection,
                                      Q_ARG(uint, 0x04110000u | uint(row) << 8 | keys));
        };
        const QString sound = rig.folder.filePath(QStringLiteral("Sound/beep.wav"));
        QVERIFY(rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
        const QString timer = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
        QVERIFY(TimerFile::write(timer, TimerFile::defaults()));
        rig.profile(0)->setNotifier(key, {true, sound, 0, false, true, timer, 1});

        press(2, 0xFE);
        QCOMPARE(players.played, QStringList{sound});
        QVERIFY(d.keyCountdowns()->isRunning(key));
        // Held, the row again: no new press.
        press(2, 0xFE);
        QCOMPARE(players.played.size(), 1);
        // Pressed again at once: the countdown stops, no sound, no new countdown.
        press(2, 0xFF);
        press(2, 0xFE);
        QCOMPARE(players.played.size(), 1);
        QVERIFY(!d.keyCountdowns()->isRunning(key));
        // Once more: sound and countdown again; another profile ends the countdowns.
        press(2, 0xFF);
        press(2, 0xFE);
        QCOMPARE(players.played.size(), 2);
        QVERIFY(d.keyCountdowns()->isRunning(key));
        d.setCurrentProfile(1);
        QVERIFY(!d.keyCountdowns()->isRunning(key));
        // Profile 1 gives the key no notice.
        press(2, 0xFF);
        press(2, 0xFE);
        QCOMPARE(players.played.size(), 2);
        QVERIFY(!d.keyCountdowns()->isRunning(key));
    });
}

void TestQuarilN5Events::noticesOfAKeyPress_data()
{
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("soundFileThere");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<bool>("timerFileThere");
    for (const QString &k : Keyboards) {
        const QByteArray name = k.toLatin1();
        QTest::newRow(name + ": both") << k << true << true << true << true;
        QTest::newRow(name + ": both off") << k << false << true << false << true;
        // A stored file that is gone is cleared at the press, the notice on or off.
        QTest::newRow(name + ": sound file gone") << k << true << false << true << true;
        QTest::newRow(name + ": timer file gone") << k << true << true << true << false;
        QTest::newRow(name + ": both gone, off") << k << false << false << false << false;
    }
}

// What a key press plays and starts as the settings hold it, and the stored names of files
// that are gone cleared.
void TestQuarilN5Events::noticesOfAKeyPress()
{
    QFETCH(bool, soundOn);
    QFETCH(bool, soundFileThere);
    QFETCH(bool, timerOn);
    QFETCH(bool, timerFileThere);
    PlayerScope players;
    RecordingOsd osd;
    onKeyboard([&](auto &rig) {
        auto &d = *rig.device;
        const int key = 123; // row 15, bit 3
        const QString sound = rig.folder.filePath(QStringLiteral("Sound/beep.wav"));
        QVERIFY(rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
        const QString timer = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
        QVERIFY(TimerFile::write(timer, TimerFile::defaults()));
        // Another key's notices and another profile's are no notices of this key.
        rig.profile(0)->setNotifier(key - 1, {true, sound, 0, false, true, timer, 1});
        rig.profile(1)->setNotifier(key, {true, sound, 0, false, true, timer, 1});
        rig.profile(0)->setNotifier(key, {soundOn, sound, 0, false, timerOn, timer, 1});
        if (!soundFileThere)
            QVERIFY(QFile::remove(sound));
        if (!timerFileThere)
            QVERIFY(QFile::remove(timer));
        QSettings &settings = *d.settings();
        const QString base = QStringLiteral("Profile0/key123_notifier");
        QCOMPARE(settings.value(base + QLatin1Char('1')).toString(), QStringLiteral("Sound/beep.wav"));
        QCOMPARE(settings.value(base + QLatin1Char('5')).toString(), QStringLiteral("Timer/t.ini"));

        QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection, Q_ARG(uint, 0x04110FF7u));
        QCOMPARE(players.played, soundOn && soundFileThere ? QStringList{sound} : QStringList());
        QCOMPARE(d.keyCountdowns()->isRunning(key), timerOn && timerFileThere);
        QCOMPARE(settings.value(base + QLatin1Char('1')).toString(),
                 soundFileThere ? QStringLiteral("Sound/beep.wav") : QString());
        QCOMPARE(settings.value(base + QLatin1Char('5')).toString(),
                 timerFileThere ? QStringLiteral("Timer/t.ini") : QString());
        QVERIFY(!d.keyCountdowns()->isRunning(key - 1));
    });
}

void TestQuarilN5Events::blueprintShowsTheChangedKeys()
{
    onKeyboard([](auto &rig) {
        RecordingOsd osd;
        QuarilLite &d = *rig.device;
        const QByteArray ctrlQ = hexBytes("00 01 14 00");
        QVERIFY(rig.profile(2)->setKeyDefinition(20, reinterpret_cast<const uchar *>(ctrlQ.constData())));
        rig.profile(2)->setName(QStringLiteral("Work"));
        d.setCurrentProfile(2);
        QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection, Q_ARG(uint, 0x040000FEu));
        QCOMPARE(osd.blueprints, QStringList{QStringLiteral("Profile 3: Work\n\nX:\n    Ctrl+Q\n\n")});
        // Another profile leaves the key as delivered.
        d.setCurrentProfile(0);
        QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection, Q_ARG(uint, 0x040000FEu));
        QCOMPARE(osd.blueprints.last(), QStringLiteral("Profile 1: Profile 1\n\n"));
    });
}

void TestQuarilN5Events::matrixEventsNeverLogged()
{
    QuarilN5Rig rig;
    QuarilN5 &d = *rig.device;
    QLoggingCategory::setFilterRules(QStringLiteral("kelm.*=true"));
    logged.clear();
    previousHandler = qInstallMessageHandler(keepMessage);
    rig.sim->sendMatrixRow(4, 0xDF);
    rig.sim->sendMatrixRow(4, 0xFF);
    rig.sim->sendEvent(hexBytes("04 06 00 03"));
    QTRY_COMPARE(d.currentProfile()->ledMode(), quint8(3));
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(d.matrixRows()[4], quint8(0xFF));
    // The other event is there; no line names a matrix row.
    QCOMPARE(logged.filter(QStringLiteral("slotVendor")).size(), 1);
    QCOMPARE(logged.filter(QStringLiteral("4110")), QStringList());
    QCOMPARE(logged.filter(QStringLiteral("4df")), QStringList());
}

QTEST_MAIN(TestQuarilN5Events)
#include "tst_quariln5events.moc"
