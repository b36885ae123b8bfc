#include "devices/drask/draskui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// Public slots the device (by name) and the window itself call, not the pages.
const char *const DeviceCalls[] = {"updateQrs", "updateAgonixPage", "logoutAgonixPage", "stopStatisticsPolling",
                                   "refreshProfileMenu"};

} // namespace

class TestDraskSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QString> sources;
};

void TestDraskSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/drask.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/drask/drask.qml"));
    QVERIFY(sources.contains(QStringLiteral(":/drask/drask.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/drask/DraskMain.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/FilePane.qml")));
}

// A page reaches only public slots and invokables; a renamed or hidden slot would make every
// call of it fail silently.
void TestDraskSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    // The mouse's colour picker sets the mode alone and has no option.
    const QStringList switchedOff{"getLedOption", "getLedOption2", "setLedModeSpeed"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(DraskUI::staticMetaObject, sources, switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

// Pages call the window as "host" (the shared components) or "DraskWidget".
void TestDraskSlots::everyTableSlotIsCalledByAPage()
{
    QStringList uncalled = SlotCoverage::unreachedSlots(DraskUI::staticMetaObject, sources);
    const QStringList table = SlotCoverage::pageSlots(DraskUI::staticMetaObject);
    for (const char *name : DeviceCalls) {
        QVERIFY2(table.contains(QLatin1String(name)), name);
        uncalled.removeAll(QLatin1String(name));
    }
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestDraskSlots)
#include "tst_draskslots.moc"
