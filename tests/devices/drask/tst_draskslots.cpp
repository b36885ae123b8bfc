#include "devices/drask/draskui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The window's slot table: every slot a page can call, by name, in table order. The three
// slots that only receive the editing player's and the microphone's signals are not here.
const char *const PageSlots[] = {
    // versions and updates
    "autoCheckFWVersion", "autoCheckQrsVersion", "checkKelmVersion", "updateKelm", "checkFWVersion", "updateFW",
    // sound recording and editing
    "setEditingSoundFile", "setEditingSoundFileRecording", "playEditingSoundFile", "stopEditingSoundFile",
    "restartEditingSoundFile", "startRecordingSound", "stopRecordingSound", "saveEditingSoundFile",
    "getMicVolumeLevel", "setMicVolumeLevel",
    // files, folders, notices
    "openExplorer", "chooseFile", "chooseDir", "playSound", "addOsd", "openUrl", "setDir", "refreshDir", "rmdir",
    "rmFile", "newFolderName", "duplicateFile", "createFolder", "renameFolder", "newMacroFileName",
    "createMacroFile", "renameMacroFile", "newTimerFileName", "createTimerFile", "renameTimerFile",
    "newSoundFileName", "createSoundFile", "renameSoundFile", "loadTimer", "setTimerData",
    // profiles and hot keys
    "applyProfile", "profileReset", "profileLoad", "profileSave", "profileRename", "getProfileHotKey",
    "setProfileHotKey", "getProfileMatch", "setProfileMatch", "setCurrentProfile", "startSettingProfileHotKey",
    "endSettingProfileHotKey",
    // keys, notifiers, hints
    "selectKey", "setKeyDefinition", "getKeyboardKeysString", "setKeyboardKeys", "getMacroKeyString",
    "getCursorPos", "isMouseLButtonClickedGlobally", "getKeyState", "getNotifier", "setNotifier", "askKeyDisable",
    "askTimerDisable", "isTimerNotifier", "hint",
    // macros
    "loadMacro", "syncMacro", "setMacroKey", "macroRecordStart", "macroRecordStop", "parseMacroRecords",
    "applyMacros", "isMacroModified",
    // pointer, DPI, lighting
    "getCursorSpeed", "setCursorSpeed", "getAcceleration", "setAcceleration", "getDoubleClickSpeed",
    "setDoubleClickSpeed", "getVerticalScrollLines", "setVerticalScrollLines", "getDPILevel", "setDPILevel",
    "getDPILevelValue", "setDPILevelValue", "getPollingRate", "setPollingRate", "getLiftOffSetting",
    "setLiftOffSetting", "getLiftOffSettingEnabled", "setLiftOffSettingEnabled", "getDPILevelValueX",
    "getDPILevelValueY", "setDPILevelValue2", "getStraightPathCorrection", "setStraightPathCorrection",
    "setLedMode", "setLedColor", "getLedMode", "getLedColor",
    // statistics and the statistics service
    "muscleMemory", "resetStats", "writeMuscleMemory", "getMeasurementScaleCurrentIndex",
    "setMeasurementScaleCurrentIndex", "getAgonixSettings", "setAgonixRememberMe", "setAgonixAutoLogin",
    "loginAgonix", "logoutAgonix", "loginFailedAgonixPage",
};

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
    sources = SlotCoverage::packSources({":/drask", ":/common"});
    QVERIFY(sources.contains(QStringLiteral(":/drask/drask.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/FilePane.qml")));
}

// A page reaches only public slots and invokables; a renamed or hidden slot would make every
// call of it fail silently.
void TestDraskSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    const QStringList missing = SlotCoverage::notPublic(DraskUI::staticMetaObject, SlotCoverage::names(PageSlots));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    QCOMPARE(int(std::size(PageSlots)), 113);
}

// Pages call the window as "host" (the shared components) or "DraskWidget".
void TestDraskSlots::everyTableSlotIsCalledByAPage()
{
    const QStringList uncalled = SlotCoverage::uncalled(sources, SlotCoverage::names(PageSlots));
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestDraskSlots)
#include "tst_draskslots.moc"
