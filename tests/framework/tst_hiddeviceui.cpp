#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "tests/kit/testkit.h"

#include <QSettings>
#include <QTest>

namespace {

// The settings window's side of what a device window calls.
class FakeSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    int hides = 0;
    QList<QPoint> moves;
public slots:
    void hide() { ++hides; }
    void move4Qml(int x, int y)
    {
        moves.append(QPoint(x, y));
        move(x, y);
    }
    QString getKelmVersion() { return QStringLiteral("2.1.0"); }
};

class FakeMouse : public HIDDevice
{
    Q_OBJECT
public:
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QStringLiteral("1.03"); }
    HIDDeviceUI *createUI(QWidget *) override { return nullptr; }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }
};

class MouseWindow : public HIDDeviceUI
{
    Q_OBJECT
public:
    MouseWindow(QWidget *parent, HIDDevice *device, ushort pid) : HIDDeviceUI(parent, device), productId(pid) {}
    int deviceType() override { return HIDDevice::deviceIdOf(DeviceFamily::Drask, productId); }
    void setLanguage(int index) override { language = index; }
    ushort productId;
    int language = -1;
};

class KeyboardWindow : public MouseWindow
{
    Q_OBJECT
public:
    using MouseWindow::MouseWindow;
    int deviceType() override { return HIDDevice::deviceIdOf(DeviceFamily::Tolm, 0x1B800000u | productId); }
};

} // namespace

class TestHIDDeviceUI : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void moveKelm_data();
    void moveKelm();
    void userMode();
    void deviceType_data();
    void deviceType();
    void slotsReachSettingsWindowAndDevice();
    void metaObject();
};

void TestHIDDeviceUI::initTestCase()
{
    // The rows the program's families register.
    using F = DeviceFamily;
    HIDDevice::registerClassRows(F::Drask, {{3, F::Drask, 0xB401}, {7, F::Drask, 0xB407}, {17, F::Drask, 0xB40D}});
    HIDDevice::registerClassRows(F::Tolm, {{19, F::Tolm, 0x1B80B409}, {20, F::Tolm, 0x1B80B410}});
}

void TestHIDDeviceUI::moveKelm_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("no move") << QPoint(100, 50) << QPoint(0, 0) << QPoint(100, 50);
    QTest::newRow("left and down") << QPoint(100, 50) << QPoint(-10, 5) << QPoint(90, 55);
    QTest::newRow("past the left edge") << QPoint(3, 0) << QPoint(-10, 0) << QPoint(-7, 0);
}

void TestHIDDeviceUI::moveKelm()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, by);
    QFETCH(QPoint, end);
    FakeSettingsWindow kelm;
    kelm.move(start);
    MouseWindow window(&kelm, nullptr, 0xB401);
    window.moveKelm(by.x(), by.y());
    QCOMPARE(kelm.moves, QList<QPoint>{end});
    QCOMPARE(kelm.pos(), end);
}

void TestHIDDeviceUI::userMode()
{
    TempProgramFolder folder;
    FakeSettingsWindow kelm;
    MouseWindow window(&kelm, nullptr, 0xB401);
    QVERIFY(!window.isUserModeAdvanced());
    window.setUserMode(true);
    QVERIFY(window.isUserModeAdvanced());
    QVERIFY(QMetaObject::invokeMethod(&window, "setUserMode"));
    QVERIFY(!window.isUserModeAdvanced());

    window.setUserMode(true);
    ProgramFolder::settings()->sync();
    QSettings file(folder.filePath(QStringLiteral("Settings/settings.ini")), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("UserMode/isAdvanced")).toBool(), true);
}

void TestHIDDeviceUI::deviceType_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("type");
    QTest::newRow("mouse 0xB401") << false << 0xB401 << 3;
    QTest::newRow("mouse 0xB407") << false << 0xB407 << 7;
    QTest::newRow("mouse 0xB40D") << false << 0xB40D << 17;
    QTest::newRow("mouse unknown") << false << 0xB4FF << -1;
    QTest::newRow("keyboard 0xB409") << true << 0xB409 << 19;
    QTest::newRow("keyboard 0xB410") << true << 0xB410 << 20;
    QTest::newRow("keyboard with a mouse id") << true << 0xB401 << -1;
}

void TestHIDDeviceUI::deviceType()
{
    QFETCH(bool, keyboard);
    QFETCH(int, productId);
    QFETCH(int, type);
    FakeSettingsWindow kelm;
    std::unique_ptr<MouseWindow> window(keyboard ? new KeyboardWindow(&kelm, nullptr, ushort(productId))
                                                 : new MouseWindow(&kelm, nullptr, ushort(productId)));
    QCOMPARE(window->deviceType(), type);
}

void TestHIDDeviceUI::slotsReachSettingsWindowAndDevice()
{
    FakeSettingsWindow kelm;
    auto *mouse = new FakeMouse;
    MouseWindow window(&kelm, mouse, 0xB401);
    QCOMPARE(window.parentWidget(), &kelm);
    QVERIFY(!window.isWindow());

    window.hideKelm();
    QCOMPARE(kelm.hides, 1);
    QCOMPARE(window.getKelmVersion(), QStringLiteral("2.1.0"));
    QCOMPARE(window.getFWVersion(), QStringLiteral("1.03"));
    QVERIFY(window.getEmptyString().isEmpty());

    // The device may go first; the window then answers without it.
    delete mouse;
    QVERIFY(window.getFWVersion().isEmpty());
}

void TestHIDDeviceUI::metaObject()
{
    const QMetaObject &mo = HIDDeviceUI::staticMetaObject;
    QCOMPARE(QString::fromLatin1(mo.className()), QStringLiteral("HIDDeviceUI"));
    QStringList own;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        own << QString::fromLatin1(mo.method(i).methodSignature());
    const QStringList expected = {
        "languageChanged()", "getEmptyString()",   "hideKelm()",          "moveKelm(int,int)",
        "getKelmVersion()",  "getFWVersion()",     "isUserModeAdvanced()", "setUserMode(bool)",
        "setUserMode()",
    };
    QCOMPARE(own, expected);
    const QMetaProperty p = mo.property(mo.indexOfProperty("emptyString"));
    QVERIFY(p.isValid());
    QVERIFY(!p.isWritable());
    QCOMPARE(QString::fromLatin1(p.notifySignal().methodSignature()), QStringLiteral("languageChanged()"));
}

QTEST_MAIN(TestHIDDeviceUI)
#include "tst_hiddeviceui.moc"
