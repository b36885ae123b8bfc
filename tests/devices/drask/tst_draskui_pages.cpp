#include "draskwindowrig.h"

#include "framework/timerfile.h"
#include "platform/sound/editingplayer.h"
#include "platform/sound/soundcapture.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QtEndian>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::showTab;

namespace {

// A microphone the test speaks into.
class FakeCapture : public SoundCapture
{
public:
    SoundFormat chooseFormat(const SoundFormat &) override { return offered; }
    bool start(QIODevice *device) override
    {
        sink = device;
        return true;
    }
    void stop() override { sink = nullptr; }
    qint64 processedUSecs() const override { return 0; }
    void setNotifyInterval(int) override {}
    SoundFormat offered{22050, 2, SoundFormat::Int16};
    QIODevice *sink = nullptr;
};

class FakePlayer : public EditingPlayer
{
public:
    void setSource(const QString &fileName) override { file = fileName; }
    QString source() const override { return file; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 totalTime() const override { return 0; }
    qint64 currentTime() const override { return 0; }
    State state() const override { return StoppedState; }
    void setTickInterval(int) override {}
    int tickInterval() const override { return 0; }
    QString file;
};

} // namespace

// Drives the window's pages as a user would and checks what reached the mouse or the files.
class TestDraskPages : public QObject
{
    Q_OBJECT
private slots:
    void dpiStagesOfferOnlyCodableValues_data();
    void dpiStagesOfferOnlyCodableValues();
    void macroCreatedRecordedEditedAndWrittenToAButton();
    void timerInMode2KeepsTheOtherNoticeOptions();
    void timerFileEdited();
    void soundRecordedAndSavedAsWave();
    void profileHotKeyRefusedWhenTaken();
    void typedKeyCombinationGoesToTheButton();
    void renameReachesBothProfileLists();
    void filesAndFoldersFromThePane();
    void statisticsPollingStopsWhenTheMouseIsGone();
    void resetWhoseCountersGoUnreadIsSaid();
    void everyPageDrawsSomething();

private:
    static QVariant callOn(WindowRig &w, const char *name, const char *function, const QVariantList &args = {})
    {
        QVariant result;
        QObject *o = w.find(name);
        if (o) {
            switch (args.size()) {
            case 0: QMetaObject::invokeMethod(o, function, Q_RETURN_ARG(QVariant, result)); break;
            case 1: QMetaObject::invokeMethod(o, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args.at(0))); break;
            default: break;
            }
        }
        return result;
    }
};

void TestDraskPages::dpiStagesOfferOnlyCodableValues_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("stages");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("notOffered");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("code");
    // The Gravin codes up to 2000; 2100 would take the fallback code of 1200.
    QTest::newRow("gravin") << 0xB404 << 4 << 2000 << 2100 << 1200 << 0x09;
    QTest::newRow("drask") << 0xB401 << 5 << 3200 << 3300 << 1600 << 0x04;
    QTest::newRow("vellin codes 3500") << 0xB40A << 5 << 3500 << 3600 << 3500 << 0x25;
    QTest::newRow("gravin laser ranges") << 0xB408 << 5 << 6800 << 3300 << 4600 << 0x24;
}

void TestDraskPages::dpiStagesOfferOnlyCodableValues()
{
    QFETCH(int, productId);
    QFETCH(int, stages);
    QFETCH(int, highest);
    QFETCH(int, notOffered);
    QFETCH(int, chosen);
    QFETCH(int, code);
    RecordingShell shell;
    WindowRig w{quint16(productId)};
    showTab(w, 2);
    QVERIFY(w.find("pageMouseSensor")->property("visible").toBool());
    QVERIFY(w.find(qPrintable(QStringLiteral("btnDpiLevel%1").arg(stages - 1))));
    QVERIFY(!PageDriver::findDeep(w.view()->rootObject(), QStringLiteral("btnDpiLevel%1").arg(stages)));

    QObject *box = w.find("cbDpiValue1");
    const QVariantList offered = box->property("model").toList();
    QVERIFY(!offered.isEmpty());
    QCOMPARE(offered.last().toInt(), highest);
    QVERIFY(!offered.contains(notOffered));
    const int index = int(offered.indexOf(chosen));
    QVERIFY(index >= 0);

    activate(w, "cbDpiValue1", index);
    QCOMPARE(quint8(w.sim().profile(0).dpiCodes.at(1)), quint8(code));
    QCOMPARE(w.window->getDPILevelValue(1), uint(chosen));
    QVERIFY(w.sim().protocolErrors().isEmpty());
}

void TestDraskPages::macroCreatedRecordedEditedAndWrittenToAButton()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    showTab(w, 1);
    click(w, "btnNewMacro");
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/DRASK/New Macro.ahk"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(w.find("pageMacroManagement")->property("currentFile").toString(), file);

    click(w, "btnRecordMacro");
    QVERIFY(w.rig.device->isRecording());
    w.rig.device->recordKeyState(0x41, true, 1000, QPoint());
    w.rig.device->recordKeyState(0x41, false, 1040, QPoint());
    // The click on the stop button is not part of the macro.
    w.rig.device->recordKeyState(0x01, true, 1100, QPoint(5, 5));
    click(w, "btnRecordMacro");
    QVERIFY(!w.rig.device->isRecording());
    QObject *text = w.find("taMacro");
    QCOMPARE(text->property("text").toString(), QStringLiteral("Send {a down}\nSleep, 40\nSend {a up}"));

    // Edited by hand, then saved.
    text->setProperty("text", text->property("text").toString() + QStringLiteral("\nSleep, 20"));
    click(w, "btnSaveMacro");
    QCOMPARE(w.window->loadMacro(file), QStringList({"Send {a down}", "Sleep, 40", "Send {a up}", "Sleep, 20"}));

    // On the key page: button 4 plays it.
    showTab(w, 0);
    activate(w, "cbKey", 3);
    QObject *category = w.find("cbCategory");
    int macro = -1;
    QVERIFY(QMetaObject::invokeMethod(category, "find", Q_RETURN_ARG(int, macro), Q_ARG(QString, QStringLiteral("Macro"))));
    activate(w, "cbCategory", macro);
    QVERIFY(QMetaObject::invokeMethod(w.find("fbKAMacro"), "choose", Q_ARG(QVariant, QStringLiteral("New Macro.ahk"))));
    click(w, "btnAssign");
    const QByteArray key = simKey(w.sim(), 0, 3);
    QCOMPARE(quint8(key.at(0)), quint8(0x09));
    const int slot = quint8(key.at(2)) - 1;
    QVERIFY(slot >= 0 && slot < 6);
    QVERIFY(w.sim().profile(0).macros[size_t(slot)].count('\0') < w.sim().profile(0).macros[size_t(slot)].size());
    QVERIFY(!w.window->isMacroModified());
    QVERIFY(w.find("txtKeyFunction")->property("text").toString().contains(QStringLiteral("New Macro")));
    // The picture marks the button as changed.
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toList().at(3).toInt() & 1, 1);
    QVERIFY(w.sim().protocolErrors().isEmpty());
}

void TestDraskPages::timerInMode2KeepsTheOtherNoticeOptions()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    // Options the page does not show: a sound option and the stored flag.
    w.window->setNotifier(1, {false, QString(), 3, true, false, QString(), 0});
    showTab(w, 4);
    activate(w, "cbNoticeKey", 1);
    click(w, "fbNATimerNew");
    QVERIFY(QFile::exists(w.rig.folder.filePath(QStringLiteral("Timer/New Timer.ini"))));
    QObject *timerOn = w.find("chbTimerNotice");
    timerOn->setProperty("checked", true);
    QVERIFY(QMetaObject::invokeMethod(timerOn, "toggled"));
    w.find("rbTimerMode2")->setProperty("checked", true);
    click(w, "rbTimerMode2");

    QSettings stored(w.rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Profile0/key1_notifier4")).toBool(), true);
    QCOMPARE(stored.value(QStringLiteral("Profile0/key1_notifier5")).toString(), QStringLiteral("Timer/New Timer.ini"));
    QCOMPARE(stored.value(QStringLiteral("Profile0/key1_notifier6")).toInt(), 2);
    QCOMPARE(stored.value(QStringLiteral("Profile0/key1_notifier2")).toInt(), 3);
    QCOMPARE(stored.value(QStringLiteral("Profile0/key1_notifier3")).toBool(), true);
    QVERIFY(w.window->isTimerNotifier(1));

    // Switching it off asks first; "No" keeps it.
    shell.answer = 1;
    timerOn->setProperty("checked", false);
    QVERIFY(QMetaObject::invokeMethod(timerOn, "toggled"));
    QVERIFY(timerOn->property("checked").toBool());
    QVERIFY(w.window->isTimerNotifier(1));
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY(shell.messages.first().startsWith(QLatin1String("5|")));
}

void TestDraskPages::timerFileEdited()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    w.rig.folder.write(QStringLiteral("Sound/bell.wav"), QByteArray(44, '\0'));
    showTab(w, 5);
    click(w, "fbTSTimerNew");
    const QString file = w.rig.folder.filePath(QStringLiteral("Timer/New Timer.ini"));
    QVERIFY(QFile::exists(file));

    QObject *minutes = w.find("sbTimerMinutes");
    minutes->setProperty("value", 12);
    QVERIFY(QMetaObject::invokeMethod(minutes, "valueModified"));
    QObject *alarm = w.find("chbTimerAlarm");
    alarm->setProperty("checked", true);
    QVERIFY(QMetaObject::invokeMethod(alarm, "toggled"));
    callOn(w, "fbTSAlarmFile", "refresh");
    QVERIFY(QMetaObject::invokeMethod(w.find("fbTSAlarmFile"), "choose", Q_ARG(QVariant, QStringLiteral("bell.wav"))));

    const QVariantList values = TimerFile::read(file);
    QCOMPARE(values.at(TimerFile::Minutes).toInt(), 12);
    QCOMPARE(values.at(TimerFile::SoundOn).toBool(), true);
    QCOMPARE(values.at(TimerFile::SoundFile).toString(), w.rig.folder.filePath(QStringLiteral("Sound/bell.wav")));

    // Choosing the file again shows what it holds.
    minutes->setProperty("value", 0);
    QVERIFY(QMetaObject::invokeMethod(w.find("fbTSTimer"), "choose", Q_ARG(QVariant, QStringLiteral("New Timer.ini"))));
    QCOMPARE(minutes->property("value").toInt(), 12);
}

void TestDraskPages::soundRecordedAndSavedAsWave()
{
    RecordingShell shell;
    FakeCapture *capture = nullptr;
    SoundCapture::setFactory([&capture] {
        auto made = std::make_unique<FakeCapture>();
        capture = made.get();
        return made;
    });
    EditingPlayer::setFactory([] { return std::make_unique<FakePlayer>(); });
    {
        WindowRig w(0xB401);
        showTab(w, 6);
        click(w, "fbSoundFileEditNew");
        const QString file = w.rig.folder.filePath(QStringLiteral("Sound/New Sound.wav"));
        QCOMPARE(w.rig.folder.read(QStringLiteral("Sound/New Sound.wav")).size(), 44);
        QVERIFY(!w.find("btnSaveSound")->property("enabled").toBool());

        click(w, "btnRecordSound");
        QVERIFY(capture && capture->sink);
        const QByteArray samples(4 * 2205, '\x11'); // a tenth of a second, 2 channels of 16 bits
        capture->sink->write(samples);
        click(w, "btnRecordSound");
        QVERIFY(w.find("btnSaveSound")->property("enabled2").toBool());
        QVERIFY(w.find("btnSaveSound")->property("enabled").toBool());
        click(w, "btnSaveSound");

        const QByteArray wave = w.rig.folder.read(QStringLiteral("Sound/New Sound.wav"));
        QCOMPARE(wave.size(), 44 + samples.size());
        QCOMPARE(wave.left(4), QByteArray("RIFF"));
        QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
        const auto u16 = [&wave](int at) { return qFromLittleEndian<quint16>(wave.constData() + at); };
        const auto u32 = [&wave](int at) { return qFromLittleEndian<quint32>(wave.constData() + at); };
        QCOMPARE(u16(20), quint16(1));     // PCM
        QCOMPARE(u16(22), quint16(2));     // channels recorded
        QCOMPARE(u32(24), quint32(22050)); // rate recorded
        QCOMPARE(u32(28), quint32(22050 * 4));
        QCOMPARE(u16(34), quint16(16));
        QCOMPARE(wave.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(40), quint32(samples.size()));
        QCOMPARE(wave.mid(44), samples);
        Q_UNUSED(file);
    }
    SoundCapture::setFactory({});
    EditingPlayer::setFactory({});
}

void TestDraskPages::profileHotKeyRefusedWhenTaken()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    auto typeHotKey = [&w](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QObject *field = w.find("tfHotKey");
        QMetaObject::invokeMethod(field, "forceActiveFocus");
        w.view()->setFocus();
        QTest::keyClick(w.view(), key, modifiers);
        // Leaving the field registers the hot keys again.
        QMetaObject::invokeMethod(w.find("tfProfileName"), "forceActiveFocus");
    };
    typeHotKey(Qt::ControlModifier, Qt::Key_F1);
    QCOMPARE(w.window->getProfileHotKey(0), QStringLiteral("Ctrl+F1"));
    QCOMPARE(w.find("tfHotKey")->property("text").toString(), QStringLiteral("Ctrl+F1"));
    QVERIFY(shell.calls.contains(QStringLiteral("shortcuts")));

    click(w, "btnProfile1");
    QCOMPARE(w.find("tfHotKey")->property("text").toString(), QString());
    typeHotKey(Qt::ControlModifier, Qt::Key_F1);
    QCOMPARE(w.window->getProfileHotKey(1), QString());
    QCOMPARE(w.find("tfHotKey")->property("text").toString(), QString());
    QVERIFY(w.find("txtHotKeyMessage")->property("visible").toBool());

    typeHotKey(Qt::ControlModifier, Qt::Key_F2);
    QCOMPARE(w.window->getProfileHotKey(1), QStringLiteral("Ctrl+F2"));
    QVERIFY(!w.find("txtHotKeyMessage")->property("visible").toBool());
    QCOMPARE(QSettings(w.rig.settingsFile(), QSettings::IniFormat).value(QStringLiteral("Profile1/hotkey")).toString(),
             QStringLiteral("Ctrl+F2"));
}

void TestDraskPages::typedKeyCombinationGoesToTheButton()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    // A click on button 5 of the picture.
    auto *spot = qobject_cast<QQuickItem *>(w.find("mouseButton4"));
    QVERIFY(spot);
    const QPointF centre = spot->mapToScene(QPointF(spot->width() / 2, spot->height() / 2));
    QTest::mouseClick(w.view(), Qt::LeftButton, {}, centre.toPoint());
    QCOMPARE(w.find("cbKey")->property("currentIndex").toInt(), 4);
    int keyboard = -1;
    QVERIFY(QMetaObject::invokeMethod(w.find("cbCategory"), "find", Q_RETURN_ARG(int, keyboard),
                                      Q_ARG(QString, QStringLiteral("Keyboard"))));
    activate(w, "cbCategory", keyboard);
    QObject *field = w.find("tfKeyboardKeys");
    QVERIFY(field->property("visible").toBool());
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ctrl+P"));
    QCOMPARE(simKey(w.sim(), 0, 4), hexBytes("00 01 13 00"));
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toList().at(4).toInt() & 1, 1);
}

void TestDraskPages::renameReachesBothProfileLists()
{
    WindowRig w(0xB404);
    click(w, "btnProfile2");
    w.find("tfProfileName")->setProperty("text", QStringLiteral("Race"));
    click(w, "btnRenameProfile");
    QCOMPARE(w.find("btnProfile2")->property("text").toString(), QStringLiteral("Race"));
    QObject *menu2 = w.find("menu2");
    QString shown;
    QVERIFY(QMetaObject::invokeMethod(menu2, "textAt", Q_RETURN_ARG(QString, shown), Q_ARG(int, 2)));
    QCOMPARE(shown, QStringLiteral("Race"));
    QCOMPARE(QSettings(w.rig.settingsFile(), QSettings::IniFormat).value(QStringLiteral("Profile2/name")).toString(),
             QStringLiteral("Race"));
}

void TestDraskPages::filesAndFoldersFromThePane()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    showTab(w, 1);
    const QString macros = w.rig.folder.filePath(QStringLiteral("Macro/DRASK"));
    click(w, "fbMMMacroNewFolder");
    QVERIFY(QDir(macros + QStringLiteral("/New folder")).exists());

    click(w, "btnNewMacro");
    click(w, "fbMMMacroDuplicate");
    QObject *pane = w.find("fbMMMacro");
    const QString copy = pane->property("currentFile").toString();
    QVERIFY(copy != QLatin1String("New Macro.ahk"));
    QVERIFY(QFile::exists(macros + QLatin1Char('/') + copy));

    click(w, "fbMMMacroRename");
    w.find("fbMMMacroNewName")->setProperty("text", QStringLiteral("combo"));
    click(w, "fbMMMacroRenameOk");
    QCOMPARE(pane->property("currentFile").toString(), QStringLiteral("combo.ahk"));
    QVERIFY(QFile::exists(macros + QStringLiteral("/combo.ahk")));
    QVERIFY(!QFile::exists(macros + QLatin1Char('/') + copy));

    click(w, "fbMMMacroRemove");
    QVERIFY(!QFile::exists(macros + QStringLiteral("/combo.ahk")));

    click(w, "fbMMMacroExplorer");
    QVERIFY(shell.calls.contains(QStringLiteral("url ") + QUrl::fromLocalFile(w.rig.folder.filePath(QStringLiteral("Macro"))).toString()));

    // Into the new folder, rename it, then remove it with what it holds.
    w.window->setDir(QStringLiteral("fbMMMacro"), macros, QStringLiteral("New folder"), {QStringLiteral("*.ahk")}, true);
    click(w, "btnNewMacro");
    QVERIFY(QFile::exists(macros + QStringLiteral("/New folder/New Macro.ahk")));
    pane->setProperty("currentFile", QString());
    click(w, "fbMMMacroRename");
    w.find("fbMMMacroNewName")->setProperty("text", QStringLiteral("Raids"));
    click(w, "fbMMMacroRenameOk");
    QVERIFY(QDir(macros + QStringLiteral("/Raids")).exists());
    QCOMPARE(pane->property("dirName").toString(), QStringLiteral("Raids"));
    click(w, "fbMMMacroRemove");
    QVERIFY(!QDir(macros + QStringLiteral("/Raids")).exists());
    QCOMPARE(pane->property("folder").toString(), macros);
}

void TestDraskPages::statisticsPollingStopsWhenTheMouseIsGone()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    showTab(w, 7);
    QObject *timer = w.find("timerMuscleMemory");
    QVERIFY(timer->property("running").toBool());
    QCOMPARE(w.find("txtStat0")->property("text").toString(), QStringLiteral("0"));
    w.rig.scope.bus().unplug(w.rig.sim.get());
    QTRY_VERIFY_WITH_TIMEOUT(!timer->property("running").toBool(), 10000);
    // Shown again, it tries again.
    showTab(w, 0);
    showTab(w, 7);
    QVERIFY(timer->property("running").toBool());
}

// A reset the mouse took whole, then the read of the counters that shows it cut as the mouse
// goes: said once, and not again while the page has stopped asking.
void TestDraskPages::resetWhoseCountersGoUnreadIsSaid()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    showTab(w, 7);
    QObject *timer = w.find("timerMuscleMemory");
    QVERIFY(timer->property("running").toBool());
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.window->resetStats();
    QCOMPARE(told.count(), 0);
    w.rig.scope.bus().unplug(w.rig.sim.get());
    // The page's refresh after its reset, as the button runs it.
    w.window->muscleMemory();
    QTRY_VERIFY_WITH_TIMEOUT(!timer->property("running").toBool(), 10000);
    QCOMPARE(told.count(), 1);
    const QString text = told.first().first().toString();
    QVERIFY2(text.contains(QLatin1String("did not answer when its counters were read")), qPrintable(text));
    w.window->muscleMemory();
    QTest::qWait(300);
    QCOMPARE(told.count(), 1);
}

// One picture per page; KELM_SCREENSHOTS names a folder to keep them in.
void TestDraskPages::everyPageDrawsSomething()
{
    RecordingShell shell;
    WindowRig w(0xB40B);
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    const char *pages[] = {"keys", "macros", "performance", "lighting", "notices", "timers", "sounds", "statistics", "firmware"};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("drask-%1.png").arg(QLatin1String(pages[i]))));
    }
}

QTEST_MAIN(TestDraskPages)
#include "tst_draskui_pages.moc"
#include "moc_draskwindowrig.cpp"
