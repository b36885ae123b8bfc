#include "tolmlitewindowrig.h"

#include "framework/timerfile.h"
#include "platform/input/scriptedinput.h"
#include "tests/kit/notingpage.h"

#include <QSettings>
#include <QEventLoop>
#include <QTest>
#include <QThread>

// A keyboard made in two steps, as the program makes it at plug-in: the first on a thread of
// its own, the rest once the object is on the GUI thread.
class TestTolmLiteAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void madeOnAThreadIsTheKeyboardThePlainOneIs_data();
    void madeOnAThreadIsTheKeyboardThePlainOneIs();
    void attachedKeyboardLivesOnTheGuiThread_data();
    void attachedKeyboardLivesOnTheGuiThread();

private:
    ScriptedInput input;
};

namespace {

const QByteArray AttachLitePage = notingKeyboardPage(R"(
    Browser { objectName: "fbSoundFileEdit" }
    Item { objectName: "pageKeyAssignments"; visible: false }
)");

// A settings file with a profile other than the first, a named profile and a stored hot key.
void prepareSettings(TolmLiteRig &rig)
{
    rig.folder.write(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini"),
                     "[Common]\ncurrentProfile=2\n[Profile4]\nname=Evening\n[Profile1]\nhotkey=Ctrl+Alt+2\n");
    rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
    rig.folder.write(QStringLiteral("qml/tolmLite/tolmEssential.qml"), AttachLitePage);
}

// The first step on a thread of its own, the object handed to the GUI thread from there, and
// attached on it.
std::unique_ptr<TolmLite> madeOnAThread(int deviceId)
{
    HIDDevice *made = nullptr;
    const std::unique_ptr<QThread> worker(QThread::create([&made, deviceId] {
        made = HIDDevice::createUnattached(deviceId);
        if (made)
            made->moveToThread(QCoreApplication::instance()->thread());
    }));
    // The GUI thread goes on meanwhile, as in the program.
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    std::unique_ptr<TolmLite> device(qobject_cast<TolmLite *>(made));
    if (device)
        device->attach();
    return device;
}

// What the program holds of the keyboard, what it told, its settings and the window it opens.
QStringList observed(TolmLiteRig &rig)
{
    TolmLite &d = *rig.device;
    QStringList lines;
    lines << QStringLiteral("current %1").arg(d.currentProfileIndex());
    for (TolmLiteProfile *p : d.profiles())
        lines << QStringLiteral("profile %1 %2 hot key %3").arg(p->number()).arg(p->name(), p->hotKey());
    lines << rig.shell.calls;
    const QMap<QString, QVariant> settings = rig.settingsSnapshot();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        lines << it.key() + "=" + it.value().toString();
    TolmLiteSettingsWindow kelm;
    const QPointer<HIDDeviceUI> window = d.createUI(&kelm);
    auto *view = window ? window->findChild<QmlView *>() : nullptr;
    if (!view || !view->rootObject())
        return lines << "no window";
    lines << view->rootObject()->property("calls").toStringList();
    delete window.data();
    return lines;
}

} // namespace

void TestTolmLiteAttach::initTestCase()
{
    static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
    Q_UNUSED(basicPack);
}

void TestTolmLiteAttach::init()
{
    DesktopInput::setInstance(&input);
    registerTolmLiteFamily();
}

void TestTolmLiteAttach::cleanup()
{
    HIDDevice::unregisterFamily(DeviceFamily::TolmLite);
    delete KeyStateNotifier::instance();
    DesktopInput::setInstance(nullptr);
}

void TestTolmLiteAttach::madeOnAThreadIsTheKeyboardThePlainOneIs_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(TolmLiteModels)); ++i)
        QTest::addRow("device %d", TolmLiteModels[i].deviceId) << i;
}

// The same profiles and settings, the same notices (the hot key tried, the profile told), and
// the same window.
void TestTolmLiteAttach::madeOnAThreadIsTheKeyboardThePlainOneIs()
{
    QFETCH(int, row);
    const TolmLiteModel &model = TolmLiteModels[row];
    QStringList plain;
    {
        TolmLiteRig rig;
        prepareSettings(rig);
        rig.make(tolmLiteVidPid(model));
        plain = observed(rig);
        // What the rows are to show happened at all.
        QVERIFY(rig.shell.calls.contains(QStringLiteral("shortcuts")));
        QVERIFY(rig.shell.calls.contains(QStringLiteral("profile Profile 3 2")));
        QCOMPARE(rig.device->profile(1)->hotKey(), QStringLiteral("Ctrl+Alt+2"));
        QCOMPARE(rig.device->profile(4)->name(), QStringLiteral("Evening"));
    }
    TolmLiteRig rig;
    prepareSettings(rig);
    rig.device = madeOnAThread(model.deviceId);
    QVERIFY(rig.device);
    QCOMPARE(rig.device->deviceId(), tolmLiteVidPid(model));
    QCOMPARE(observed(rig), plain);
}

void TestTolmLiteAttach::attachedKeyboardLivesOnTheGuiThread_data()
{
    madeOnAThreadIsTheKeyboardThePlainOneIs_data();
}

// Everything the object made lives on the GUI thread: its settings write their deferred
// values, and a key press reaches it, plays the key's sound and runs its countdown.
void TestTolmLiteAttach::attachedKeyboardLivesOnTheGuiThread()
{
    QFETCH(int, row);
    TolmLiteRig rig;
    rig.device = madeOnAThread(TolmLiteModels[row].deviceId);
    QVERIFY(rig.device);
    QThread *gui = QCoreApplication::instance()->thread();
    QCOMPARE(rig.device->thread(), gui);
    QCOMPARE(rig.device->settings()->thread(), gui);
    const QList<QObject *> children = rig.device->findChildren<QObject *>();
    QVERIFY(!children.isEmpty());
    for (QObject *child : children)
        QVERIFY2(child->thread() == gui, child->metaObject()->className());

    rig.device->settings()->setValue(QStringLiteral("Common/probe"), 7);
    QTRY_VERIFY(rig.folder.read(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini")).contains("probe=7"));

    rig.folder.write("Sound/beep.wav", "RIFF");
    QVERIFY(TimerFile::write(rig.folder.filePath("Timer/t.txt"), TimerFile::defaults()));
    constexpr uint Esc = 0x1B;
    const int key = rig.device->keyIndexOf(Esc);
    rig.device->currentProfile()->setNotifier(key, {true, rig.folder.filePath("Sound/beep.wav"), 0, false, true,
                                                    rig.folder.filePath("Timer/t.txt"), 1});
    input.setKeyDown(Esc, true);
    QTRY_COMPARE(rig.sounds, QStringList{"play " + rig.folder.filePath("Sound/beep.wav")});
    QTRY_VERIFY2(rig.device->isKeyTimerRunning(key), "the countdown started");
    input.setKeyDown(Esc, false);
}

QTEST_MAIN(TestTolmLiteAttach)
#include "tst_tolmliteattach.moc"
