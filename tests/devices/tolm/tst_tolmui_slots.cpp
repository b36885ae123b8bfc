#include "devices/tolm/tolmui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The window runs these itself (the firmware check, the USB fault): private, so no page can.
const char *const PrivateSlots[] = {"autoCheckFWVersion", "slot_Wait_Kill"};

// The table's rows with their overloads: the window offers each form.
struct Overload
{
    const char *signature;
};
const Overload Overloads[] = {
    {"chooseFile(QString)"}, {"chooseFile()"},
    {"addOsd(QString,int,int,uint,int)"}, {"addOsd(QString,int,int,uint)"}, {"addOsd(QString,int,int)"},
    {"addOsd(QString,int)"}, {"addOsd(QString)"},
    {"setKeyDefinition(int,int,int,QVariantList)"}, {"setKeyDefinition(int,int,int)"}, {"setKeyDefinition(int,int)"},
    {"setMacroKey(int,QString,int,int)"}, {"setMacroKey(int,QString,int)"}, {"setMacroKey(int,QString)"},
    {"macroRecordStop(int,bool)"}, {"macroRecordStop(int)"}, {"macroRecordStop()"},
    {"parseMacroRecords(int,bool)"}, {"parseMacroRecords(int)"}, {"parseMacroRecords()"},
    {"playEditingSoundFile(float)"}, {"playEditingSoundFile()"},
};

} // namespace

class TestTolmSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void theWindowsOwnSlotsArePrivate();
    void everyTableSlotIsCalledByAPage();
    void unloadedComponentsDoNotCount();

private:
    QMap<QString, QString> sources;
};

void TestTolmSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/tolm.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/tolm/tolm.qml"));
    QVERIFY(sources.contains(QStringLiteral(":/tolm/tolm.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/tolm/KeyPage.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyboardPicture.qml")));
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestTolmSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    // The keyboard has no statistics service, and its colour picker sets mode and speed at once,
    // with no second setting.
    const QStringList switchedOff{"setLedMode",         "getLedOption2",     "getAgonixSettings", "setAgonixRememberMe",
                                  "setAgonixAutoLogin", "loginAgonix",       "logoutAgonix",
                                  "loginFailedAgonixPage"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(TolmUI::staticMetaObject, sources, switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestTolmSlots::everyOverloadIsThere()
{
    const QMetaObject &meta = TolmUI::staticMetaObject;
    QStringList missing;
    for (const Overload &o : Overloads) {
        if (meta.indexOfSlot(o.signature) < 0)
            missing << QLatin1String(o.signature);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestTolmSlots::theWindowsOwnSlotsArePrivate()
{
    for (const char *name : PrivateSlots)
        QVERIFY2(SlotCoverage::accessOf(TolmUI::staticMetaObject, name) == QMetaMethod::Private, name);
}

void TestTolmSlots::everyTableSlotIsCalledByAPage()
{
    const QStringList uncalled = SlotCoverage::unreachedSlots(TolmUI::staticMetaObject, sources);
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

// A shared component the page never makes reaches nothing: the mice's DPI stages call a slot
// the keyboard does not have.
void TestTolmSlots::unloadedComponentsDoNotCount()
{
    QVERIFY(!sources.contains(QStringLiteral(":/common/DpiStages.qml")));
    const QMap<QString, QString> everything = SlotCoverage::packSources({":/tolm", ":/common"});
    QVERIFY(everything.contains(QStringLiteral(":/common/DpiStages.qml")));
    const QStringList mouseSlot{QStringLiteral("getDPILevelValueX")};
    QCOMPARE(SlotCoverage::uncalled(everything, mouseSlot), QStringList());
    QCOMPARE(SlotCoverage::uncalled(sources, mouseSlot), mouseSlot);
}

QTEST_MAIN(TestTolmSlots)
#include "tst_tolmui_slots.moc"
