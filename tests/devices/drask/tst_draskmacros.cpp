#include "draskrig.h"

#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "tests/kit/filefault.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace {

using Events = QList<RecordedKeyEvent>;

RecordedKeyEvent ev(uint vk, bool down, qint64 t, QPoint pos = {})
{
    return {vk, down, t, pos};
}

QString writeMacro(const TempProgramFolder &folder, const QString &name, const QStringList &lines)
{
    const QString relative = QStringLiteral("Macro/%1").arg(name);
    folder.write(relative, Macro::encodeMacroText(lines));
    return folder.filePath(relative);
}

// n presses of a: 4 record bytes each on the mouse.
QStringList presses(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("Send {a 1}");
    return lines;
}

int macroSlotWrites(const SimDrask &sim)
{
    int writes = 0;
    for (const QByteArray &c : sim.commands())
        writes += quint8(c.at(1)) == 0x13 ? 1 : 0;
    return writes;
}

void press(DraskRig &rig, int button)
{
    deliverEvent(rig, 20, quint8(1u << button), 0);
}

} // namespace

Q_DECLARE_METATYPE(Events)

class TestDraskMacros : public QObject
{
    Q_OBJECT
private slots:
    void recordedLines_data();
    void recordedLines();
    void windowRecordingDropsTheLastEvent();
    void slotChoice_data();
    void slotChoice();
    void modeByte_data();
    void modeByte();
    void longMacroAsks_data();
    void longMacroAsks();
    void firstActionLongerThanTheSlotIsRefused_data();
    void firstActionLongerThanTheSlotIsRefused();
    void failuresWriteNothing();
    void applyingALongerFileAsks_data();
    void applyingALongerFileAsks();
    void applyOfAFileABindRefuses_data();
    void applyOfAFileABindRefuses();
    void onTheFlyRecordingEndToEnd();
    void onTheFlyOnAFullDisk();
    void targetButton_data();
    void targetButton();
    void interruptedRecordingRestoresButtons_data();
    void interruptedRecordingRestoresButtons();
    void macroModified();
};

void TestDraskMacros::recordedLines_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("ignoreMouse");
    QTest::addColumn<QStringList>("lines");
    const Events a{ev(0x41, true, 1000), ev(0x41, false, 1120)};
    QTest::newRow("recorded delay") << a << 0 << false << QStringList{"Send {a down}", "Sleep, 120", "Send {a up}"};
    QTest::newRow("fixed delay") << a << 50 << false << QStringList{"Send {a down}", "Sleep, 50", "Send {a up}"};
    QTest::newRow("no delay") << a << -1 << false << QStringList{"Send {a down}", "Send {a up}"};
    const Events clicks{ev(0x01, true, 0, {100, 200}), ev(0x01, false, 30, {100, 200}),
                        ev(0x02, true, 100, {130, 180}), ev(0x41, true, 150)};
    QTest::newRow("clicks move absolutely, then relatively")
        << clicks << 0 << false
        << QStringList{"MouseMove, 100, 200", "Send {LButton down}", "Sleep, 30",  "Send {LButton up}",
                       "MouseMove, 30, -20, 0, R", "Sleep, 70", "Send {RButton down}", "Sleep, 50", "Send {a down}"};
    const Events ignored{ev(0x41, true, 0), ev(0x01, true, 40, {5, 5}), ev(0x41, false, 100)};
    QTest::newRow("ignored mouse counts the delay from the last key shown")
        << ignored << 0 << true << QStringList{"Send {a down}", "Sleep, 100", "Send {a up}"};
    QTest::newRow("code without a name is skipped")
        << Events{ev(0xFF, true, 0), ev(0x41, true, 10)} << 0 << false << QStringList{"Send {a down}"};
}

void TestDraskMacros::recordedLines()
{
    QFETCH(Events, events);
    QFETCH(int, option);
    QFETCH(bool, ignoreMouse);
    QFETCH(QStringList, lines);
    DraskRig rig(0xB401);
    QVERIFY(rig.device->startMacroRecording());
    QVERIFY(!rig.device->startMacroRecording());
    for (const RecordedKeyEvent &e : events)
        rig.device->recordKeyState(e.msVirtualKeyCode, e.isKeyDown, e.time, e.cursorPos);
    QCOMPARE(rig.device->macroRecordLines(option, ignoreMouse, false), lines);
}

void TestDraskMacros::windowRecordingDropsTheLastEvent()
{
    DraskRig rig(0xB401);
    rig.device->recordKeyState(0x41, true, 0, {}); // not recording: ignored
    QVERIFY(rig.device->startMacroRecording());
    rig.device->recordKeyState(0x41, true, 0, {});
    rig.device->recordKeyState(0x41, false, 10, {});
    rig.device->recordKeyState(0x01, true, 20, {1, 1});
    QCOMPARE(rig.device->macroRecordLines(-1, false, false).size(), 4);
    QCOMPARE(rig.device->stopMacroRecording(-1, false, true), (QStringList{"Send {a down}", "Send {a up}"}));
    QVERIFY(!rig.device->isRecording());
}

void TestDraskMacros::slotChoice_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("slot");
    QTest::newRow("slots 1-4 and 6 used, last 5") << QList<int>{1, 2, 3, 4, 6} << 5 << 4;
    QTest::newRow("all used but the last one") << QList<int>{1, 2, 4, 5, 6} << 2 << 2;
    QTest::newRow("nothing used starts after last") << QList<int>{} << 0 << 1;
    QTest::newRow("hand-edited last outside the slots") << QList<int>{} << 17 << 0;
    QTest::newRow("negative last") << QList<int>{} << -3 << 4;
    QTest::newRow("all six used") << QList<int>{1, 2, 3, 4, 5, 6} << 0 << -1;
}

void TestDraskMacros::slotChoice()
{
    QFETCH(QList<int>, used);
    QFETCH(int, last);
    QFETCH(int, slot);
    RecordingShell shell;
    DraskRig rig(0xB40A, [&](SimDrask &s) {
        int key = 1;
        for (int number : used)
            s.profile(0).keys.replace(4 * key++, 4, QByteArray::fromHex("0980") + char(number) + '\0');
    });
    rig.device->settings()->setValue("Profile0/lastMacroId", last);
    const QString file = writeMacro(rig.folder, "VELLIN/one.ahk", {"Send {b 1}"});
    const bool ok = rig.profile(0)->setMacroKey(0, file.chopped(4), 0, 0);
    QCOMPARE(ok, slot >= 0);
    if (slot < 0) {
        QCOMPARE(shell.messages, QStringList{"6|Macro space is full. There is only allowed to be 6 maximum macros per profile.|||"});
        QCOMPARE(rig.sim->profile(0).keys.left(4), hexBytes("01 00 f0 00"));
        return;
    }
    QCOMPARE(rig.sim->profile(0).keys.left(4), QByteArray::fromHex("0980") + char(slot + 1) + '\0');
    QCOMPARE(rig.device->settings()->value("Profile0/lastMacroId").toInt(), slot);
    QCOMPARE(rig.sim->profile(0).macros[size_t(slot)].left(6), hexBytes("00 00 01 05 81 05"));
    QCOMPARE(rig.profile(0)->keyArguments(0), QStringList{"Macro/VELLIN/one.ahk"});
}

void TestDraskMacros::modeByte_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<bool>("oldFirmware");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("repeat");
    QTest::newRow("mode 0") << 0xB401 << false << 0 << 5 << 0x80 << 0;
    QTest::newRow("mode 1 repeats arg1") << 0xB401 << false << 1 << 3 << 0x80 << 3;
    QTest::newRow("mode 1 on firmware 2.03") << 0xB401 << true << 1 << 3 << 0x00 << 3;
    QTest::newRow("mode 2") << 0xB408 << false << 2 << 0 << 0x81 << 0;
    QTest::newRow("mode 2 on firmware 2.03") << 0xB404 << true << 2 << 0 << 0x01 << 0;
    QTest::newRow("2.03 only counts on the first three") << 0xB40A << true << 2 << 0 << 0x81 << 0;
    QTest::newRow("mode 3") << 0xB406 << false << 3 << 0 << 0x02 << 0;
    QTest::newRow("other mode") << 0xB406 << false << 7 << 0 << 0x00 << 0;
}

void TestDraskMacros::modeByte()
{
    QFETCH(int, productId);
    QFETCH(bool, oldFirmware);
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(int, modeByte);
    QFETCH(int, repeat);
    DraskRig rig(quint16(productId), [&](SimDrask &s) {
        if (oldFirmware)
            s.setFirmwareVersion(2, 3);
    });
    const QString file = writeMacro(rig.folder, "m.ahk", {"Send {b 1}"});
    QVERIFY(rig.profile(0)->setMacroKey(2, file, mode, arg1));
    const QByteArray key = rig.sim->profile(0).keys.mid(8, 4);
    QCOMPARE(int(quint8(key.at(1))), modeByte);
    QCOMPARE(int(quint8(key.at(0))), 9);
    const int slot = quint8(key.at(2)) - 1;
    const QByteArray macro = rig.sim->profile(0).macros[size_t(slot)];
    QCOMPARE(int(quint8(macro.at(0))) * 256 + quint8(macro.at(1)), repeat);
    QCOMPARE(rig.profile(0)->macroSlot(slot), macro);
}

void TestDraskMacros::longMacroAsks_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("keptPresses");
    // 2 header bytes and 4 bytes per press.
    QTest::newRow("298 bytes on a long slot, No") << 0xB408 << 74 << 1 << "116" << -1;
    QTest::newRow("298 bytes on a long slot, Yes") << 0xB408 << 74 << 0 << "116" << 63;
    QTest::newRow("242 bytes on a 224-byte slot asks too") << 0xB401 << 60 << 0 << "108" << 55;
    QTest::newRow("no box to ask writes nothing") << 0xB401 << 60 << -1 << "108" << -1;
    QTest::newRow("222 bytes on a 224-byte slot asks nothing") << 0xB401 << 55 << 1 << "" << 55;
}

void TestDraskMacros::longMacroAsks()
{
    QFETCH(int, productId);
    QFETCH(int, presses);
    QFETCH(int, answer);
    QFETCH(QString, percent);
    QFETCH(int, keptPresses);
    RecordingShell shell;
    shell.answer = answer;
    DraskRig rig{quint16(productId)};
    const QString file = writeMacro(rig.folder, "long.ahk", ::presses(presses));
    const QByteArray keyBefore = rig.sim->profile(0).keys.mid(12, 4);
    rig.sim->clearLog();
    const bool ok = rig.profile(0)->setMacroKey(3, file, 0, 0);
    QCOMPARE(shell.messages.size(), percent.isEmpty() ? 0 : 1);
    if (!percent.isEmpty()) {
        QCOMPARE(shell.messages.first(),
                 QStringLiteral("6|The macro length exceeds %1 maximum, the last few actions will not execute. "
                                "Do you want to continue?|Yes|No|")
                     .arg(percent));
    }
    if (keptPresses < 0) {
        QVERIFY(!ok);
        QCOMPARE(macroSlotWrites(*rig.sim), 0);
        QCOMPARE(rig.sim->profile(0).keys.mid(12, 4), keyBefore);
        return;
    }
    QVERIFY(ok);
    const int slot = quint8(rig.sim->profile(0).keys.at(14)) - 1;
    const QByteArray macro = rig.sim->profile(0).macros[size_t(slot)];
    // Whole records only, then the end record.
    const int end = 2 + 4 * keptPresses;
    QCOMPARE(macro.mid(end - 4, 4), hexBytes("01 04 81 04"));
    QCOMPARE(macro.mid(end, 2), hexBytes("00 00"));
    QCOMPARE(Macro::draskMacroLength(reinterpret_cast<const uchar *>(macro.constData()) + 2, 254), uint(end));
}

void TestDraskMacros::firstActionLongerThanTheSlotIsRefused_data()
{
    QTest::addColumn<bool>("applying");
    QTest::newRow("assigned") << false;
    QTest::newRow("applied after an edit") << true;
}

// A file whose first action alone is longer than the slot would be cut to nothing: it is
// refused with a word, never written as an empty macro, and the key keeps what it plays.
void TestDraskMacros::firstActionLongerThanTheSlotIsRefused()
{
    QFETCH(bool, applying);
    RecordingShell shell;
    shell.answer = 0;
    DraskRig rig(0xB401);
    const QString file = writeMacro(rig.folder, "long.ahk", applying ? ::presses(3) : QStringList{"Send {b 1}"});
    QVERIFY(rig.profile(0)->setMacroKey(applying ? 3 : 2, file, 0, 0));
    const SimDrask::Profile before = rig.sim->profile(0);
    shell.messages.clear();
    writeMacro(rig.folder, "long.ahk", {"Send {a 60}"});
    rig.sim->clearLog();
    if (applying)
        rig.device->applyChanges();
    else
        QVERIFY(!rig.profile(0)->setMacroKey(3, file, 0, 0));
    QCOMPARE(macroSlotWrites(*rig.sim), 0);
    QCOMPARE(rig.sim->profile(0).keys, before.keys);
    QVERIFY(rig.sim->profile(0).macros == before.macros);
    QCOMPARE(shell.messages.size(), 1);
    QCOMPARE(shell.messages.first(),
             QStringLiteral("6|The macro's first action is longer than the mouse's macro space holds; nothing of it was "
                            "written.|||"));
}

void TestDraskMacros::applyingALongerFileAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes: cut after a whole record") << 0 << true;
    QTest::newRow("No: the slot stays") << 1 << false;
}

// The macro file of a key grew past the slot after it was assigned: applying asks as assigning does.
void TestDraskMacros::applyingALongerFileAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    RecordingShell shell;
    DraskRig rig(0xB401);
    const QString file = writeMacro(rig.folder, "grows.ahk", ::presses(3));
    QVERIFY(rig.profile(0)->setMacroKey(3, file, 0, 0));
    const int slot = quint8(rig.sim->profile(0).keys.at(14)) - 1;
    const QByteArray before = rig.sim->profile(0).macros[size_t(slot)];
    QVERIFY(shell.messages.isEmpty());

    writeMacro(rig.folder, "grows.ahk", ::presses(60));
    QVERIFY(rig.device->isModified());
    shell.answer = answer;
    rig.sim->clearLog();
    rig.device->applyChanges();
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(QStringLiteral("exceeds 108 maximum")), qPrintable(shell.messages.first()));
    const QByteArray macro = rig.sim->profile(0).macros[size_t(slot)];
    if (!written) {
        QCOMPARE(macroSlotWrites(*rig.sim), 0);
        QCOMPARE(macro, before);
        return;
    }
    QCOMPARE(macroSlotWrites(*rig.sim), 1);
    const int end = 2 + 4 * 55;
    QCOMPARE(macro.mid(end - 4, 4), hexBytes("01 04 81 04"));
    QCOMPARE(macro.mid(end, 2), hexBytes("00 00"));
    QCOMPARE(Macro::draskMacroLength(reinterpret_cast<const uchar *>(macro.constData()) + 2, 254), uint(end));
}

void TestDraskMacros::applyOfAFileABindRefuses_data()
{
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("modified");
    QTest::newRow("edited: told once for both keys, nothing written")
        << QStringList{"Send {b 1}", "Sleep, 99999999999999999999", "Send {c 1}"}
        << QStringList{"6|m.ahk, line 2: the number is too large; the key keeps its function.|||"} << true;
    // The codec's encoding is what the mouse plays already: nothing to write, nothing to tell.
    QTest::newRow("encodes as the mouse plays it") << QStringList{"Send {b 1}", "Sleep, 99999999999999999999"}
                                                   << QStringList() << false;
}

// A bound file edited into one a bind refuses: applying writes none of it (the codec would drop
// the line) and tells the bind's refusal once, however many keys play the file.
void TestDraskMacros::applyOfAFileABindRefuses()
{
    QFETCH(QStringList, edited);
    QFETCH(QStringList, messages);
    QFETCH(bool, modified);
    RecordingShell shell;
    DraskRig rig(0xB401);
    const QString file = writeMacro(rig.folder, "m.ahk", {"Send {b 1}"});
    QVERIFY(rig.profile(0)->setMacroKey(3, file, 0, 0));
    QVERIFY(rig.profile(0)->setMacroKey(4, file, 0, 0));
    const auto before = rig.sim->profile(0).macros;
    writeMacro(rig.folder, "m.ahk", edited);
    QCOMPARE(rig.device->isMacroModified(), modified);
    shell.messages.clear();
    rig.sim->clearLog();
    rig.device->applyChanges();
    QCOMPARE(shell.messages, messages);
    QCOMPARE(macroSlotWrites(*rig.sim), 0);
    QVERIFY(rig.sim->profile(0).macros == before);
    QCOMPARE(rig.device->isMacroModified(), modified);
}

void TestDraskMacros::failuresWriteNothing()
{
    RecordingShell shell;
    DraskRig rig(0xB401);
    // A file that cannot be read.
    QVERIFY(!rig.profile(0)->setMacroKey(3, rig.folder.filePath("Macro/none.ahk"), 0, 0));
    QCOMPARE(macroSlotWrites(*rig.sim), 0);
    // A mouse that went away: nothing reported as done.
    const QString file = writeMacro(rig.folder, "m.ahk", {"Send {b 1}"});
    rig.scope.bus().unplug(rig.sim.get());
    QVERIFY(!rig.profile(0)->setMacroKey(3, file, 0, 0));
    QCOMPARE(rig.profile(0)->keyDefinition(3), hexBytes("07 00 03 00"));
}

void TestDraskMacros::onTheFlyRecordingEndToEnd()
{
    DraskRig rig(0xB40A, [](SimDrask &s) { s.profile(0).keys.replace(16, 4, hexBytes("06 00 00 fa")); });
    const QByteArray keysBefore = rig.sim->profile(0).keys;
    press(rig, 4);
    QCOMPARE(rig.device->otfRecordingState(), 1);
    QVERIFY(rig.device->isRecording());
    rig.device->recordKeyState(0x42, true, 5000, {});
    rig.device->recordKeyState(0x42, false, 5080, {});
    press(rig, 4);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    QVERIFY(!rig.device->isRecording());
    // Every button but the recording one and left click is off while the mouse waits.
    const QByteArray waiting = rig.sim->profile(0).keys;
    QCOMPARE(waiting.left(4), hexBytes("01 00 f0 00"));
    QCOMPARE(waiting.mid(4, 4), hexBytes("00 00 00 00"));
    QCOMPARE(waiting.mid(16, 4), hexBytes("06 00 00 fa"));
    QCOMPARE(waiting.mid(28, 4), hexBytes("00 00 00 00"));

    press(rig, 5);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    const QByteArray after = rig.sim->profile(0).keys;
    QCOMPARE(after.mid(20, 4), hexBytes("09 80 02 00"));
    QByteArray expected = keysBefore;
    expected.replace(20, 4, hexBytes("09 80 02 00"));
    QCOMPARE(after, expected);
    const QStringList arguments = rig.profile(0)->keyArguments(5);
    QCOMPARE(arguments.size(), 1);
    QVERIFY2(QRegularExpression("^Macro/VELLIN/OTF_\\d{8}_\\d{6}\\.ahk$").match(arguments.first()).hasMatch(),
             qPrintable(arguments.first()));
    QCOMPARE(rig.folder.read(arguments.first()), Macro::encodeMacroText({"Send {b down}", "Sleep, 80", "Send {b up}"}));
    QCOMPARE(rig.sim->profile(0).macros[1].left(4), hexBytes("00 00 01 05"));
    QCOMPARE(rig.sim->ledIndications(),
             (QList<QByteArray>{hexBytes("00 09 ff d8 00 fa ff 00 00"), hexBytes("00 09 ff d8 00 05 ff 00 00"),
                                hexBytes("00 09 ff d8 00 fa 01 00 00")}));
    QVERIFY(!rig.device->settings()->contains("OnTheFlyPending/keys"));
}

// The recorded macro cannot be written: no button gets it, and every button is the mouse's again.
void TestDraskMacros::onTheFlyOnAFullDisk()
{
    DraskRig rig(0xB40A, [](SimDrask &s) { s.profile(0).keys.replace(16, 4, hexBytes("06 00 00 fa")); });
    const QByteArray keysBefore = rig.sim->profile(0).keys;
    press(rig, 4);
    rig.device->recordKeyState(0x42, true, 5000, {});
    rig.device->recordKeyState(0x42, false, 5080, {});
    press(rig, 4);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    {
        const FileFaultScope disk(FileWrite::Fault::NoSpace);
        press(rig, 5);
    }
    QCOMPARE(rig.device->otfRecordingState(), 0);
    QCOMPARE(rig.sim->profile(0).keys, keysBefore);
    QVERIFY(rig.profile(0)->keyArguments(5).isEmpty());
    QCOMPARE(QDir(rig.folder.filePath(QStringLiteral("Macro/VELLIN"))).entryList({QStringLiteral("OTF_*")}, QDir::Files),
             QStringList());
    QVERIFY(!rig.device->settings()->contains("OnTheFlyPending/keys"));
}

void TestDraskMacros::targetButton_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("button 3 of a Gravin cancels") << 0xB404 << 3 << false;
    QTest::newRow("button 3 of a Vellin gets the macro") << 0xB40A << 3 << true;
    QTest::newRow("left click cancels") << 0xB40A << 0 << false;
    QTest::newRow("the recording button again cancels") << 0xB40A << 7 << false;
}

void TestDraskMacros::targetButton()
{
    QFETCH(int, productId);
    QFETCH(int, button);
    QFETCH(bool, stored);
    DraskRig rig(quint16(productId), [](SimDrask &s) { s.profile(0).keys.replace(28, 4, hexBytes("06 00 00 fa")); });
    const QByteArray keysBefore = rig.sim->profile(0).keys;
    press(rig, 7);
    rig.device->recordKeyState(0x42, true, 5000, {});
    rig.device->recordKeyState(0x42, false, 5080, {});
    press(rig, 7);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    press(rig, button);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    if (stored) {
        QCOMPARE(quint8(rig.sim->profile(0).keys.at(4 * button)), quint8(9));
    } else {
        QCOMPARE(rig.sim->profile(0).keys, keysBefore);
        QCOMPARE(rig.sim->ledIndications().last(), hexBytes("00 09 00 00 00 01 01 00 00"));
    }
}

void TestDraskMacros::interruptedRecordingRestoresButtons_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("program quits while the mouse waits") << false;
    QTest::newRow("mouse unplugged while it waits") << true;
}

void TestDraskMacros::interruptedRecordingRestoresButtons()
{
    QFETCH(bool, unplugged);
    DraskRig rig(0xB401, [](SimDrask &s) { s.profile(0).keys.replace(28, 4, hexBytes("06 00 00 fa")); });
    const QByteArray keysBefore = rig.sim->profile(0).keys;
    press(rig, 7);
    press(rig, 7);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    QCOMPARE(rig.sim->profile(0).keys.mid(4, 4), hexBytes("00 00 00 00"));
    if (unplugged)
        rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    if (unplugged) {
        QCOMPARE(rig.sim->profile(0).keys.mid(4, 4), hexBytes("00 00 00 00"));
        rig.scope.bus().plug(rig.sim.get());
        rig.device = std::make_unique<Drask>(0xB401);
    }
    QCOMPARE(rig.sim->profile(0).keys, keysBefore);
    rig.device.reset();
    rig.device = std::make_unique<Drask>(0xB401);
    QCOMPARE(rig.sim->profile(0).keys, keysBefore);
    QVERIFY(!rig.device->settings()->contains("OnTheFlyPending/keys"));
}

void TestDraskMacros::macroModified()
{
    DraskRig rig(0xB401);
    QVERIFY(!rig.device->isMacroModified());
    const QString file = writeMacro(rig.folder, "DRASK/m.ahk", {"Send {b 1}", "Send {c 1}"});
    QVERIFY(rig.profile(1)->setMacroKey(4, file, 1, 7));
    QVERIFY(rig.profile(2)->setMacroKey(4, "ZoomIn", 0, 0));
    QVERIFY(!rig.device->isMacroModified());
    // A built-in macro never counts, whatever its argument names.
    rig.profile(2)->setKeyArguments(4, {"Macro/DRASK/m.ahk"});
    // Another repeat count only: not modified.
    QVERIFY(rig.folder.write("Macro/DRASK/m.ahk", Macro::encodeMacroText({"Send {b 1}", "Send {c 1}"})));
    QVERIFY(!rig.device->isMacroModified());
    // The last compared byte differs.
    QVERIFY(rig.folder.write("Macro/DRASK/m.ahk", Macro::encodeMacroText({"Send {b 1}", "Send {d 1}"})));
    QVERIFY(rig.device->isModified());
    // A file that is gone or unreadable counts as not modified, and applying writes nothing.
    QFile::remove(file);
    QVERIFY(!rig.device->isMacroModified());
    // A folder in the file's place cannot be read, not even by root (the CI runs as root).
    QVERIFY(QDir().mkpath(file));
    QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
    QVERIFY(!rig.device->isMacroModified());
    rig.sim->clearLog();
    rig.device->applyChanges();
    QCOMPARE(macroSlotWrites(*rig.sim), 0);
}

QTEST_MAIN(TestDraskMacros)
#include "tst_draskmacros.moc"
