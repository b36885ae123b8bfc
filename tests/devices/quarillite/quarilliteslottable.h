#pragma once

#include "tests/kit/slotcoverage.h"

#include <QMetaObject>
#include <QStringList>

// The slot table of the windows of the Quaril Lite's design, as the pages call it through
// "DraskWidget", and what a window of that design must offer of it.
namespace QuarilSlotTable {

// The window's slot table, as the pages call it through "DraskWidget".
inline const char *const Table[] = {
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
inline const char *const Overloads[] = {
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

// The table's names that are no public slot of the window, and the page slots the window has
// beside the table.
inline QStringList tableMismatches(const QMetaObject &window)
{
    QStringList problems = SlotCoverage::notPublic(window, SlotCoverage::names(Table));
    QStringList extra = SlotCoverage::pageSlots(window);
    for (const char *name : Table)
        extra.removeAll(QLatin1String(name));
    // What the window offers every page beside its table: the hot-key field, the version
    // checks' ends, the page's "Check for new pages" and the answers of actions without a result.
    for (const char *shared : {"hotKeyText", "hotKeyRefusal", "hotKeyNotice", "kelmVersionCheckEnd",
                               "firmwareCheckEnd", "checkForNewPages", "tell"})
        extra.removeAll(QLatin1String(shared));
    for (const QString &name : extra)
        problems << QStringLiteral("extra:") + name;
    return problems;
}

// The table's signatures the window lacks.
inline QStringList missingOverloads(const QMetaObject &window)
{
    QStringList missing;
    for (const char *signature : Overloads) {
        if (window.indexOfSlot(signature) < 0)
            missing << QLatin1String(signature);
    }
    return missing;
}

// What the pages call that the window has no slot for: the keyboard has no statistics service,
// and its colour picker sends mode, speed and brightness together.
inline QStringList callsWithoutSlot(const QMetaObject &window, const QMap<QString, QString> &sources)
{
    const QStringList switchedOff{"setLedMode",  "getAgonixSettings", "setAgonixRememberMe", "setAgonixAutoLogin",
                                  "loginAgonix", "logoutAgonix",      "loginFailedAgonixPage"};
    return SlotCoverage::callsWithoutSlot(window, sources, switchedOff);
}

} // namespace QuarilSlotTable
