#include "devices/korvorgb/korvorgbui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QResource>
#include <QTest>

namespace {

// The window's own slots: its timers run them, no page can.
const char *const PrivateSlots[] = {"slotIsNeedReset", "slot_Online_Load_Update", "slot_Wait_Kill",
                                    "autoCheckFWVersion", "autoCheckQrsVersion"};

// The slot table by name, in table order; overloads appear once.
const char *const PageSlots[] = {
    "openExplorer", "chooseFile", "chooseDir", "checkKelmVersion", "updateKelm", "checkFWVersion", "updateFW",
    "playSound", "addOsd", "openUrl", "setDir", "refreshDir", "rmdir", "rmFile", "newFolderName", "duplicateFile",
    "createFolder", "renameFolder", "applyProfile", "profileReset", "profileLoad", "profileSave", "profileRename",
    "getProfileHotKey", "setProfileHotKey", "getProfileMatch", "setProfileMatch", "selectKey", "setCurrentProfile",
    "setKeyDefinition", "getKeyboardKeysString", "setKeyboardKeys", "newMacroFileName", "createMacroFile",
    "renameMacroFile", "loadMacro", "syncMacro", "getMacroKeyString", "getCursorPos", "isMouseLButtonClickedGlobally",
    "setMacroKey", "newTimerFileName", "createTimerFile", "renameTimerFile", "newSoundFileName", "createSoundFile",
    "renameSoundFile", "loadTimer", "setTimerData", "getCursorSpeed", "setCursorSpeed", "getAcceleration",
    "setAcceleration", "getDoubleClickSpeed", "setDoubleClickSpeed", "getVerticalScrollLines",
    "setVerticalScrollLines", "getDPILevel", "setDPILevel", "getDPILevelValue", "setDPILevelValue", "getPollingRate",
    "setPollingRate", "getLiftOffSetting", "setLiftOffSetting", "getLiftOffSettingEnabled",
    "setLiftOffSettingEnabled", "getStraightPathCorrection", "setStraightPathCorrection", "getLedModel",
    "setLedModel", "getLedColor", "setLedColor", "getLedColorSequence", "setLedColorByDefaultSequence",
    "setCustomLedColor", "setLedColorByDefaultGlory", "setLedColorByDefaultZaruze",
    "setLedColorByDefaultDoubleRainbow", "setLedColorByDefaultAurora", "setLogoMode", "getLogoMode",
    "getIsUsingCustomizedColor", "setIsUsingCustomizedColor", "getKeyState", "getNotifier", "setNotifier",
    "askKeyDisable", "askTimerDisable", "isTimerNotifier", "macroRecordStart", "macroRecordStop",
    "parseMacroRecords", "applyMacros", "hint", "startSettingProfileHotKey", "endSettingProfileHotKey",
    "getMeasurementScaleCurrentIndex", "setMeasurementScaleCurrentIndex", "setEditingSoundFile",
    "setEditingSoundFileRecording", "playEditingSoundFile", "stopEditingSoundFile", "restartEditingSoundFile",
    "startRecordingSound", "stopRecordingSound", "saveEditingSoundFile", "getMicVolumeLevel", "setMicVolumeLevel",
    "isMacroModified",
};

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
    // The page and its own components, and the shared components it is built from; not the
    // other packs' files under "/drask".
    sources = SlotCoverage::packSources({":/drask/korvorgb", ":/common"});
    QFile page(QStringLiteral(":/drask/korvoRGB.qml"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    sources.insert(page.fileName(), QString::fromUtf8(page.readAll()));
    QVERIFY(sources.contains(QStringLiteral(":/drask/korvorgb/LightingPage.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyPicker.qml")));
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestKorvoRGBSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    const QStringList missing = SlotCoverage::notPublic(KorvoRGBUI::staticMetaObject, SlotCoverage::names(PageSlots));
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
    const QStringList uncalled = SlotCoverage::uncalled(sources, SlotCoverage::names(PageSlots));
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestKorvoRGBSlots)
#include "tst_korvorgbui_slots.moc"
