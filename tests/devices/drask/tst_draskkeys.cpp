#include "draskrig.h"

#include "devices/drask/draskkeys.h"
#include "framework/macro.h"

#include <QTest>

class TestDraskKeys : public QObject
{
    Q_OBJECT
private slots:
    void nameTableSize_data();
    void nameTableSize();
    void keyCombinationText_data();
    void keyCombinationText();
    void keyDefinitionText_data();
    void keyDefinitionText();
    void macroKeyNames();
    void renamedAndDeletedMacroFiles();
};

void TestDraskKeys::nameTableSize_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("entries");
    QTest::newRow("Drask five Aim DPI rows") << 0xB401 << 67;
    QTest::newRow("Gravin laser six") << 0xB408 << 68;
    QTest::newRow("Drask laser seven") << 0xB406 << 69;
    QTest::newRow("other product none") << 0xB402 << 62;
}

void TestDraskKeys::nameTableSize()
{
    QFETCH(int, productId);
    QFETCH(int, entries);
    QCOMPARE(DraskKeys::functionNames(quint16(productId)).size(), entries);
}

void TestDraskKeys::keyCombinationText_data()
{
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl Alt Tab") << 0x00052B00u << "Ctrl+Alt+Tab";
    QTest::newRow("Ctrl Shift C") << 0x00030600u << "Ctrl+Shift+C";
    QTest::newRow("both Ctrl bits count once") << 0x00110600u << "Ctrl+C";
    QTest::newRow("Win key usage") << 0x0000E300u << "Win";
    QTest::newRow("Win modifier alone") << 0x00080000u << "Win";
    QTest::newRow("right Win and Shift order") << 0x00A02000u << "Win+Shift+3";
    QTest::newRow("keypad name") << 0x00005900u << "1 (Keypad)";
    QTest::newRow("usage without name") << 0x0100F000u << "";
}

void TestDraskKeys::keyCombinationText()
{
    QFETCH(uint, definition);
    QFETCH(QString, text);
    QCOMPARE(DraskKeys::keyCombinationText(definition), text);
}

void TestDraskKeys::keyDefinitionText_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QString>("text");
    QTest::newRow("launch carries its key number") << 0xB401 << 0x06000103u << "Launch: Run Application or File";
    QTest::newRow("profile 3") << 0xB401 << 0x08000402u << "Profile 3";
    QTest::newRow("Aim DPI 1600 on the Gravin") << 0xB404 << 0x0D022500u << "Aim DPI: 1600";
    QTest::newRow("same bytes 3200 on the Drask") << 0xB401 << 0x0D022500u << "Aim DPI: 3200";
    QTest::newRow("Aim DPI XY on the laser") << 0xB406 << 0x0C02A4A4u << "Aim DPI: 8200";
    QTest::newRow("fixed key 14 is Disable") << 0xB401 << 0x04000100u << "Disable";
    QTest::newRow("no function") << 0xB401 << 0x00000000u << "Disable";
    QTest::newRow("unknown kind") << 0xB401 << 0x0B000000u << "Disable";
    QTest::newRow("keyboard key not in the table") << 0xB401 << 0x00030600u << "Ctrl+Shift+C";
    QTest::newRow("named keyboard key") << 0xB401 << 0x00052B00u << "PPT: Ctrl + Alt + Tab";
    QTest::newRow("program function") << 0xB40A << 0x060000FAu << "On-The-Fly Record";
}

void TestDraskKeys::keyDefinitionText()
{
    QFETCH(int, productId);
    QFETCH(uint, definition);
    QFETCH(QString, text);
    DraskRig rig{quint16(productId)};
    QCOMPARE(rig.device->keyDefinitionText(definition, 3), text);
}

void TestDraskKeys::macroKeyNames()
{
    DraskRig rig(0xB401, [](SimDrask &s) {
        const QByteArray zoom = Macro::zoomInMacroBytes();
        s.profile(0).macros[1].replace(0, zoom.size(), zoom);
    });
    Drask &d = *rig.device;
    DraskProfile *p = rig.profile(0);
    QCOMPARE(d.keyDefinitionText(0x09000200u, 4), QStringLiteral("Win: Zoom In"));
    p->setKeyArguments(4, {QStringLiteral("Macro/DRASK/fire.burst.ahk")});
    QCOMPARE(d.keyDefinitionText(0x09000300u, 4), QStringLiteral("Macro: fire"));
    QCOMPARE(d.keyDefinitionText(0x09000300u, 5), QStringLiteral("Macro"));
    // A macro number outside 1-6 is a macro without slot, not an index.
    QCOMPARE(d.keyDefinitionText(0x09000700u, 4), QStringLiteral("Macro: fire"));
    QCOMPARE(d.keyDefinitionText(0x09000000u, 5), QStringLiteral("Macro"));
}

void TestDraskKeys::renamedAndDeletedMacroFiles()
{
    DraskRig rig(0xB401);
    const QString oldRelative = QStringLiteral("Macro/DRASK/a.ahk");
    QVERIFY(rig.folder.write(oldRelative, Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")})));
    QVERIFY(rig.profile(0)->setMacroKey(4, rig.folder.filePath(oldRelative), 0, 0));
    QVERIFY(rig.profile(2)->setMacroKey(5, rig.folder.filePath(oldRelative), 0, 0));
    rig.profile(1)->setKeyArguments(4, {QStringLiteral("ZoomIn")});
    const QByteArray key4 = rig.profile(0)->keyDefinition(4);

    rig.sim->clearLog();
    rig.device->renameMacroReferences(rig.folder.filePath(oldRelative), rig.folder.filePath("Macro/DRASK/b.ahk"));
    QCOMPARE(rig.profile(0)->keyArguments(4), QStringList{"Macro/DRASK/b.ahk"});
    QCOMPARE(rig.profile(2)->keyArguments(5), QStringList{"Macro/DRASK/b.ahk"});
    QCOMPARE(rig.profile(1)->keyArguments(4), QStringList{"ZoomIn"});
    QVERIFY(rig.sim->commands().isEmpty());
    QCOMPARE(rig.profile(0)->keyDefinition(4), key4);

    rig.device->resetMacroKeys(rig.folder.filePath("Macro/DRASK/b.ahk"));
    QCOMPARE(rig.sim->profile(0).keys.mid(16, 4), hexBytes("01 00 f3 00"));
    QCOMPARE(rig.sim->profile(2).keys.mid(20, 4), hexBytes("01 00 f4 00"));
    QCOMPARE(rig.profile(0)->keyArguments(4), QStringList{"Macro/DRASK/b.ahk"});
}

QTEST_MAIN(TestDraskKeys)
#include "tst_draskkeys.moc"
