#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskui.h"
#include "framework/hiddevice.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QTest>

// Opening a Drask mouse in the settings window's device list shows its window.
class TestDraskWindow : public QObject
{
    Q_OBJECT
private slots:
    void deviceListOpensTheDraskWindow();
};

void TestDraskWindow::deviceListOpensTheDraskWindow()
{
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", "drask.qrs"}));
    SimBusScope scope;
    SimDrask mouse(0xB401);
    scope.bus().plug(&mouse);
    registerDeviceFamilies();
    {
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
        QCOMPARE(w.foundDevices.first().did, 3);
        QmlView *list = w.settingsWindow->view();
        QCOMPARE(list->call(QStringLiteral("console"), "count").toInt(), 1);

        // What a click on the list entry does.
        w.settingsWindow->showDevice(3, w.foundDevices.first().hidPath);
        auto *window = qobject_cast<DraskUI *>(w.settingsWindow->deviceWindow(3));
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), static_cast<QWidget *>(w.settingsWindow));
        QVERIFY(window->isVisible());
        QVERIFY(window->view()->findObject(QStringLiteral("pageKeyAssignments")));
        auto *device = qobject_cast<Drask *>(HIDDevice::cachedDevices().value(3));
        QVERIFY(device);
        QCOMPARE(device->deviceWindow(), window);

        // The page reaches the mouse.
        window->setLedColor(1, 2, 3);
        QCOMPARE(mouse.profile(0).ledColor, hexBytes("01 02 03"));

        // Taking the device off the list deletes its window.
        w.settingsWindow->removeDevice(3, w.foundDevices.first().hidPath);
        QVERIFY(!w.settingsWindow->deviceWindow(3));
        QCOMPARE(device->deviceWindow(), nullptr);
    }
    scope.bus().unplug(&mouse);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestDraskWindow)
#include "tst_draskwindow.moc"
