#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/permissionnotice.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QTest>

namespace {

QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keepMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged.append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

int countLogged(const QString &part)
{
    return int(std::count_if(logged.begin(), logged.end(), [&](const QString &l) { return l.contains(part); }));
}

} // namespace

// A device of the table that this user may not open is named, with the command that mends it,
// in the device list and the log, once per start; it is set up once the open is allowed.
class TestPermissionNotice : public QObject
{
    Q_OBJECT
private slots:
    void refusedOpenIsToldOnce();
    void commandNamesTheRule();
};

void TestPermissionNotice::refusedOpenIsToldOnce()
{
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", "drask.qrs"}));
    SimBusScope scope;
    SimDrask mouse(0xB401);
    SimDrask second(0xB404);
    scope.bus().refuseOpen(&mouse);
    scope.bus().refuseOpen(&second);
    scope.bus().plug(&mouse);
    QVERIFY(scope.bus().lacksPermission(mouse.interfaces().first().path));
    QVERIFY(!scope.bus().open(mouse.interfaces().first().path));
    registerDeviceFamilies();
    logged.clear();
    previousHandler = qInstallMessageHandler(keepMessages);
    {
        Widget w;
        QVERIFY(QTest::qWaitFor([&] { return !w.permissionNotice.isEmpty(); }, 10000));
        QVERIFY(w.foundDevices.isEmpty());
        QmlView *view = w.settingsWindow->view();
        QCOMPARE(view->call(QStringLiteral("console"), "count").toInt(), 0);
        const QString shown = view->objectProperty(QStringLiteral("console"), "permissionNotice").toString();
        QVERIFY2(shown.contains(QStringLiteral("DRASK")), qPrintable(shown));
        QVERIFY2(shown.endsWith(PermissionNotice::fixCommand()), qPrintable(shown));
        QVERIFY(view->findObject(QStringLiteral("permissionNotice"))->property("visible").toBool());
        QCOMPARE(countLogged(PermissionNotice::fixCommand()), 1);

        // Another refused device, and more checks: still one notice.
        scope.bus().plug(&second);
        QTest::qWait(3500);
        QCOMPARE(countLogged(PermissionNotice::fixCommand()), 1);
        QVERIFY(w.foundDevices.isEmpty());

        // With the rule in place the device is set up at the next check.
        scope.bus().refuseOpen(&mouse, false);
        scope.bus().unplug(&second);
        QVERIFY(QTest::qWaitFor([&] { return w.foundDevices.size() == 1; }, 10000));
        QCOMPARE(w.foundDevices.first().did, 3);
        QCOMPARE(view->call(QStringLiteral("console"), "count").toInt(), 1);
    }
    qInstallMessageHandler(previousHandler);
    scope.bus().unplug(&mouse);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestPermissionNotice::commandNamesTheRule()
{
    // From the build tree the rule lies beside the program, unless the system has one already.
    const QString command = PermissionNotice::fixCommand();
    QVERIFY2(command.contains(QStringLiteral("udevadm control --reload-rules")), qPrintable(command));
    QVERIFY2(command.contains(QStringLiteral("udevadm trigger --subsystem-match=hidraw")), qPrintable(command));
    bool systemRule = false;
    for (const char *f : {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"})
        systemRule = systemRule || QFile::exists(QLatin1String(f) + QStringLiteral("/70-kelm.rules"));
    if (!systemRule) {
        QVERIFY2(command.startsWith(QStringLiteral("sudo install -m 0644 ") + builtProgramFolder()
                                    + QStringLiteral("/70-kelm.rules /etc/udev/rules.d/70-kelm.rules && ")),
                 qPrintable(command));
        QVERIFY(QFile::exists(builtProgramFolder() + QStringLiteral("/70-kelm.rules")));
    }
}

QTEST_MAIN(TestPermissionNotice)
#include "tst_permissionnotice.moc"
