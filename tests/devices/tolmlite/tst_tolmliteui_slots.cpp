#include "devices/tolmlite/tolmliteui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The table's rows with their shorter forms: the window offers each.
const char *const Overloads[] = {
    "chooseFile(QString)", "chooseFile()",
    "addOsd(QString,int,int,uint,int)", "addOsd(QString,int,int,uint)", "addOsd(QString,int,int)",
    "addOsd(QString,int)", "addOsd(QString)",
    "setKeyDefinition(int,int,int,QVariantList)", "setKeyDefinition(int,int,int)", "setKeyDefinition(int,int)",
    "setMacroKey(int,QString,int,int)", "setMacroKey(int,QString,int)", "setMacroKey(int,QString)",
    "macroRecordStop(int,bool)", "macroRecordStop(int)", "macroRecordStop()",
    "parseMacroRecords(int,bool)", "parseMacroRecords(int)", "parseMacroRecords()",
    "playEditingSoundFile(float)", "playEditingSoundFile()",
    "setNotifier(uint,QVariantList)", "getKeyState(uint)", "profileLoad(uchar)", "profileSave(uchar)",
    "profileRename(uchar,QString,QString)", "updateFW()", "isMacroModified()",
};

} // namespace

// Every slot of the window's table is reached by a page of its pack.
class TestTolmLiteSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageCallsOnlyPublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QString> sources;
};

void TestTolmLiteSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/tolmEssential.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::pageSources(QStringLiteral(":/tolmLite/tolmEssential.qml"));
    for (const char *file : {":/tolmLite/tolmEssential.qml", ":/tolmLite/TolmLiteKeyPage.qml",
                             ":/common/KeyboardPicture.qml", ":/common/FilePane.qml", ":/common/ProfileList.qml",
                             ":/common/MacroEditor.qml", ":/common/NoticeOptions.qml", ":/common/TimerEditor.qml",
                             ":/common/SoundEditorPanel.qml", ":/common/FirmwarePanel.qml"})
        QVERIFY2(sources.contains(QLatin1String(file)), file);
}

// A renamed or hidden slot would make every call of it fail silently.
void TestTolmLiteSlots::pageCallsOnlyPublicSlotsOfTheWindow()
{
    // The profile list's fallback for a window without hotKeyText; this one has it.
    const QStringList switchedOff{"getKeyboardKeysString"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(TolmLiteUI::staticMetaObject, sources, switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestTolmLiteSlots::everyOverloadIsThere()
{
    const QMetaObject &meta = TolmLiteUI::staticMetaObject;
    QStringList missing;
    for (const char *signature : Overloads) {
        if (meta.indexOfSlot(signature) < 0)
            missing << QLatin1String(signature);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestTolmLiteSlots::everyTableSlotIsCalledByAPage()
{
    // The keyboard counts nothing, so no page offers statistics; it cannot switch a key off, and
    // its pages name no web address to open.
    const QStringList noPageOffers{"muscleMemory", "resetStats", "writeMuscleMemory", "getMeasurementScaleCurrentIndex",
                                   "setMeasurementScaleCurrentIndex", "askKeyDisable", "openUrl"};
    QStringList uncalled = SlotCoverage::unreachedSlots(TolmLiteUI::staticMetaObject, sources);
    for (const QString &name : noPageOffers)
        uncalled.removeAll(name);
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
    // They are still the table's slots.
    const QStringList table = SlotCoverage::pageSlots(TolmLiteUI::staticMetaObject);
    for (const QString &name : noPageOffers)
        QVERIFY2(table.contains(name), qPrintable(name));
}

QTEST_MAIN(TestTolmLiteSlots)
#include "tst_tolmliteui_slots.moc"
