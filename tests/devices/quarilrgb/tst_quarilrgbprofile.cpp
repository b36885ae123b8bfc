#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include "devices/quarilrgb/quarilrgbkeys.h"

#include <algorithm>
#include <array>

#include <QSettings>

using namespace QuarilRGBCommands;

// A profile's settings and keys, lighting, options, pictures and the keyboard reset.
class TestQuarilRGBProfile : public QObject
{
    Q_OBJECT
private slots:
    void namesAndSettingsGroups();
    void notifierDefaults();
    void setKeyWritesTheWholeTableOnlyOnChange();
    void keyIndexBeyondTheKeysAlerts();
    void resetOfAnotherProfileOnlyReads();
    void resetOfTheCurrentProfile();
    void keyboardKeyText_data();
    void keyboardKeyText();
    void keyDefinitionText_data();
    void keyDefinitionText();
    void keyPositionUsages();
    void profileSummaryListsChangedKeys();
    void profileSummaryNamesEveryPosition();
    void optionBits();
    void failedOptionReadWritesNothing();
    void ledModelAndColour();
    void sentLedModelIsTheProfilesAndOutlivesARestart_data();
    void sentLedModelIsTheProfilesAndOutlivesARestart();
    void userPicturesWrittenAndReadBack();
    void builtInPictures();
    void keyboardReset();
};

void TestQuarilRGBProfile::namesAndSettingsGroups()
{
    QuarilRig rig;
    QCOMPARE(rig.profile(0)->name(), QStringLiteral("Profile 1"));
    QCOMPARE(rig.profile(5)->name(), QStringLiteral("Profile 6"));
    rig.profile(5)->setName(QStringLiteral("Six"));
    rig.profile(2)->setKeyArguments(7, {QStringLiteral("a"), QStringLiteral("b")});
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Profile5/name")).toString(), QStringLiteral("Six"));
    QCOMPARE(file.value(QStringLiteral("Profile2/key7count")).toInt(), 2);
    QCOMPARE(rig.profile(2)->keyArguments(7), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestQuarilRGBProfile::notifierDefaults()
{
    QuarilRig rig;
    const QString folder = rig.device->appDirPath() + QLatin1Char('/');
    QCOMPARE(rig.profile(0)->notifier(3), (QVariantList{false, folder, 0, false, false, folder, 0}));
    // A sound file that is gone turns the notifier off and is forgotten.
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    rig.profile(0)->setNotifier(3, {true, rig.folder.filePath(QStringLiteral("Sound/a.wav")), 0, false, false, QString(), 0});
    QVERIFY(rig.profile(0)->isSoundNotifierOn(3));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile0/key3_notifier1")).toString(), QStringLiteral("Sound/a.wav"));
    QFile::remove(rig.folder.filePath(QStringLiteral("Sound/a.wav")));
    QVERIFY(!rig.profile(0)->isSoundNotifierOn(3));
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile0/key3_notifier1")).toString(), QString());
}

void TestQuarilRGBProfile::setKeyWritesTheWholeTableOnlyOnChange()
{
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setCurrentProfile(1); });
    rig.sim->clearLog();
    const QStringList args{QStringLiteral("x")};
    rig.profile(1)->setKey(8, 0x00000400, &args);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.profile(1)->keyArguments(8), args);

    rig.profile(3)->setKey(8, 0x00001400);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>{writeKeyTable(3)});
    QByteArray expected = rig.sim->factoryKeyTable();
    expected[8 * 4 + 2] = 0x14;
    QCOMPARE(rig.sim->keyTable(3), expected);
    QCOMPARE(rig.sim->keyTable(1), rig.sim->factoryKeyTable());
}

void TestQuarilRGBProfile::keyIndexBeyondTheKeysAlerts()
{
    QuarilRig rig;
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->keyDefinition(126));
    QVERIFY(!rig.profile(0)->setKey(126, 0x00000400));
    QVERIFY(!rig.profile(0)->isKeyDefault(126));
    QCOMPARE(rig.shell.messages.size(), 3);
    QVERIFY(rig.shell.messages.at(0).endsWith(QStringLiteral(" 514|||")));
    QVERIFY(rig.shell.messages.at(1).endsWith(QStringLiteral(" 530|||")));
    QVERIFY(rig.shell.messages.at(2).endsWith(QStringLiteral(" 594|||")));
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
}

void TestQuarilRGBProfile::resetOfAnotherProfileOnlyReads()
{
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setKeyEntry(4, 8, 0x00001400); });
    rig.sim->clearLog();
    rig.profile(4)->reset();
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x82, 0x88, 0x94, 0x8D}));
    QCOMPARE(rig.profile(4)->keyCode(8), 0x00001400u);
}

void TestQuarilRGBProfile::resetOfTheCurrentProfile()
{
    QuarilRig rig([](SimQuarilRGB &sim) {
        sim.setCurrentProfile(3);
        sim.setKeyEntry(3, 8, 0x00001400);
    });
    rig.sim->clearLog();
    rig.profile(3)->reset();
    QCOMPARE(rig.sim->commands().mid(0, 4),
             (QList<QByteArray>{readCurrentProfile(), writeKeyTable(3), writeLedModel(11, 5, 3, 1), writeColour(0xFF, 0, 0)}));
    QCOMPARE(rig.sim->keyTable(3), rig.sim->factoryKeyTable());
    QCOMPARE(rig.profile(3)->keyCode(8), 0x00000400u);
    QCOMPARE(rig.sim->ledModel(), QByteArray::fromHex("0b050301"));
}

void TestQuarilRGBProfile::keyboardKeyText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::addRow("A") << 0x00000400u << QStringLiteral("A");
    QTest::addRow("the backslash key as its cap") << 0x00003100u << QStringLiteral("\\");
    QTest::addRow("Ctrl and the backslash key") << 0x00013100u << QStringLiteral("Ctrl+\\");
    QTest::addRow("Win alone") << 0x00880000u << QStringLiteral("Win");
    QTest::addRow("Shift+CapsLock") << 0x00023900u << QStringLiteral("Shift+CapsLock");
    QTest::addRow("Ctrl+Shift+A") << 0x00030400u << QStringLiteral("Ctrl+Shift+A");
    QTest::addRow("right modifiers read as left") << 0x00C00400u << QStringLiteral("Win+Alt+A");
}

void TestQuarilRGBProfile::keyboardKeyText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(QuarilRGBKeys::keyboardKeyText(code), text);
}

void TestQuarilRGBProfile::keyDefinitionText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::addRow("launch website with a key") << 0x0A1A0237u << QStringLiteral("Launch: Website");
    QTest::addRow("media player") << 0x0A1A00FCu << QStringLiteral("Media: Open Media Player");
    QTest::addRow("Fn position") << 0x02000000u << QStringLiteral("Disable");
    QTest::addRow("disabled") << 0u << QStringLiteral("Disable");
    QTest::addRow("profile 10") << 0x05000309u << QStringLiteral("Profile 10");
    QTest::addRow("search on 10") << 0x00E31600u << QStringLiteral("Win: Search");
    QTest::addRow("key") << 0x00020400u << QStringLiteral("Shift+A");
    QTest::addRow("macro without file") << 0x04012200u << QStringLiteral("Macro");
}

void TestQuarilRGBProfile::keyDefinitionText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QuarilRig rig;
    QCOMPARE(rig.device->keyDefinitionText(code, 0), text);
}

void TestQuarilRGBProfile::keyPositionUsages()
{
    const QMap<uchar, uchar> &map = QuarilRGBKeys::keyPositionUsages();
    QCOMPARE(map.size(), 105);
    QCOMPARE(map.value(6), uchar(0xE3));
    QVERIFY(map.contains(60));
    QCOMPARE(map.value(60), uchar(0));
    for (uchar k : {18, 48, 79, 107, 125})
        QVERIFY(!map.contains(k));
    QCOMPARE(map.value(8), uchar(0x04));
}

void TestQuarilRGBProfile::profileSummaryListsChangedKeys()
{
    QuarilRig rig;
    rig.profile(0)->setKey(8, 0x00001400);
    QCOMPARE(rig.device->profileSummaryText(), QStringLiteral("Profile 1: Profile 1\n\nA:\n    Q\n\n"));
}

// Every key changed: each is named by the usage of its position, a position no usage names by
// nothing.
void TestQuarilRGBProfile::profileSummaryNamesEveryPosition()
{
    QuarilRig rig;
    QuarilRGBProfile *p = rig.profile(0);
    QString expected = QStringLiteral("Profile 1: Profile 1\n\n");
    for (int k = 0; k < rig.device->keyCount(); ++k) {
        const quint32 code = QuarilRGBKeys::defaultDefinition(k) == 0x00001400 ? 0x00001500 : 0x00001400;
        std::copy_n(std::array<uchar, 4>{0, 0, uchar(code >> 8), 0}.data(), 4, p->keyTable() + k * 4);
        const auto usage = QuarilRGBKeys::keyPositionUsages().constFind(uchar(k));
        const QString name = usage == QuarilRGBKeys::keyPositionUsages().cend() ? QString()
                                                                                : QuarilRGBKeys::keyNames().value(*usage);
        expected += name + QStringLiteral(":\n    ") + (code == 0x00001400 ? QStringLiteral("Q") : QStringLiteral("R"))
            + QStringLiteral("\n\n");
    }
    QCOMPARE(rig.device->profileSummaryText(), expected);
    QCOMPARE(QuarilRGBKeys::keyPositionName(8), QStringLiteral("A"));
    QCOMPARE(QuarilRGBKeys::keyPositionName(60), QString());
    QCOMPARE(QuarilRGBKeys::keyPositionName(18), QString());
    QCOMPARE(QuarilRGBKeys::keyPositionName(200), QString());
}

void TestQuarilRGBProfile::optionBits()
{
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setOptions(QByteArray::fromHex("09a0b0c0")); });
    rig.sim->clearLog();
    rig.device->setFnRWin(true); // already on
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>{0x83});
    rig.device->setConsecutive(true);
    QCOMPARE(rig.sim->options(), QByteArray::fromHex("19a0b0c0"));
    rig.device->setFnRWin(false);
    QCOMPARE(rig.sim->options(), QByteArray::fromHex("11a0b0c0"));
    QCOMPARE(rig.device->isFnRWinOff(), std::optional<bool>(true));
    QCOMPARE(rig.device->isConsecutiveOff(), std::optional<bool>(false));
}

void TestQuarilRGBProfile::failedOptionReadWritesNothing()
{
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setOptions(QByteArray::fromHex("01020304")); });
    rig.sim->clearLog();
    rig.sim->refuseCommand(0x83);
    QVERIFY(!rig.device->toggleFnRWin());
    QVERIFY(!rig.sim->commandCodes().contains(0x03));
    QCOMPARE(rig.sim->options(), QByteArray::fromHex("01020304"));
}

void TestQuarilRGBProfile::ledModelAndColour()
{
    QuarilRig rig;
    QuarilRGBProfile *p = rig.profile(0);
    QVERIFY(p->sendLedModel(0x01020304));
    QCOMPARE(rig.sim->ledModel(), QByteArray::fromHex("04030201"));
    uchar model[4] = {};
    p->readLedModel(model);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(model), 4), QByteArray::fromHex("04030201"));
    p->setLedColor(1, 2, 3);
    QCOMPARE(rig.sim->colour(), QByteArray::fromHex("010203"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(p->colour()), 3), QByteArray::fromHex("010203"));
}

void TestQuarilRGBProfile::sentLedModelIsTheProfilesAndOutlivesARestart_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("kept"); // effect, speed, light, direction
    QTest::newRow("taken") << false << QByteArray::fromHex("04030201");
    QTest::newRow("refused: the keyboard's model stays") << true << QByteArray::fromHex("08050301");
}

void TestQuarilRGBProfile::sentLedModelIsTheProfilesAndOutlivesARestart()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, kept);
    QuarilRig rig;
    QCOMPARE(rig.sim->ledModel(), QByteArray::fromHex("08050301"));
    const auto modelOf = [&rig] { return QByteArray(reinterpret_cast<const char *>(rig.profile(0)->ledModel()), 4); };
    if (refused)
        rig.sim->refuseCommand(0x08);
    QCOMPARE(rig.profile(0)->sendLedModel(0x01020304), !refused);
    QCOMPARE(modelOf(), kept);
    rig.device.reset();
    rig.make();
    QCOMPARE(modelOf(), kept);
}

void TestQuarilRGBProfile::userPicturesWrittenAndReadBack()
{
    QuarilRig rig;
    QByteArray picture(PictureSize, '\0');
    for (int i = 0; i < PictureSize; ++i)
        picture[i] = char(i * 7);
    QVERIFY(rig.device->writeUserPicture(4, reinterpret_cast<const uchar *>(picture.constData())));
    QCOMPARE(rig.sim->picture(4), picture);
    QByteArray back(PictureSize, '\0');
    QVERIFY(rig.device->readUserPicture(4, reinterpret_cast<uchar *>(back.data())));
    QCOMPARE(back, picture);
    QVERIFY(rig.sim->picture(3) != picture);
}

void TestQuarilRGBProfile::builtInPictures()
{
    // Picture 2 is the grey one: column 0 of the top row white, column 1 of the top row dark.
    const QByteArray grey = QuarilRGBKeys::defaultPicture(2);
    QCOMPARE(grey.size(), 512);
    QCOMPARE(grey.mid(5 * 4, 4), QByteArray::fromHex("00ffffff"));
    QCOMPARE(grey.mid((1 * 6 + 5) * 4, 4), QByteArray::fromHex("00000000"));
    QCOMPARE(grey.mid((2 * 6 + 0) * 4, 4), QByteArray::fromHex("00dbdbdb"));
    QCOMPARE(grey.mid(126 * 4), QByteArray(8, '\0'));
    QCOMPARE(QuarilRGBKeys::defaultPicture(5), QByteArray(512, '\0'));
    // Picture 0: the red cell in row 0, column 1.
    QCOMPARE(QuarilRGBKeys::defaultPicture(0).mid((1 * 6 + 0) * 4, 4), QByteArray::fromHex("00ff0000"));
}

void TestQuarilRGBProfile::keyboardReset()
{
    // Every profile holds a changed key, so that a key table the reset does not write shows.
    QuarilRig rig([](SimQuarilRGB &sim) {
        for (int p = 0; p < 6; ++p)
            sim.setKeyEntry(p, 8, 0x00001400);
    });
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    rig.profile(1)->setNotifier(9, {true, rig.folder.filePath(QStringLiteral("Sound/a.wav")), 0, false, false, QString(), 0});
    rig.profile(1)->setKeyArguments(9, {QStringLiteral("kept")});
    rig.device->resetKeyboard();
    QCOMPARE(rig.sim->resets(), 1);
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(rig.sim->keyTable(p), rig.sim->factoryKeyTable());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.profile(p)->keyTable()), 512), rig.sim->factoryKeyTable());
    }
    for (int i = 0; i < 5; ++i)
        QCOMPARE(rig.sim->picture(i), QuarilRGBKeys::defaultPicture(i));
    QVERIFY(!rig.profile(1)->isSoundNotifierOn(9));
    QCOMPARE(rig.profile(1)->keyArguments(9), QStringList{QStringLiteral("kept")});
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
}

QTEST_MAIN(TestQuarilRGBProfile)
#include "tst_quarilrgbprofile.moc"
