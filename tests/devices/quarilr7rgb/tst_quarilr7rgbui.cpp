#include "quarilr7rgbuirig.h"

#include "framework/timerfile.h"
#include "platform/sound/keysoundplayers.h"
#include "tests/devices/korvorgb/korvorgbfakes.h"
#include "tests/headset/logcatcher.h"
#include "tests/kit/notingpage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// A page of the test's own (developer mode) with the objects the window writes to; it keeps the
// last picture handed to it.
const QByteArray StubPage = notingKeyboardPage(R"(
    property var picture: []
    Item {
        objectName: "pageKeyAssignments"
        property string macroUsed: ""
        property string defineKeyUsed: "untouched"
        function setKeyDefinition(c, i, a) { root.note("setKeyDefinition " + c + " " + i + " " + JSON.stringify(a)) }
    }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Item {
        objectName: "pageKeyboardLuminance"
        function load_SomeGarbage_FromKelm() {}
        function loadPictureFromFile(v) { root.picture = v; root.note("picture") }
    }
    Text { objectName: "txtHint" }
)");

constexpr quint16 R7 = SimQuarilR7RGB::R7ProductId;
constexpr quint16 Kav2 = SimQuarilR7RGB::Kav2ProductId;
constexpr int SpaceKey = 30; // in the key tables of the factory layout

// A new timer file in the program's Timer folder, made as the timer pane makes it.
QString timerFile(const R7WindowRig &w)
{
    const QString name = w.window->createTimerFile(w.rig.folder.filePath(QStringLiteral("Timer/tea")));
    return name.isEmpty() ? QString() : w.rig.folder.filePath(QStringLiteral("Timer/") + name);
}

QVariantList pagePicture(const R7WindowRig &w)
{
    return w.view()->rootObject()->property("picture").toList();
}

// Cell c of a picture the page was given: 0, red, green, blue as RRGGBB, with a 0 first byte
// checked apart.
QString cellColour(const QVariantList &picture, int c)
{
    if (picture.at(4 * c).toInt() != 0)
        return QStringLiteral("first byte %1").arg(picture.at(4 * c).toInt());
    return QStringLiteral("%1%2%3")
        .arg(picture.at(4 * c + 1).toInt(), 2, 16, QLatin1Char('0'))
        .arg(picture.at(4 * c + 2).toInt(), 2, 16, QLatin1Char('0'))
        .arg(picture.at(4 * c + 3).toInt(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The cells no key lights, dark in every built-in picture.
constexpr int EmptyCells[] = {11, 18, 24, 36, 42, 48, 67, 72, 74, 79, 85, 86,
                              92, 97, 98, 107, 108, 113, 119, 121, 123, 125, 126, 127};

} // namespace

class TestQuarilR7RGBUI : public QObject
{
    Q_OBJECT
private slots:
    void profileChangeKeepsTheSoundsAndAsksNoColour();
    void everyTextHasItsChineseWords();
    void keyTheKeyboardRefusedIsNotShownAsStored();
    void pageHeaderNamesTheKeyboard_data();
    void pageHeaderNamesTheKeyboard();

    // Construction.
    void modelsOwnPage_data();
    void modelsOwnPage();
    void deviceBuildsTheWindow_data();
    void deviceBuildsTheWindow();
    void developerModeNamesThePage();
    void defineKeyTextIsNeverWritten();
    void skinFolderOfTheEdition();
    void firmwareCheckRunsOnceAfterASecond_data();
    void firmwareCheckRunsOnceAfterASecond();
    void versionCheckNamesTheEdition_data();
    void versionCheckNamesTheEdition();
    void speaksInTheEditionsWords_data();
    void speaksInTheEditionsWords();
    void waitKillClosesTheOwnDevice_data();
    void waitKillClosesTheOwnDevice();

    // Pictures.
    void builtInPictures_data();
    void builtInPictures();
    void builtInPicturesLeaveTheEmptyCellsDark();
    void customFolderPictures_data();
    void customFolderPictures();
    void pictureFileRoundTrip();
    void pictureFileRefused_data();
    void pictureFileRefused();

    // Keys and lighting on the edition's keyboard.
    void launchCarriesTheKeyNumber();
    void ledModelWithTheEditionsCheckByte();

    // Timer files.
    void timerWriterRefusesAnIndexOutOfRange_data();
    void timerWriterRefusesAnIndexOutOfRange();
    void timerMessageWithLineBreaksReadsBack();
};

void TestQuarilR7RGBUI::modelsOwnPage_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("model");
    QTest::newRow("Quaril R7 RGB") << int(R7) << 29 << "QUARIL RGB R7";
    QTest::newRow("KAV 2 RGB") << int(Kav2) << 37 << "KAV2 RGB";
}

// Each model loads the page of its pack key (only that one is in the folder) and names its own
// device type.
void TestQuarilR7RGBUI::modelsOwnPage()
{
    QFETCH(int, productId);
    QFETCH(int, deviceType);
    QFETCH(QString, model);
    R7WindowRig w(quint16(productId), StubPage);
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.window->deviceType(), deviceType);
    QCOMPARE(w.window->pageFacts().value(QStringLiteral("pictureCount")).toInt(), 5);
    QVERIFY(w.find("fbKAMacro")->property("path").toString().endsWith(QStringLiteral("Macro/") + model));
    QuarilR7RGBUI stray(0x1B80B500u, &w.kelm, nullptr);
    QCOMPARE(stray.deviceType(), -1);
}

void TestQuarilR7RGBUI::deviceBuildsTheWindow_data()
{
    modelsOwnPage_data();
}

void TestQuarilR7RGBUI::deviceBuildsTheWindow()
{
    QFETCH(int, productId);
    QFETCH(int, deviceType);
    R7Rig rig{quint16(productId)};
    QWidget kelm;
    HIDDeviceUI *ui = rig.device->createUI(&kelm);
    auto *window = qobject_cast<QuarilR7RGBUI *>(ui);
    QVERIFY(window);
    QCOMPARE(rig.device->deviceWindow(), ui);
    QCOMPARE(window->deviceType(), deviceType);
    delete ui;
    QCOMPARE(rig.device->deviceWindow(), nullptr);
}

void TestQuarilR7RGBUI::developerModeNamesThePage()
{
    {
        LogCatcher log("kelm.quarilrgb");
        R7WindowRig w(Kav2, StubPage);
        QCOMPARE(log.count(QStringLiteral("Product TEST qrsName \"quarilR7RGBOEM\"")), 1);
    }
    LogCatcher log("kelm.quarilrgb");
    R7WindowRig w(R7);
    QVERIFY(w.view()->rootObject());
    QCOMPARE(log.lines.filter(QStringLiteral("Product TEST")), QStringList());
}

void TestQuarilR7RGBUI::defineKeyTextIsNeverWritten()
{
    R7WindowRig w(R7, StubPage);
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB R7/jump.ahk"), pressesMacro(2)));
    w.window->setMacroKey(SpaceKey, w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB R7/jump.ahk")));
    QVERIFY(w.window->setKeyDefinition(SpaceKey, 6, 2));
    w.window->setLanguage(1);
    w.window->profileReset(0);
    QObject *keys = w.find("pageKeyAssignments");
    QCOMPARE(keys->property("defineKeyUsed").toString(), QStringLiteral("untouched"));
    QVERIFY(keys->property("macroUsed").toString().endsWith(QStringLiteral("% of macro space is used.")));
}

void TestQuarilR7RGBUI::skinFolderOfTheEdition()
{
    R7WindowRig w(Kav2, StubPage, {}, [](R7Rig &rig) {
        QVERIFY(QDir().mkpath(rig.folder.filePath(QStringLiteral("skin/QuarilR7RGB"))));
        QVERIFY(QDir().mkpath(rig.folder.filePath(QStringLiteral("skin/QuarilRGB"))));
    });
    QCOMPARE(w.view()->rootObject()->property("skinPath").toString(),
             w.rig.folder.filePath(QStringLiteral("skin/QuarilR7RGB/")));
}

// A keyboard with a first firmware is made to update; the window asks once, a second after it
// was built.
void TestQuarilR7RGBUI::firmwareCheckRunsOnceAfterASecond_data()
{
    modelsOwnPage_data();
}

// Both editions call the keyboard by the one name in the forced update's question.
void TestQuarilR7RGBUI::firmwareCheckRunsOnceAfterASecond()
{
    QFETCH(int, productId);
    QElapsedTimer since;
    R7WindowRig w(quint16(productId), StubPage, [](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(1, 0); },
                  [&](R7Rig &) { since.start(); });
    w.shell().answer = 0;
    QVERIFY(w.window->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages.size(), 1, 5000);
    QVERIFY2(since.elapsed() >= 950, qPrintable(QString::number(since.elapsed())));
    QCOMPARE(w.shell().messages.first(),
             QStringLiteral("6|QUARIL R7 RGB is detected, we do firmware upgrade, press OK to continue.|||"));
    QVERIFY(!w.window->isEnabled());
    QVERIFY(w.window->isFirmwareUpdateRunning());
    QTest::qWait(1200);
    QCOMPARE(w.shell().messages.filter(QStringLiteral("is detected")).size(), 1);
}

void TestQuarilR7RGBUI::waitKillClosesTheOwnDevice_data()
{
    modelsOwnPage_data();
}

// The updater must have the keyboard to itself: each edition lets go of its own device.
void TestQuarilR7RGBUI::waitKillClosesTheOwnDevice()
{
    QFETCH(int, productId);
    QFETCH(int, deviceType);
    R7WindowRig w(quint16(productId), StubPage);
    QVERIFY(QMetaObject::invokeMethod(w.window, "slot_Wait_Kill"));
    QCOMPARE(w.shell().calls.filter(QStringLiteral("close")), QStringList{QStringLiteral("close %1").arg(deviceType)});
}

void TestQuarilR7RGBUI::versionCheckNamesTheEdition_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("name");
    QTest::addRow("R7") << int(R7) << 29 << QStringLiteral("QuarilR7RGB");
    QTest::addRow("KAV 2") << int(Kav2) << 37 << QStringLiteral("KAV 2 RGB");
}

// The firmware check names the edition in its words and asks for its own firmware.
void TestQuarilR7RGBUI::versionCheckNamesTheEdition()
{
    QFETCH(int, productId);
    QFETCH(int, deviceType);
    QFETCH(QString, name);
    {
        R7WindowRig w(quint16(productId), StubPage, [](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(3, 5); });
        w.shell().onlineFirmware = QStringLiteral("3.05");
        w.window->autoCheckFWVersion();
        QTRY_VERIFY(w.shell().onlineFirmware.isEmpty());
        QCOMPARE(w.shell().messages, QStringList());

        w.shell().onlineFirmware = QStringLiteral("3.06");
        w.shell().answers = {0, 0};
        w.window->autoCheckFWVersion();
        QTRY_COMPARE(w.shell().messages.size(), 2);
        QCOMPARE(w.shell().messages.first(),
                 QStringLiteral("6|A new firmware version of %1 is available. Do you want to update now?|Yes|No|").arg(name));
        QVERIFY(w.shell().calls.contains(QStringLiteral("takeFirmwareVersion %1").arg(deviceType)));
        QCOMPARE(w.shell().calls.filter(QStringLiteral("download")), QStringList{QStringLiteral("download %1").arg(deviceType)});
    }
    R7WindowRig gone(quint16(productId), StubPage, [](SimQuarilR7RGB &sim) { sim.refuseCommand(0x80); });
    gone.window->autoCheckFWVersion();
    QCOMPARE(gone.shell().messages,
             QStringList{QStringLiteral("6|%1 is disconnected. Please unplug %1 and plug it in to start.|||").arg(name)});
}

void TestQuarilR7RGBUI::speaksInTheEditionsWords_data()
{
    modelsOwnPage_data();
}

namespace {

// Marks every text with the context it was looked up in.
class ContextMarker : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return QLatin1String(context).startsWith(QLatin1String("Quaril"))
                   ? QLatin1String(context) + QLatin1Char('>') + QString::fromUtf8(source)
                   : QString();
    }
};

} // namespace

// Notes every text looked up in the edition's contexts.
class TextRecorder : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QLatin1String(context).startsWith(QLatin1String("QuarilR7RGB")))
            asked.insert(QLatin1String(context) + QLatin1Char('|') + QString::fromUtf8(source));
        return QString();
    }
    mutable QSet<QString> asked;
};

// "context|source" of every text the Chinese translation gives.
QSet<QString> chineseTexts()
{
    QSet<QString> texts;
    QFile file(QStringLiteral(KELM_SOURCE_DIR "/packs/i18n/kelm_zh.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !xml.readElementText().isEmpty())
            texts.insert(context + QLatin1Char('|') + source);
    }
    return texts;
}

// The edition's device, profiles and window translate their texts in the edition's own
// contexts, and the forced update names the keyboard as this edition does.
void TestQuarilR7RGBUI::speaksInTheEditionsWords()
{
    QFETCH(int, productId);
    ContextMarker marker;
    QCoreApplication::installTranslator(&marker);
    const auto removeMarker = qScopeGuard([&] { QCoreApplication::removeTranslator(&marker); });
    R7WindowRig w(quint16(productId), StubPage, [](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(2, 0); });
    QuarilR7RGB &d = *w.rig.device;

    QCOMPARE(w.rig.profile(0)->name(), QStringLiteral("QuarilR7RGBProfile>Profile 1"));
    QCOMPARE(d.keyDefinitionText(0x0A1A00FF, 0), QStringLiteral("QuarilR7RGB>Call KELM"));
    QCOMPARE(d.keyDefinitionText(0x0A1A0100, 0), QStringLiteral("QuarilR7RGB>Launch: QuarilR7RGB>Run Application or File"));
    QCOMPARE(d.keyDefinitionText(0x0F000000, 0), QStringLiteral("QuarilR7RGB>Disable"));

    w.shell().answer = 0;
    QVERIFY(!w.rig.profile(0)->setMacroKey(5, QStringLiteral("ZoomIn"), 0, 1));
    QCOMPARE(w.shell().messages.takeLast(), QStringLiteral("6|QuarilR7RGBProfile>Macro file is not compatible.|||"));
    QVERIFY(w.rig.folder.write(QStringLiteral("old.kq0"), QByteArray(1, '\0')));
    QVERIFY(!w.rig.profile(0)->readFile(w.rig.folder.filePath(QStringLiteral("old.kq0"))));
    QCOMPARE(w.shell().messages.takeLast(), QStringLiteral("6|QuarilR7RGBProfile>The file is not compatible.|||"));

    w.shell().answer = 1;
    QVERIFY(QMetaObject::invokeMethod(w.window, "updateFW"));
    QVERIFY(w.shell().messages.takeLast().startsWith(QStringLiteral("6|QuarilR7RGBUI>Do not start updating firmware")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.shell().messages.filter(QStringLiteral("is detected")).isEmpty(), 5000);
    QCOMPARE(w.shell().messages.filter(QStringLiteral("is detected")).first(),
             QStringLiteral("6|QuarilR7RGBUI>QUARIL R7 RGB is detected, we do firmware upgrade, press OK to continue.|||"));
}

// What the device and the window of the edition say, the questions, the firmware prompts and the
// key functions of the blueprint among them, has its Chinese words.
void TestQuarilR7RGBUI::everyTextHasItsChineseWords()
{
    TextRecorder recorder;
    QCoreApplication::installTranslator(&recorder);
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&recorder); });
    {
        // The damaged macro memory, kept.
        R7Rig damaged(
            [](SimQuarilR7RGB &sim) {
                sim.setKeyEntry(0, 4, 0x04011E00);
                sim.setMacroBlock(30, QByteArray::fromHex("0001") + QByteArray::fromHex("0104").repeated(95));
            },
            false);
        damaged.shell.answer = 1;
        damaged.make();
        QTRY_COMPARE(damaged.shell.messages.size(), 1);
    }
    {
        // Write while a key table did not come, at start and when asked again.
        using namespace QuarilRGBCommands;
        R7WindowRig unread(R7, StubPage, [](SimQuarilR7RGB &sim) { sim.refuseCommand(readOf(KeyTable)); });
        unread.sim().refuseCommand(readOf(KeyTable));
        QVERIFY(!unread.window->applyMacros());
    }
    R7WindowRig w(R7, StubPage, [](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(2, 0); });
    QuarilR7RGB &d = *w.rig.device;
    for (auto it = d.keyFunctionNames().cbegin(); it != d.keyFunctionNames().cend(); ++it)
        d.keyDefinitionText(it.key(), 0);
    // An on-the-fly recording with nothing in it, saved to G1.
    w.shell().answer = 0;
    QMetaObject::invokeMethod(&d, "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QMetaObject::invokeMethod(&d, "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_COMPARE(d.otfStep(), 0);
    w.shell().answer = 1;
    QVERIFY(QMetaObject::invokeMethod(w.window, "updateFW"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.shell().messages.filter(QStringLiteral("is detected")).isEmpty(), 5000);
    w.window->answer = w.rig.folder.filePath(QStringLiteral("no/such/folder/p.dor"));
    w.window->saveUserPictureToFile({});
    w.window->answer = w.rig.folder.filePath(QStringLiteral("missing.dor"));
    w.window->loadUserPictureFromFile();

    const QSet<QString> chinese = chineseTexts();
    QStringList missing;
    for (const QString &text : std::as_const(recorder.asked)) {
        if (!chinese.contains(text))
            missing << text;
    }
    missing.sort();
    QVERIFY(recorder.asked.size() > 40);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("\n"))));
}

// A key-table write the keyboard refused leaves the program's copy as the keyboard has it, and
// the user is told.
void TestQuarilR7RGBUI::keyTheKeyboardRefusedIsNotShownAsStored()
{
    R7WindowRig w(R7, StubPage);
    const int p = int(w.device().currentProfileNumber());
    const quint32 before = w.sim().keyEntry(p, 8);
    w.shell().messages.clear();
    w.sim().refuseCommand(0x0D);
    QVERIFY(!w.window->setKeyDefinition(8, 6, 2, {}));
    QCOMPARE(w.profile(p)->keyCode(8), before);
    QCOMPARE(w.sim().keyEntry(p, 8), before);
    QCOMPARE(w.shell().messages, QStringList{QStringLiteral("6|The keyboard did not take the change.|||")});
    w.sim().refuseCommand(0x0D);
    QCOMPARE(w.window->setKeyboardKeys(8, int(Qt::ControlModifier), int(Qt::Key_Q)), QString());
    QCOMPARE(w.profile(p)->keyCode(8), before);
    // Taken, it is stored.
    QVERIFY(w.window->setKeyDefinition(8, 6, 2, {}));
    QCOMPARE(w.sim().keyEntry(p, 8), w.profile(p)->keyCode(8));
    QVERIFY(w.profile(p)->keyCode(8) != before);
}

void TestQuarilR7RGBUI::builtInPictures_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("colour");
    // Colours by group: cell = 6 * group + position.
    QTest::newRow("2: group 0") << 2 << 0 << "FF0000";
    QTest::newRow("2: group 1") << 2 << 6 << "DB2400";
    QTest::newRow("2: group 10") << 2 << 61 << "00926D";
    QTest::newRow("2: group 20") << 2 << 125 - 5 << "DB0024";
    QTest::newRow("3: group 0") << 3 << 0 << "FFFFFF";
    QTest::newRow("3: group 2") << 3 << 12 << "DBDBDB";
    QTest::newRow("3: group 13") << 3 << 78 << "242424";
    QTest::newRow("3: group 14") << 3 << 84 << "FFFFFF";
    QTest::newRow("3: group 20") << 3 << 120 << "242424";
    QTest::newRow("5: group 0") << 5 << 0 << "FF0000";
    QTest::newRow("5: group 0, position 5") << 5 << 5 << "00FF00";
    QTest::newRow("5: group 13, position 5") << 5 << 83 << "00FF00";
    QTest::newRow("5: group 14") << 5 << 84 << "00FF00";
    QTest::newRow("5: group 17") << 5 << 102 << "0000FF";
    // Pictures drawn by letters.
    QTest::newRow("1: group 1, position 0") << 1 << 6 << "FF0000";
    QTest::newRow("1: group 0, position 0") << 1 << 0 << "000000";
    QTest::newRow("1: group 5, position 1") << 1 << 31 << "FF00FF";
    QTest::newRow("1: group 14, position 0") << 1 << 84 << "006699";
    QTest::newRow("1: group 18, position 1") << 1 << 109 << "FF6600";
    QTest::newRow("1: group 14, position 3") << 1 << 87 << "FFFF00";
    QTest::newRow("1: group 6, position 4") << 1 << 40 << "00FF00";
    QTest::newRow("1: group 9, position 5") << 1 << 59 << "FFFFFF";
    QTest::newRow("4: group 0, position 0") << 4 << 0 << "FFFF7F";
    QTest::newRow("4: group 5, position 0") << 4 << 30 << "FFFFC0";
    QTest::newRow("4: group 15, position 0") << 4 << 90 << "00FFFF";
    QTest::newRow("4: group 17, position 1") << 4 << 103 << "00FF00";
    QTest::newRow("4: group 19, position 0") << 4 << 114 << "006600";
    QTest::newRow("4: group 1, position 1") << 4 << 7 << "FFFFFF";
    QTest::newRow("4: group 14, position 3") << 4 << 87 << "FF0000";
    QTest::newRow("4: group 12, position 4") << 4 << 76 << "FFFF00";
    QTest::newRow("4: group 0, position 5") << 4 << 5 << "FF00FF";
    QTest::newRow("4: group 16, position 5") << 4 << 101 << "CCFFFF";
    QTest::newRow("4: group 1, position 5") << 4 << 11 << "000000";
}

// Without a Custom folder the window hands the page its own pictures; the keyboard hears nothing.
void TestQuarilR7RGBUI::builtInPictures()
{
    QFETCH(int, picture);
    QFETCH(int, cell);
    QFETCH(QString, colour);
    R7WindowRig w(R7, StubPage);
    w.sim().clearLog();
    w.window->pictureReset(picture);
    const QVariantList shown = pagePicture(w);
    QCOMPARE(shown.size(), 512);
    QCOMPARE(cellColour(shown, cell), colour);
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
}

void TestQuarilR7RGBUI::builtInPicturesLeaveTheEmptyCellsDark()
{
    R7WindowRig w(Kav2, StubPage);
    for (int picture = 1; picture <= 5; ++picture) {
        w.window->pictureReset(picture);
        const QVariantList shown = pagePicture(w);
        QCOMPARE(shown.size(), 512);
        int lit = 0;
        for (int c = 0; c < 128; ++c)
            lit += cellColour(shown, c) != QLatin1String("000000");
        for (int c : EmptyCells)
            QVERIFY2(cellColour(shown, c) == QLatin1String("000000"), qPrintable(QStringLiteral("%1: %2").arg(picture).arg(c)));
        // Pictures 2, 3 and 5 light every other cell.
        if (picture == 2 || picture == 3 || picture == 5)
            QCOMPARE(lit, 128 - int(std::size(EmptyCells)));
    }
    // No such picture: all dark.
    w.window->pictureReset(0);
    QCOMPARE(pagePicture(w), QVariantList(512, QVariant(0)));
}

void TestQuarilR7RGBUI::customFolderPictures_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warned");
    const QByteArray cells = QByteArray::fromHex("00090A0B").repeated(128);
    QTest::newRow("R7, its file") << int(R7) << 3 << QByteArray("DORB" + cells) << "090A0B" << false;
    QTest::newRow("KAV 2, its file") << int(Kav2) << 3 << QByteArray("DORB" + cells) << "090A0B" << false;
    QTest::newRow("short file: the rest dark") << int(R7) << 3 << QByteArray("DORB" + cells.left(8)) << "000000" << false;
    QTest::newRow("lower case letters") << int(R7) << 3 << QByteArray("dorb" + cells) << "" << true;
    QTest::newRow("shorter than the letters") << int(R7) << 3 << QByteArray("DOR") << "" << true;
    QTest::newRow("no such picture") << int(R7) << 0 << QByteArray("DORB" + cells) << "" << false;
    QTest::newRow("no such file") << int(R7) << 4 << QByteArray("DORB" + cells) << "" << true;
}

// With a Custom folder of the model the pictures come from its "default_<n>.dor" files.
void TestQuarilR7RGBUI::customFolderPictures()
{
    QFETCH(int, productId);
    QFETCH(int, index);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(bool, warned);
    R7WindowRig w(quint16(productId), StubPage);
    const QString name = QStringLiteral("Custom/%1/default_3.dor").arg(w.device().modelName());
    QVERIFY(w.rig.folder.write(name, file));
    w.window->pictureReset(index);
    const QVariantList picture = pagePicture(w);
    if (shown.isEmpty()) {
        QCOMPARE(picture, QVariantList());
    } else {
        QCOMPARE(picture.size(), 512);
        QCOMPARE(cellColour(picture, 127), shown);
        QCOMPARE(cellColour(picture, 1), QStringLiteral("090A0B"));
    }
    const QString path = w.rig.folder.filePath(QStringLiteral("Custom/%1/default_%2.dor").arg(w.device().modelName()).arg(index));
    QCOMPARE(w.window->warnings, warned ? QStringList{QStringLiteral("Read File|Cannot open file:\n") + path} : QStringList());
}

// What the page saves comes back as it was: 516 bytes, the letters and the 512 values.
void TestQuarilR7RGBUI::pictureFileRoundTrip()
{
    R7WindowRig w(R7, StubPage);
    QVariantList values;
    for (int i = 0; i < 512; ++i)
        values << (i * 7) % 256;
    w.window->answer = w.rig.folder.filePath(QStringLiteral("mine.dor"));
    w.window->saveUserPictureToFile(values);
    const QByteArray saved = w.rig.folder.read(QStringLiteral("mine.dor"));
    QCOMPARE(saved.size(), 516);
    QCOMPARE(saved.left(4), QByteArray("DORB"));
    QCOMPARE(uchar(saved.at(4 + 100)), uchar(700 % 256));
    QVERIFY(w.window->asked.last().startsWith(QStringLiteral("save|Open File|")));
    QVERIFY(w.window->asked.last().endsWith(QStringLiteral("|DOR Files(*.dor)")));

    QVERIFY(w.window->loadUserPictureFromFile());
    QCOMPARE(pagePicture(w), values);
    QVERIFY(w.window->asked.last().startsWith(QStringLiteral("open|Open File|")));
    QCOMPARE(w.window->warnings, QStringList());
    // The dialogs start in a folder that is there.
    const QString start = w.window->asked.last().section(QLatin1Char('|'), 2, 2);
    QVERIFY2(!start.isEmpty() && QDir(start).exists(), qPrintable(start));

    // A name typed without its kind is saved as a picture file.
    w.window->answer = w.rig.folder.filePath(QStringLiteral("typed"));
    w.window->saveUserPictureToFile(values);
    QCOMPARE(w.rig.folder.read(QStringLiteral("typed.dor")), saved);
}

void TestQuarilR7RGBUI::pictureFileRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("lower case letters") << QByteArray("dorb" + QByteArray(512, '\1'));
    QTest::newRow("other letters") << QByteArray("DORX" + QByteArray(512, '\1'));
    QTest::newRow("empty") << QByteArray();
}

void TestQuarilR7RGBUI::pictureFileRefused()
{
    QFETCH(QByteArray, file);
    R7WindowRig w(R7, StubPage);
    QVERIFY(w.rig.folder.write(QStringLiteral("bad.dor"), file));
    w.window->answer = w.rig.folder.filePath(QStringLiteral("bad.dor"));
    QVERIFY(!w.window->loadUserPictureFromFile());
    QCOMPARE(pagePicture(w), QVariantList());
    QCOMPARE(w.window->warnings, QStringList{QStringLiteral("Read File|Cannot open file:\n") + w.window->answer});
}

void TestQuarilR7RGBUI::launchCarriesTheKeyNumber()
{
    R7WindowRig w(R7, StubPage);
    QVERIFY(w.window->setKeyDefinition(20, 5, 1));
    QCOMPARE(w.sim().keyEntry(0, 20), 0x0A1A0214u);
    w.view()->rootObject()->setProperty("calls", QStringList());
    w.window->selectKey(20);
    QCOMPARE(w.view()->rootObject()->property("calls").toStringList().last(), QStringLiteral("setKeyDefinition 5 1 []"));
    QCOMPARE(w.window->getKeyState(20), 5u);
}

// The strict keyboard takes only the edition's check byte, which leaves the direction out.
void TestQuarilR7RGBUI::ledModelWithTheEditionsCheckByte()
{
    R7WindowRig w(Kav2, StubPage);
    w.sim().clearLog();
    w.window->setLedModel(4, 2, 3, 1);
    QCOMPARE(w.sim().ledModel(), QByteArray::fromHex("04020301"));
    QCOMPARE(w.window->getLedModel(), (QVariantList{4, 2, 3, 1}));
    QCOMPARE(w.sim().commands().first(), QByteArray::fromHex("0008000402030101") + char(0xFF - 0x12));
}

void TestQuarilR7RGBUI::timerWriterRefusesAnIndexOutOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("12") << 12;
    QTest::newRow("far") << 1000;
}

void TestQuarilR7RGBUI::timerWriterRefusesAnIndexOutOfRange()
{
    QFETCH(int, index);
    R7WindowRig w(R7, StubPage);
    const QString file = timerFile(w);
    QVERIFY(!file.isEmpty());
    w.window->setTimerData(file, 3, 30);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray written = in.readAll();
    in.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not exist; file left as it is")));
    w.window->setTimerData(file, index, 99);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), written);
    QCOMPARE(w.window->loadTimer(file).value(3).toInt(), 30);
}

// A notice text of several lines is read back whole, each line break as a space, and the lines
// after it keep their values.
void TestQuarilR7RGBUI::timerMessageWithLineBreaksReadsBack()
{
    R7WindowRig w(R7, StubPage);
    const QString file = timerFile(w);
    w.window->setTimerData(file, 8, 2);
    w.window->setTimerData(file, 7, QStringLiteral("Tea is ready\nposition=9\r\n[Alert]\nsec=1"));
    const QVariantList values = w.window->loadTimer(file);
    QCOMPARE(values.value(7).toString(), QStringLiteral("Tea is ready position=9 [Alert] sec=1"));
    QCOMPARE(values.value(8).toInt(), 2);
    QCOMPARE(values.value(10).toInt(), 0);
    QCOMPARE(values.value(11).toInt(), 5);
}

// A profile change ends the countdowns only: a key's notice sound plays on, on its player, and
// the window asks the keyboard nothing for its menu.
void TestQuarilR7RGBUI::profileChangeKeepsTheSoundsAndAsksNoColour()
{
    PlayerScope players;
    R7WindowRig w(R7, StubPage);
    const QString sound = w.rig.folder.filePath(QStringLiteral("Sound/click.wav"));
    QVERIFY(w.rig.folder.write(QStringLiteral("Sound/click.wav"), "RIFF"));
    w.profile(0)->setNotifier(20, {true, sound, 0, false, false, QString(), 0});
    QMetaObject::invokeMethod(&w.device(), "slotVendorCmd", Q_ARG(uint, 0x040203FBu));
    QCOMPARE(players.played, QStringList{sound});
    AudioPlayer *key20 = w.device().keySoundPlayers()->player(20);
    QVERIFY(key20);
    w.sim().clearLog();
    w.device().setCurrentProfile(1);
    QCOMPARE(int(w.device().currentProfileNumber()), 1);
    QCOMPARE(w.device().keySoundPlayers()->player(20), key20);
    QCOMPARE(key20->source(), sound);
    QVERIFY2(!w.sim().commandCodes().contains(0x94), qPrintable(QString::number(w.sim().commandCodes().size())));
}

void TestQuarilR7RGBUI::pageHeaderNamesTheKeyboard_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("name");
    QTest::newRow("R7") << int(R7) << "QUARIL R7 RGB";
    QTest::newRow("KAV 2") << int(Kav2) << "QUARIL Vorpex KAV 2 RGB";
}

// The page's header says the name the device list shows, not the folder name.
void TestQuarilR7RGBUI::pageHeaderNamesTheKeyboard()
{
    QFETCH(int, productId);
    R7WindowRig w(quint16(productId), StubPage);
    QTEST(w.window->pageFacts().value(QStringLiteral("displayName")).toString(), "name");
}

QTEST_MAIN(TestQuarilR7RGBUI)
#include "tst_quarilr7rgbui.moc"
#include "moc_quarilr7rgbuirig.cpp"
