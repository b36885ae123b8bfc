#include "devices/tolm/tolmui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

// The window's slot table by name, in table order. The first five are private: the window
// runs them itself (the firmware check, the editor's player and recorder, the USB fault).
const char *const PrivateSlots[] = {"autoCheckFWVersion", "slot_Wait_Kill"};

// Every slot a page can call; overloads appear once.
const char *const PageSlots[] = {
    "chooseFile", "chooseDir", "checkKelmVersion", "updateKelm", "checkFWVersion", "updateFW", "playSound", "addOsd",
    "openUrl", "setDir", "refreshDir", "rmdir", "rmFile", "newFolderName", "duplicateFile", "createFolder",
    "renameFolder", "applyProfile", "profileReset", "profileLoad", "profileSave", "profileRename", "getProfileHotKey",
    "setProfileHotKey", "getProfileMatch", "setProfileMatch", "selectKey", "setCurrentProfile", "setKeyDefinition",
    "getKeyboardKeysString", "setKeyboardKeys", "newMacroFileName", "createMacroFile", "renameMacroFile", "loadMacro",
    "syncMacro", "getMacroKeyString", "getCursorPos", "isMouseLButtonClickedGlobally", "setMacroKey",
    "newTimerFileName", "createTimerFile", "renameTimerFile", "newSoundFileName", "createSoundFile",
    "renameSoundFile", "loadTimer", "setTimerData", "setLedModeSpeed", "setLedColor", "getLedMode", "getLedOption",
    "getLedColor", "getProfileLedColor", "getKeyState", "getNotifier", "setNotifier", "askKeyDisable",
    "askTimerDisable", "isTimerNotifier", "macroRecordStart", "macroRecordStop", "parseMacroRecords", "applyMacros",
    "hint", "startSettingProfileHotKey", "endSettingProfileHotKey", "muscleMemory", "resetStats", "writeMuscleMemory",
    "getMeasurementScaleCurrentIndex", "setMeasurementScaleCurrentIndex", "setEditingSoundFile",
    "setEditingSoundFileRecording", "playEditingSoundFile", "stopEditingSoundFile", "restartEditingSoundFile",
    "startRecordingSound", "stopRecordingSound", "saveEditingSoundFile", "getMicVolumeLevel", "setMicVolumeLevel",
    "quickLaunch", "mediaControls", "winFunctions", "prifileSwitch", "openExplorer", "getKeyboardMode",
    "setKeyboardMode", "getDesignateKey", "setDesignateKey", "getMuscleMemoryKeyMode", "setMuscleMemoryKeyMode",
    "isMacroModified",
};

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

private:
    QMap<QString, QString> sources;
};

void TestTolmSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/tolm.qrs")));
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    sources = SlotCoverage::packSources({":/tolm", ":/common"});
    QVERIFY(sources.contains(QStringLiteral(":/tolm/tolm.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyboardPicture.qml")));
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestTolmSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    const QStringList missing = SlotCoverage::notPublic(TolmUI::staticMetaObject, SlotCoverage::names(PageSlots));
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
    const QStringList uncalled = SlotCoverage::uncalled(sources, SlotCoverage::names(PageSlots));
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestTolmSlots)
#include "tst_tolmui_slots.moc"
