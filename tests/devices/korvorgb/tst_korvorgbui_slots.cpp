#include "devices/korvorgb/korvorgbui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The window's own slots: its timers run them, no page can.
const char *const PrivateSlots[] = {"slotIsNeedReset", "slot_Online_Load_Update", "slot_Wait_Kill",
                                    "autoCheckFWVersion", "autoCheckQrsVersion"};

// The table's shorter forms: the window offers each.
const char *const Overloads[] = {
    "chooseFile(QString)", "chooseFile()", "addOsd(QString,int,int,uint,int)", "addOsd(QString,int,int,uint)",
    "addOsd(QString,int,int)", "addOsd(QString,int)", "addOsd(QString)",
    "setKeyDefinition(int,int,int,QVariantList)", "setKeyDefinition(int,int,int)", "setKeyDefinition(int,int)",
    "setMacroKey(int,QString,int,int)", "setMacroKey(int,QString,int)", "setMacroKey(int,QString)",
    "macroRecordStop(int,bool)", "macroRecordStop(int)", "macroRecordStop()", "parseMacroRecords(int,bool)",
    "parseMacroRecords(int)", "parseMacroRecords()", "playEditingSoundFile(float)", "playEditingSoundFile()",
    "setLedModel(uchar,uchar,uchar,uchar)", "setLedColor(uchar,uchar,uchar,uchar)",
};

} // namespace

// Every slot of the window's table is a public slot, and a page of the built pack calls it.
class TestKorvoRGBSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void theWindowsOwnSlotsArePrivate();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QString> sources;
};

void TestKorvoRGBSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/korvoRGB.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/drask/korvoRGB.qml"));
    QVERIFY(sources.contains(QStringLiteral(":/drask/korvorgb/LightingPage.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyPicker.qml")));
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestKorvoRGBSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    // The DPI stages of one value for both axes.
    const QStringList switchedOff{"getDPILevelValueX", "getDPILevelValueY", "setDPILevelValue2"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(KorvoRGBUI::staticMetaObject, sources, switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestKorvoRGBSlots::everyOverloadIsThere()
{
    const QMetaObject &meta = KorvoRGBUI::staticMetaObject;
    QStringList missing;
    for (const char *signature : Overloads) {
        if (meta.indexOfSlot(signature) < 0)
            missing << QLatin1String(signature);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestKorvoRGBSlots::theWindowsOwnSlotsArePrivate()
{
    for (const char *name : PrivateSlots)
        QVERIFY2(SlotCoverage::accessOf(KorvoRGBUI::staticMetaObject, name) == QMetaMethod::Private, name);
}

void TestKorvoRGBSlots::everyTableSlotIsCalledByAPage()
{
    const QStringList uncalled = SlotCoverage::unreachedSlots(KorvoRGBUI::staticMetaObject, sources);
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestKorvoRGBSlots)
#include "tst_korvorgbui_slots.moc"
