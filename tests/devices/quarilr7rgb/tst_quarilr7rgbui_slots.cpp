#include "devices/quarilr7rgb/quarilr7rgbui.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

// The window's slot table on each model's pack: every slot a page can call is a public slot of
// the window and is called by one of the pages the window loads.
class TestQuarilR7RGBSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageSlot_data();
    void pageSlot();
    void pagesCallOnlyPublicSlots_data();
    void pagesCallOnlyPublicSlots();
    void tableOfTheQuarilRGBWindow();
    void everySlotOfTheTable();

private:
    QMap<QString, QMap<QString, QString>> sources; // by pack key
};

void TestQuarilR7RGBSlots::initTestCase()
{
    const QString folder = builtProgramFolder();
    QVERIFY(QResource::registerResource(folder + QStringLiteral("/basic.qrs")));
    for (const char *name : {"quarilR7RGB", "quarilR7RGBOEM"}) {
        const QString key = QString::fromLatin1(name);
        // One pack at a time: both hold the same component paths.
        const QString pack = folder + QLatin1Char('/') + key + QStringLiteral(".qrs");
        QVERIFY2(QResource::registerResource(pack), qPrintable(pack));
        const QString page = QStringLiteral(":/tolm/") + key + QStringLiteral(".qml");
        sources[key] = SlotCoverage::pageSources(page);
        QVERIFY2(sources[key].contains(page), qPrintable(page));
        QVERIFY(sources[key].contains(QStringLiteral(":/tolm/quaril/LightingPage.qml")));
        QVERIFY(sources[key].contains(QStringLiteral(":/common/KeyboardPicture.qml")));
        QVERIFY(QResource::unregisterResource(pack));
    }
}

void TestQuarilR7RGBSlots::pageSlot_data()
{
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("name");
    QStringList names = SlotCoverage::pageSlots(QuarilR7RGBUI::staticMetaObject);
    // The base's slot the firmware panel reads the version with.
    names << QStringLiteral("getFWVersion");
    for (const char *pack : {"quarilR7RGB", "quarilR7RGBOEM"}) {
        for (const QString &name : std::as_const(names))
            QTest::addRow("%s %s", pack, qPrintable(name)) << QString::fromLatin1(pack) << name;
    }
}

void TestQuarilR7RGBSlots::pageSlot()
{
    QFETCH(QString, pack);
    QFETCH(QString, name);
    QCOMPARE(SlotCoverage::uncalled(sources.value(pack), {name}), QStringList());
}

void TestQuarilR7RGBSlots::pagesCallOnlyPublicSlots_data()
{
    QTest::addColumn<QString>("pack");
    QTest::newRow("quarilR7RGB") << "quarilR7RGB";
    QTest::newRow("quarilR7RGBOEM") << "quarilR7RGBOEM";
}

// A renamed or hidden slot would make the page's calls fail silently.
void TestQuarilR7RGBSlots::pagesCallOnlyPublicSlots()
{
    QFETCH(QString, pack);
    // The keyboard's profiles have no hot keys.
    const QStringList switchedOff{"getProfileHotKey", "setProfileHotKey"};
    QCOMPARE(SlotCoverage::callsWithoutSlot(QuarilR7RGBUI::staticMetaObject, sources.value(pack), switchedOff),
             QStringList());
}

// The same 105 signatures in the same order as the Quaril RGB window, the firmware flow's own
// slots private.
void TestQuarilR7RGBSlots::tableOfTheQuarilRGBWindow()
{
    const QMetaObject &r7 = QuarilR7RGBUI::staticMetaObject;
    const QMetaObject &rgb = QuarilRGBUI::staticMetaObject;
    QCOMPARE(r7.methodCount(), rgb.methodCount());
    QCOMPARE(QByteArray(r7.className()), QByteArray("QuarilR7RGBUI"));
    for (const char *s : {"slotIsNeedReset", "slot_Online_Load_Update", "slot_Wait_Kill"})
        QCOMPARE(SlotCoverage::accessOf(r7, s), QMetaMethod::Private);
    for (const char *s : {"setKeyDefinition(int,int,int,QVariantList)", "setKeyDefinition(int,int)",
                          "pictureReset(int)", "saveUserPictureToFile(QList<QVariant>)", "loadUserPictureFromFile()",
                          "setLedModel(uchar,uchar,uchar,uchar)", "set_Consecutive(bool)"})
        QVERIFY2(r7.indexOfSlot(s) >= 0, s);
}

// The window's slots as the keyboard's table gives them, in its order, the shorter overloads as
// rows of their own; the sound editor's three notification slots are the editor's.
const char *const TableSlots[] = {
    "slotIsNeedReset()",
    "slot_Online_Load_Update()",
    "slot_Wait_Kill()",
    "autoCheckFWVersion()",
    "chooseFile(QString)",
    "chooseFile()",
    "chooseDir()",
    "checkKelmVersion()",
    "updateKelm()",
    "checkFWVersion()",
    "updateFW()",
    "playSound(QString)",
    "addOsd(QString,int,int,uint,int)",
    "addOsd(QString,int,int,uint)",
    "addOsd(QString,int,int)",
    "addOsd(QString,int)",
    "addOsd(QString)",
    "openUrl(QString)",
    "setDir(QString,QString,QString,QVariantList,bool)",
    "refreshDir(QString,QString,QString,QVariantList,bool,QStringList,QStringList)",
    "rmdir(QString)",
    "rmFile(QString)",
    "newFolderName(QString)",
    "duplicateFile(QString)",
    "createFolder(QString)",
    "renameFolder(QString,QString)",
    "applyProfile()",
    "profileReset(uchar)",
    "pictureReset(int)",
    "profileLoad(uchar)",
    "profileSave(uchar)",
    "profileRename(uchar,QString,QString)",
    "getProfileMatch(int,int)",
    "setProfileMatch(int,int,QString)",
    "selectKey(int)",
    "setCurrentProfile(int)",
    "setKeyDefinition(int,int,int,QVariantList)",
    "setKeyDefinition(int,int,int)",
    "setKeyDefinition(int,int)",
    "getKeyboardKeysString(int,int)",
    "setKeyboardKeys(int,int,int)",
    "newMacroFileName(QString)",
    "createMacroFile(QString)",
    "renameMacroFile(QString,QString)",
    "loadMacro(QString)",
    "syncMacro(QString,QStringList)",
    "getMacroKeyString(int,int)",
    "getCursorPos()",
    "isMouseLButtonClickedGlobally()",
    "setMacroKey(int,QString,int,int)",
    "setMacroKey(int,QString,int)",
    "setMacroKey(int,QString)",
    "newTimerFileName(QString)",
    "createTimerFile(QString)",
    "renameTimerFile(QString,QString)",
    "newSoundFileName(QString)",
    "createSoundFile(QString)",
    "renameSoundFile(QString,QString)",
    "loadTimer(QString)",
    "setTimerData(QString,int,QVariant)",
    "getLedModel()",
    "setLedModel(uchar,uchar,uchar,uchar)",
    "getLedColor()",
    "setLedColor(uchar,uchar,uchar)",
    "getUserPicture(int)",
    "loadUserPictureFromFile()",
    "setUserPicture(int,QVariantList)",
    "saveUserPictureToFile(QVariantList)",
    "getKeyState(uint)",
    "getNotifier(uint)",
    "setNotifier(uint,QVariantList)",
    "askKeyDisable()",
    "askTimerDisable()",
    "isTimerNotifier(uint)",
    "macroRecordStart()",
    "macroRecordStop(int,bool)",
    "macroRecordStop(int)",
    "macroRecordStop()",
    "parseMacroRecords(int,bool)",
    "parseMacroRecords(int)",
    "parseMacroRecords()",
    "applyMacros()",
    "hint(QString)",
    "startSettingProfileHotKey()",
    "endSettingProfileHotKey()",
    "setEditingSoundFile(QString)",
    "setEditingSoundFileRecording()",
    "playEditingSoundFile(float)",
    "playEditingSoundFile()",
    "stopEditingSoundFile()",
    "restartEditingSoundFile()",
    "startRecordingSound()",
    "stopRecordingSound()",
    "saveEditingSoundFile(QString)",
    "getMicVolumeLevel()",
    "setMicVolumeLevel(uchar)",
    "openExplorer(int)",
    "isMacroModified()",
    "set_Fn_Rwin(bool)",
    "get_Fn_Rwin()",
    "set_Consecutive(bool)",
    "get_Consecutive()"};

// Each row of the table is a slot of the window, the firmware flow's private; every public slot
// the window has is a row, or one of the few the shared window adds for its pages.
void TestQuarilR7RGBSlots::everySlotOfTheTable()
{
    const QMetaObject &window = QuarilR7RGBUI::staticMetaObject;
    QSet<QByteArray> table;
    for (const char *row : TableSlots) {
        const QByteArray signature = QMetaObject::normalizedSignature(row);
        table.insert(signature);
        QVERIFY2(window.indexOfSlot(signature.constData()) >= 0, row);
    }
    QCOMPARE(int(table.size()), 102);
    for (const char *s : {"slotIsNeedReset", "slot_Online_Load_Update", "slot_Wait_Kill"})
        QCOMPARE(SlotCoverage::accessOf(window, s), QMetaMethod::Private);
    QStringList beyond;
    for (int i = QWidget::staticMetaObject.methodCount(); i < window.methodCount(); ++i) {
        const QMetaMethod m = window.method(i);
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public && !table.contains(m.methodSignature()))
            beyond << QString::fromLatin1(m.methodSignature());
    }
    beyond.sort();
    // The shared window's own, which every device window has for the settings window and the
    // pages' common components.
    const QStringList shared{"checkForNewPages()", "firmwareCheckEnd()", "getEmptyString()", "getFWVersion()",
                             "getKelmVersion()", "hideKelm()", "hotKeyNotice(QString)", "hotKeyRefusal()",
                             "hotKeyText(int,int)", "hotKeyText(int,int,uint)", "isUserModeAdvanced()",
                             "kelmVersionCheckEnd()", "moveKelm(int,int)", "setUserMode()", "setUserMode(bool)",
                             "tell(QString)"};
    QCOMPARE(beyond, shared);
}

QTEST_MAIN(TestQuarilR7RGBSlots)
#include "tst_quarilr7rgbui_slots.moc"
