#include "devices/tolm/tolmui.h"
#include "tests/kit/testkit.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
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

QMap<QString, QString> packSources()
{
    QMap<QString, QString> sources;
    for (const char *root : {":/tolm", ":/common"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                sources.insert(f.fileName(), QString::fromUtf8(f.readAll()));
        }
    }
    return sources;
}

QString withoutComments(QString text)
{
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    return text.remove(blockComment).remove(lineComment);
}

QMetaMethod::Access accessOf(const char *name)
{
    const QMetaObject &meta = TolmUI::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.name() == name && m.methodType() == QMetaMethod::Slot)
            return m.access();
    }
    return QMetaMethod::Protected;
}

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
    sources = packSources();
    QVERIFY(sources.contains(QStringLiteral(":/tolm/tolm.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyboardPicture.qml")));
}

// A page reaches only public slots; a renamed or hidden slot would make its calls fail silently.
void TestTolmSlots::tableSlotsArePublicSlotsOfTheWindow()
{
    QStringList missing;
    for (const char *name : PageSlots) {
        if (accessOf(name) != QMetaMethod::Public)
            missing << QLatin1String(name);
    }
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
        QVERIFY2(accessOf(name) == QMetaMethod::Private, name);
}

void TestTolmSlots::everyTableSlotIsCalledByAPage()
{
    QString all;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        all += withoutComments(it.value()) + QLatin1Char('\n');
    QStringList uncalled;
    for (const char *name : PageSlots) {
        const QRegularExpression call(QStringLiteral("\\b(?:host|DraskWidget)\\s*\\.\\s*%1\\s*\\(").arg(QLatin1String(name)));
        if (!call.match(all).hasMatch())
            uncalled << QLatin1String(name);
    }
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestTolmSlots)
#include "tst_tolmui_slots.moc"
