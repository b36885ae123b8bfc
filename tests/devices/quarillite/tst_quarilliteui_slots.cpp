#include "devices/quarillite/quarilliteui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The window's slot table, as the pages call it through "DraskWidget".
const char *const Table[] = {
    "chooseFile", "chooseDir", "checkKelmVersion", "updateKelm", "checkFWVersion", "updateFW", "playSound", "addOsd",
    "openUrl", "setDir", "refreshDir", "rmdir", "rmFile", "newFolderName", "duplicateFile", "createFolder",
    "renameFolder", "applyProfile", "profileReset", "profileLoad", "profileSave", "profileRename",
    "getProfileHotKey", "setProfileHotKey", "getProfileMatch", "setProfileMatch", "selectKey", "setCurrentProfile",
    "setKeyDefinition", "getKeyboardKeysString", "setKeyboardKeys", "newMacroFileName", "createMacroFile",
    "renameMacroFile", "loadMacro", "syncMacro", "getMacroKeyString", "getCursorPos", "isMouseLButtonClickedGlobally",
    "setMacroKey", "newTimerFileName", "createTimerFile", "renameTimerFile", "newSoundFileName", "createSoundFile",
    "renameSoundFile", "loadTimer", "setTimerData", "setLedModeSpeed", "setLightFeedback", "setLedColor",
    "getLedMode", "getLedOption", "getLedOption2", "getLedColor", "getProfileLedColor", "getKeyState",
    "getNotifier", "setNotifier", "askKeyDisable", "askTimerDisable", "isTimerNotifier", "macroRecordStart",
    "macroRecordStop", "parseMacroRecords", "applyMacros", "hint", "startSettingProfileHotKey",
    "endSettingProfileHotKey", "muscleMemory", "resetStats", "writeMuscleMemory",
    "getMeasurementScaleCurrentIndex", "setMeasurementScaleCurrentIndex", "setEditingSoundFile",
    "setEditingSoundFileRecording", "playEditingSoundFile", "stopEditingSoundFile", "restartEditingSoundFile",
    "startRecordingSound", "stopRecordingSound", "saveEditingSoundFile", "getMicVolumeLevel", "setMicVolumeLevel",
    "quickLaunch", "mediaControls", "winFunctions", "prifileSwitch", "openExplorer", "getKeyboardMode",
    "setKeyboardMode", "getDesignateKey", "setDesignateKey", "getMuscleMemoryKeyMode", "setMuscleMemoryKeyMode",
    "isMacroModified", "set_Fn_Rwin", "get_Fn_Rwin"};

// The table's rows with their shorter forms: the window offers each one.
const char *const Overloads[] = {
    "chooseFile(QString)", "chooseFile()",
    "addOsd(QString,int,int,uint,int)", "addOsd(QString,int,int,uint)", "addOsd(QString,int,int)",
    "addOsd(QString,int)", "addOsd(QString)",
    "selectKey(int,int)", "selectKey(int)",
    "setKeyDefinition(int,int,int,QVariantList)", "setKeyDefinition(int,int,int)", "setKeyDefinition(int,int)",
    "setMacroKey(int,QString,int,int,bool)", "setMacroKey(int,QString,int,int)", "setMacroKey(int,QString,int)",
    "setMacroKey(int,QString)",
    "macroRecordStop(int,bool)", "macroRecordStop(int)", "macroRecordStop()",
    "parseMacroRecords(int,bool)", "parseMacroRecords(int)", "parseMacroRecords()",
    "playEditingSoundFile(float)", "playEditingSoundFile()",
    "setLedModeSpeed(int,int,int)",
};

} // namespace

class TestQuarilLiteSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void theFirmwareCheckIsTheWindowsOwn();
    void pagesCallOnlySlotsTheWindowHas_data();
    void pagesCallOnlySlotsTheWindowHas();
    void everyTableSlotIsCalledByAPage_data();
    void everyTableSlotIsCalledByAPage();

private:
    QMap<QString, QMap<QString, QString>> sources;
};

void TestQuarilLiteSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    for (const QString &pack : {QStringLiteral("quarillite"), QStringLiteral("quarilliteOEM")}) {
        QVERIFY(QResource::registerResource(folder + QLatin1Char('/') + pack + QStringLiteral(".qrs")));
        const QString page = QStringLiteral(":/tolm/") + pack + QStringLiteral(".qml");
        sources.insert(pack, SlotCoverage::pageSources(page));
        QVERIFY2(sources[pack].contains(page), qPrintable(page));
        QVERIFY(sources[pack].contains(QStringLiteral(":/tolm/quarillite/LitePage.qml")));
        QVERIFY(sources[pack].contains(QStringLiteral(":/tolm/KeyPage.qml")));
        QVERIFY(sources[pack].contains(QStringLiteral(":/common/ColourPicker.qml")));
    }
}

void TestQuarilLiteSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    const QStringList notPublic = SlotCoverage::notPublic(QuarilLiteUI::staticMetaObject, SlotCoverage::names(Table));
    QVERIFY2(notPublic.isEmpty(), qPrintable(notPublic.join(QLatin1Char(' '))));
    // And the window has no page slot the table does not name.
    QStringList extra = SlotCoverage::pageSlots(QuarilLiteUI::staticMetaObject);
    for (const char *name : Table)
        extra.removeAll(QLatin1String(name));
    // What the window offers every page beside its table: the hot-key field, the version
    // checks' ends, the page's "Check for new pages" and the answers of actions without a result.
    for (const char *shared : {"hotKeyText", "hotKeyRefusal", "hotKeyNotice", "kelmVersionCheckEnd",
                               "firmwareCheckEnd", "checkForNewPages", "tell"})
        extra.removeAll(QLatin1String(shared));
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(QLatin1Char(' '))));
}

void TestQuarilLiteSlots::everyOverloadIsThere()
{
    const QMetaObject &meta = QuarilLiteUI::staticMetaObject;
    QStringList missing;
    for (const char *signature : Overloads) {
        if (meta.indexOfSlot(signature) < 0)
            missing << QLatin1String(signature);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // The colour picker's two-value form would reach no slot of this keyboard.
    QCOMPARE(meta.indexOfSlot("setLedModeSpeed(int,int)"), -1);
}

// The window runs its firmware check itself: private, so no page can.
void TestQuarilLiteSlots::theFirmwareCheckIsTheWindowsOwn()
{
    QCOMPARE(SlotCoverage::accessOf(QuarilLiteUI::staticMetaObject, "autoCheckFWVersion"), QMetaMethod::Private);
}

void TestQuarilLiteSlots::pagesCallOnlySlotsTheWindowHas_data()
{
    QTest::addColumn<QString>("pack");
    QTest::newRow("Quaril Lite") << "quarillite";
    QTest::newRow("Vorpex KAV") << "quarilliteOEM";
}

void TestQuarilLiteSlots::pagesCallOnlySlotsTheWindowHas()
{
    QFETCH(QString, pack);
    // The keyboard has no statistics service, and its colour picker sends mode, speed and
    // brightness together.
    const QStringList switchedOff{"setLedMode",  "getAgonixSettings", "setAgonixRememberMe", "setAgonixAutoLogin",
                                  "loginAgonix", "logoutAgonix",      "loginFailedAgonixPage"};
    const QStringList missing = SlotCoverage::callsWithoutSlot(QuarilLiteUI::staticMetaObject, sources.value(pack),
                                                               switchedOff);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestQuarilLiteSlots::everyTableSlotIsCalledByAPage_data()
{
    pagesCallOnlySlotsTheWindowHas_data();
}

void TestQuarilLiteSlots::everyTableSlotIsCalledByAPage()
{
    QFETCH(QString, pack);
    const QStringList uncalled = SlotCoverage::unreachedSlots(QuarilLiteUI::staticMetaObject, sources.value(pack));
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestQuarilLiteSlots)
#include "tst_quarilliteui_slots.moc"
