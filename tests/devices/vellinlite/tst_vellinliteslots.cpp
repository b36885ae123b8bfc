#include "devices/vellinlite/vellinliteui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

// Every slot of the window's table is reached by a page of its pack.
class TestVellinLiteSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageCallsOnlyPublicSlotsOfTheWindow();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QString> sources;
};

void TestVellinLiteSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/vellinlite.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/drask/vellinlite.qml"));
    for (const char *file : {":/drask/vellinlite.qml", ":/drask/VellinLiteMain.qml", ":/drask/VellinLitePerformance.qml",
                             ":/drask/SensorPage.qml", ":/common/FilePane.qml", ":/common/FirmwarePanel.qml"})
        QVERIFY2(sources.contains(QLatin1String(file)), file);
}

// A renamed or hidden slot would make every call of it fail silently.
void TestVellinLiteSlots::pageCallsOnlyPublicSlotsOfTheWindow()
{
    // The colour picker sets the mode alone and has no option on this mouse.
    const QStringList switchedOff{"getLedOption", "getLedOption2", "setLedModeSpeed"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(VellinLiteUI::staticMetaObject, sources, switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestVellinLiteSlots::everyTableSlotIsCalledByAPage()
{
    // The shared windows' further slots that no page of this mouse needs.
    const QStringList notThisPage{"refreshProfileMenu", "setMenuCurrentProfile"};
    QStringList uncalled = SlotCoverage::unreachedSlots(VellinLiteUI::staticMetaObject, sources);
    for (const QString &name : notThisPage)
        uncalled.removeAll(name);
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
    // The table's slots are all there.
    const QStringList table = SlotCoverage::pageSlots(VellinLiteUI::staticMetaObject);
    for (const char *name : {"selectKey", "setKeyDefinition", "setKeyboardKeys", "setMacroKey", "getKeyState",
                             "profileLoad", "profileSave", "setLedMode", "getMeasurementScaleCurrentIndex",
                             "autoCheckFWVersion", "autoCheckQrsVersion", "saveEditingSoundFile", "isMacroModified"})
        QVERIFY2(table.contains(QLatin1String(name)), name);
}

QTEST_MAIN(TestVellinLiteSlots)
#include "tst_vellinliteslots.moc"
