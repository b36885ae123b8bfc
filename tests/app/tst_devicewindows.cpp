#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "sim/simcatalogue.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/testkit.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

// What every family's device window offers in the shell, on a simulated device of each.
class TestDeviceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowLeadsBackToTheList_data();
    void windowLeadsBackToTheList();
};

void TestDeviceWindows::initTestCase()
{
    registerDeviceFamilies();
}

void TestDeviceWindows::cleanupTestCase()
{
    for (DeviceFamily family : {DeviceFamily::Drask, DeviceFamily::TolmLite, DeviceFamily::Tolm,
                                DeviceFamily::QuarilLite, DeviceFamily::VellinLite, DeviceFamily::QuarilRGB,
                                DeviceFamily::QuarilR7RGB, DeviceFamily::QuarilN5, DeviceFamily::KorvoRGB,
                                DeviceFamily::KorvoRGBQ7})
        HIDDevice::unregisterFamily(family);
}

void TestDeviceWindows::windowLeadsBackToTheList_data()
{
    QTest::addColumn<int>("productId");
    QTest::newRow("Drask") << 0xB401;
    QTest::newRow("Tolm") << 0xB409;
    QTest::newRow("Korvo RGB") << 0xB50A;
    QTest::newRow("Korvo Q7") << 0xB50D;
    QTest::newRow("Quaril RGB") << 0xB500;
}

void TestDeviceWindows::windowLeadsBackToTheList()
{
    QFETCH(int, productId);
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", "drask.qrs", "tolm.qrs", "korvoRGB.qrs",
                              "KorvoQ7.qrs", "quarilRGB.qrs", "hints.js"}));
    SimulatedDevices simulated({quint16(productId)});
    QCOMPARE(simulated.devices().size(), size_t(1));
    Widget w;
    QVERIFY(QTest::qWaitFor([&] { return !w.foundDevices.isEmpty(); }, 10000));
    const FoundDevice found = w.foundDevices.first();
    KELM *settings = w.settingsWindow;
    settings->showDevice(found.did, found.hidPath);
    QPointer<HIDDeviceUI> window = settings->deviceWindow(found.did);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *view = window->findChild<QmlView *>();
    QVERIFY(view && view->rootObject());

    auto *back = qobject_cast<QQuickItem *>(PageDriver::findDeep(view->rootObject(), QStringLiteral("btnDeviceList")));
    QVERIFY2(back, "no control back to the device list");
    QVERIFY(back->isVisible());
    QVERIFY(Screenshot::keep(view->grabFramebuffer(), QStringLiteral("devicewindow-%1.png").arg(productId, 4, 16)));
    const QRectF onPage = back->mapRectToScene(back->boundingRect());
    QVERIFY2(QRectF(0, 0, view->width(), view->height()).contains(onPage),
             qPrintable(QStringLiteral("the control lies outside the page at %1,%2").arg(onPage.x()).arg(onPage.y())));
    PageDriver::clickItem(view, back, QStringLiteral("btnDeviceList"));
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(settings->isVisible());

    // Picking the device again brings its window back; the tray's Open then shows the list.
    settings->showDevice(found.did, found.hidPath);
    QVERIFY(window->isVisible());
    QAction *open = w.trayContextMenu()->actions().value(0);
    QVERIFY(open);
    open->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(settings->isVisible());
}

QTEST_MAIN(TestDeviceWindows)
#include "tst_devicewindows.moc"
