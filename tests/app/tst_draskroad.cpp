#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "devices/drask/draskui.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/app/testhttpserver.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

// The road of one request through the whole program: the main window finds a simulated
// mouse, builds its device object, and a DPI level change goes over the wire as one report.
class TestDraskRoad : public QObject
{
    Q_OBJECT
private slots:
    void dpiLevelThroughTheProgram();
    void newInterfacePackThroughTheWindow_data();
    void newInterfacePackThroughTheWindow();
    void unappliedColourIsSavedOnQuit();
};

namespace {

} // namespace

void TestDraskRoad::dpiLevelThroughTheProgram()
{
    TempProgramFolder folder;
    for (const char *pack : {"basic.qrs", "index.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(QLatin1String(pack), f.readAll()));
    }
    // The row's window pack must be there for the row to be handled.
    QVERIFY(folder.write(QStringLiteral("gravin.qrs"), "pack"));

    SimBusScope scope;
    SimDrask gravin(0xB404);
    gravin.setActiveProfile(1);
    scope.bus().plug(&gravin);
    registerDeviceFamilies();

    {
        Widget widget;
        QVERIFY(DeviceShell::instance() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(widget.devices.contains(4), 10000);
        auto *mouse = qobject_cast<Drask *>(widget.devices.value(4));
        QVERIFY(mouse);
        QCOMPARE(mouse->productId(), quint16(0xB404));
        QCOMPARE(int(mouse->currentProfileIndex()), 1);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/GRAVIN/GRAVIN.ini"))));

        gravin.clearLog();
        // The event interface's reader opens on its own thread; only the command interface's
        // opens belong to the request.
        const QString commandPath = gravin.interfaces().at(SimDrask::CommandInterface).path;
        const int opens = scope.bus().openCount(commandPath);
        QCOMPARE(int(mouse->currentProfile()->setDpiLevel(2)), 2);
        QCOMPARE(gravin.commands(),
                 (QList<QByteArray>{hexBytes("00 0b 01 03 00 00 00 00 00"), hexBytes("00 8b 01 00 00 00 00 00 00")}));
        QCOMPARE(gravin.profile(1).dpiLevel, quint8(3));
        QCOMPARE(scope.bus().openCount(commandPath), opens + 1);

        // Unplugged: the next check retires the device object.
        scope.bus().unplug(&gravin);
        QTRY_VERIFY_WITH_TIMEOUT(!widget.devices.contains(4), 10000);
        QVERIFY(HIDDevice::cachedDevices().isEmpty());
    }
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestDraskRoad::newInterfacePackThroughTheWindow_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes: downloaded, window rebuilt") << 0;
    QTest::newRow("no: the pack stays") << 1;
}

void TestDraskRoad::newInterfacePackThroughTheWindow()
{
    QFETCH(int, answer);
    TempProgramFolder folder;
    for (const char *pack : {"basic.qrs", "index.qrs", "kelm.qrs", "gravin.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(QLatin1String(pack), f.readAll()));
    }
    const QByteArray oldPack = folder.read(QStringLiteral("gravin.qrs"));
    TestHttpServer server;
    // The window's own pack says version 1.
    server.serve("/win/lib.qs", "var libs = [{}, {}, {}, {}, {version: 3, file: \"gravin.qrs\"}];");
    server.serve("/win/gravin.qrs", oldPack);
    ProgramFolder::settings()->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));

    SimBusScope scope;
    SimDrask gravin(0xB404);
    scope.bus().plug(&gravin);
    registerDeviceFamilies();
    MsgBox::history().clear();
    MsgBox::setAnswer(answer);
    {
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(widget.devices.contains(4) && !widget.foundDevices.isEmpty(), 10000);
        KELM *kelm = widget.settingsWindow;
        QVERIFY(kelm);
        kelm->showDevice(4, widget.foundDevices.first().hidPath);
        QPointer<HIDDeviceUI> window = kelm->deviceWindow(4);
        QVERIFY(window);
        // The page starts the check when the window opens.
        QTRY_VERIFY_WITH_TIMEOUT(!MsgBox::history().isEmpty(), 10000);
        const MsgBox::Call question = MsgBox::history().first();
        QCOMPARE(question.type, 6);
        QCOMPARE(question.message, QStringLiteral("A new version of GRAVIN is available. Do you want to update now?"));
        QCOMPARE(QStringList({question.button1, question.button2, question.button3}), QStringList({"Yes", "No", ""}));
        if (answer == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
            QCOMPARE(server.count("/win/gravin.qrs"), 1);
            QVERIFY(kelm->deviceWindow(4));
            QVERIFY(kelm->deviceWindow(4)->isVisible());
        } else {
            QTest::qWait(200);
            QVERIFY(window);
            QCOMPARE(server.count("/win/gravin.qrs"), 0);
        }
        QCOMPARE(MsgBox::history().size(), 1);
        scope.bus().unplug(&gravin);
        QTRY_VERIFY_WITH_TIMEOUT(!widget.devices.contains(4), 10000);
    }
    MsgBox::setAnswer(-1);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

// A colour moved on the lighting page but not applied: quitting asks, and saving sends it.
void TestDraskRoad::unappliedColourIsSavedOnQuit()
{
    TempProgramFolder folder;
    for (const char *pack : {"basic.qrs", "index.qrs", "kelm.qrs", "gravin.qrs"}) {
        QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(QLatin1String(pack), f.readAll()));
    }
    TestHttpServer server;
    // The pack on offer is the one the window has: no update question.
    server.serve("/win/lib.qs", "var libs = [{}, {}, {}, {}, {version: 1, file: \"gravin.qrs\"}];");
    ProgramFolder::settings()->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));

    SimBusScope scope;
    SimDrask gravin(0xB404);
    scope.bus().plug(&gravin);
    registerDeviceFamilies();
    MsgBox::history().clear();
    MsgBox::setAnswer(0);
    {
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(widget.devices.contains(4) && !widget.foundDevices.isEmpty(), 10000);
        auto *mouse = qobject_cast<Drask *>(widget.devices.value(4));
        QVERIFY(mouse);
        KELM *kelm = widget.settingsWindow;
        QVERIFY(kelm);
        kelm->showDevice(4, widget.foundDevices.first().hidPath);
        auto *window = qobject_cast<DraskUI *>(kelm->deviceWindow(4));
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("/win/lib.qs"), 1, 10000);
        QCoreApplication::processEvents();
        QVERIFY(MsgBox::history().isEmpty());

        QObject *root = window->view()->rootObject();
        const char *sliders[] = {"sliderRed", "sliderGreen", "sliderBlue"};
        const int values[] = {255, 128, 0};
        for (int i = 0; i < 3; ++i) {
            QObject *slider = PageDriver::findDeep(root, QString::fromLatin1(sliders[i]));
            QVERIFY2(slider, sliders[i]);
            slider->setProperty("value", values[i]);
        }
        QVERIFY(QMetaObject::invokeMethod(PageDriver::findDeep(root, QStringLiteral("sliderGreen")), "moved"));
        const int profile = mouse->currentProfileIndex();
        QVERIFY(gravin.profile(profile).ledColor != hexBytes("FF 80 00"));

        widget.funcQuit();
        QCOMPARE(MsgBox::history().size(), 1);
        QCOMPARE(MsgBox::history().first().type, 0);
        while (!widget.hasQuit() && widget.applyTimerObject()->isActive())
            widget.applyTimerCallBack();
        QVERIFY(widget.hasQuit());
        QCOMPARE(gravin.profile(profile).ledColor, hexBytes("FF 80 00"));
        QVERIFY2(gravin.protocolErrors().isEmpty(), qPrintable(gravin.protocolErrors().join(QStringLiteral("; "))));
    }
    scope.bus().unplug(&gravin);
    MsgBox::setAnswer(-1);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

QTEST_MAIN(TestDraskRoad)
#include "tst_draskroad.moc"
