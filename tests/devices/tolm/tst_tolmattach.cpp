#include "tolmuirig.h"

#include "framework/programfolder.h"
#include "tests/kit/notingpage.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

// A keyboard made in two steps, as the program makes it at plug-in: the reads on a thread of
// their own, the rest once the object is on the GUI thread.
class TestTolmAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void madeOnAThreadIsTheKeyboardThePlainOneIs_data();
    void madeOnAThreadIsTheKeyboardThePlainOneIs();
    void attachedKeyboardLivesOnTheGuiThread_data();
    void attachedKeyboardLivesOnTheGuiThread();
};

namespace {

const QByteArray AttachPage = notingKeyboardPage(R"(
    Item { objectName: "pageMouseLuminance"; function load() { root.note("load lighting") } }
    Item { objectName: "pageKeyAssignments"; property string macroUsed: ""; property string defineKeyUsed: "" }
    Item { objectName: "pageMacroManagement"; property bool isModified: false }
    Item { objectName: "pageKeyboardLuminance"; property bool isModified: false }
    Timer { objectName: "timerMuscleMemory"; running: true; interval: 100000 }
    Text { objectName: "txtHint" }
)",
    R"(
        function setMuscleMemoryEnabled(b) { root.note("setMuscleMemoryEnabled " + b) })");

const QString DownloadAddress = QStringLiteral("dl.example.org");

// Notes every call of the device's code that reaches the main window off the GUI thread.
class GuiThreadShell : public TolmShell
{
public:
    void notifyProfileChange(const QString &text, int index) override
    {
        note("notifyProfileChange");
        TolmShell::notifyProfileChange(text, index);
    }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int gotoUrl) override
    {
        note("showMessage");
        return TolmShell::showMessage(type, text, b0, b1, b2, gotoUrl);
    }
    void registerGlobalShortcuts() override
    {
        note("registerGlobalShortcuts");
        TolmShell::registerGlobalShortcuts();
    }
    QStringList offThread() const
    {
        QMutexLocker lock(&mutex);
        return off;
    }

private:
    void note(const char *call)
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        QMutexLocker lock(&mutex);
        off << QLatin1String(call);
    }
    mutable QMutex mutex;
    QStringList off;
};

// A program folder with a settings file, the simulated bus and a keyboard whose reads at
// plug-in have work to do: a legacy download macro to renew (with the address the GUI thread
// holds, not yet written to the file), a macro of its own to give a file, a damaged key entry
// to alert of, a profile other than the first, and a stored hot key.
struct Plugged
{
    explicit Plugged(quint16 productId) : sim(std::make_unique<SimTolm>(productId))
    {
        folder.write(QStringLiteral("Settings/TOLM/TOLM.ini"), "[Profile2]\nhotkey=Ctrl+Alt+3\n");
        ProgramFolder::settings()->setValue(QStringLiteral("macro/downloadAddress"), DownloadAddress);
        sim->setMacroBlock(8, Macro::legacyDownloadMacroBytes());
        sim->setKeyEntry(18, 0x0B809000u);
        sim->setMacroBlock(144, hexBytes("00 05 01 04 81 04"));
        sim->setKeyEntry(45, 0x0E032800u); // define key 40 of 32
        sim->setActiveProfile(2);
        scope.bus().plug(sim.get());
    }
    ~Plugged()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        QCOMPARE(sim->protocolErrors(), QStringList());
    }

    TempProgramFolder folder;
    GuiThreadShell shell;
    SimBusScope scope;
    std::unique_ptr<SimTolm> sim;
    std::unique_ptr<Tolm> device;
};

// The first step on a thread of its own, the object handed to the GUI thread from there, and
// attached on it.
std::unique_ptr<Tolm> madeOnAThread(int deviceId)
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
    std::unique_ptr<Tolm> device(qobject_cast<Tolm *>(made));
    if (device)
        device->attach();
    return device;
}

QString hex(const uchar *bytes, int length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), length).toHex());
}

// What the program holds of the keyboard, what it told and sent on the way, its files and the
// window it opens, as lines to compare.
QStringList observed(Plugged &p)
{
    Tolm &d = *p.device;
    QStringList lines;
    lines << "firmware " + d.firmwareVersion() << "block " + QString::fromLatin1(d.deviceBlock().toHex())
          << QStringLiteral("whole %1 macro blocks %2 travel %3").arg(d.startupReadsComplete()).arg(d.macroBlockCount()).arg(d.minimumTravel())
          << "statistics " + QString::fromLatin1(d.statisticsBlock().toHex()) + " " + QString::fromLatin1(d.counters().toHex())
          << QStringLiteral("press count %1 fault %2").arg(d.pressCount(0x04)).arg(d.hasCommunicationFault());
    for (TolmProfile *profile : d.profiles()) {
        lines << QStringLiteral("profile %1 %2 hot key %3 values %4 %5 lighting %6 %7 key 18 %8")
                     .arg(profile->number())
                     .arg(profile->name(), profile->hotKey())
                     .arg(profile->value05())
                     .arg(profile->value06())
                     .arg(profile->ledMode())
                     .arg(profile->ledOption())
                     .arg(profile->keyArguments(18).join(','))
              << "define keys " + hex(profile->defineKeys(), TolmProfile::DefineKeysSize)
              << "profile keys " + hex(profile->profileKeyTable(), TolmProfile::ProfileKeyTableSize);
    }
    for (int b = 0; b < d.macroBlockCount(); ++b) {
        if (const uchar *cached = d.macroBlock(b))
            lines << QStringLiteral("macro block %1 ").arg(b) + hex(cached, 128);
    }
    for (const QByteArray &command : p.sim->commands())
        lines << "sent " + QString::fromLatin1(command.toHex());
    lines << p.shell.calls << p.shell.messages;
    d.settings()->sync();
    QSettings file(d.settings()->fileName(), QSettings::IniFormat);
    for (const QString &key : file.allKeys())
        lines << key + "=" + file.value(key).toString();
    lines << QDir(p.folder.filePath(QStringLiteral("Macro/TOLM"))).entryList(QDir::Files);

    p.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
    p.folder.write(QStringLiteral("qml/tolm/tolm.qml"), AttachPage);
    FakeSettingsWindow kelm;
    const QPointer<HIDDeviceUI> window = d.createUI(&kelm);
    if (!window)
        return lines << "no window";
    auto *view = window->findChild<QmlView *>();
    if (!view || !view->rootObject())
        return lines << "no page";
    lines << view->rootObject()->property("calls").toStringList();
    delete window.data();
    return lines;
}

} // namespace

void TestTolmAttach::initTestCase()
{
    static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
    Q_UNUSED(basicPack);
    Tolm::setClock([] { return QDateTime(QDate(2016, 1, 31), QTime(14, 25, 1)); });
}

void TestTolmAttach::cleanup()
{
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
}

void TestTolmAttach::madeOnAThreadIsTheKeyboardThePlainOneIs_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(TolmModels)); ++i)
        QTest::addRow("device %d", TolmModels[i].deviceId) << i;
}

// The same conversation with the keyboard, the same program copy, files and notices (the
// alert of the damaged entry, the hot key tried, the profile told), and the same window.
void TestTolmAttach::madeOnAThreadIsTheKeyboardThePlainOneIs()
{
    QFETCH(int, row);
    const TolmModel &model = TolmModels[row];
    registerTolmFamily();
    QStringList plain;
    {
        Plugged p(model.productId);
        p.device = std::make_unique<Tolm>(quint32(TolmVendorId) << 16 | model.productId);
        plain = observed(p);
        // What the rows are to show happened at all.
        QVERIFY2(p.shell.messages.join(',').contains(QStringLiteral("alert tolm")), qPrintable(p.shell.messages.join(',')));
        QVERIFY(p.shell.calls.contains(QStringLiteral("shortcuts")));
        QVERIFY(p.shell.calls.contains(QStringLiteral("profile Profile 3 2")));
        QCOMPARE(p.device->profile(2)->hotKey(), QStringLiteral("Ctrl+Alt+3"));
    }
    Plugged p(model.productId);
    p.device = madeOnAThread(model.deviceId);
    QVERIFY(p.device);
    QCOMPARE(p.device->deviceId(), quint32(TolmVendorId) << 16 | model.productId);
    QCOMPARE(p.shell.offThread(), QStringList());
    // The download macro was renewed with the address the GUI thread has, not yet in the file.
    const QByteArray renewed = Macro::downloadMacroBytes();
    QCOMPARE(p.sim->macroBlock(8).left(renewed.size()), renewed);
    ProgramFolder::settings()->remove(QStringLiteral("macro/downloadAddress"));
    QVERIFY(Macro::downloadMacroBytes() != renewed);
    ProgramFolder::settings()->setValue(QStringLiteral("macro/downloadAddress"), DownloadAddress);
    QCOMPARE(observed(p), plain);
}

void TestTolmAttach::attachedKeyboardLivesOnTheGuiThread_data()
{
    madeOnAThreadIsTheKeyboardThePlainOneIs_data();
}

// Everything the object made lives on the GUI thread: its settings write their deferred
// values, its timer starts, and the keyboard's events reach it.
void TestTolmAttach::attachedKeyboardLivesOnTheGuiThread()
{
    QFETCH(int, row);
    const TolmModel &model = TolmModels[row];
    registerTolmFamily();
    Plugged p(model.productId);
    p.device = madeOnAThread(model.deviceId);
    QVERIFY(p.device);
    QThread *gui = QCoreApplication::instance()->thread();
    QCOMPARE(p.device->thread(), gui);
    QCOMPARE(p.device->settings()->thread(), gui);
    const QList<QObject *> children = p.device->findChildren<QObject *>();
    QVERIFY(!children.isEmpty());
    for (QObject *child : children)
        QVERIFY2(child->thread() == gui, child->metaObject()->className());

    p.device->settings()->setValue(QStringLiteral("Common/probe"), 7);
    QTRY_VERIFY(p.folder.read(QStringLiteral("Settings/TOLM/TOLM.ini")).contains("probe=7"));

    const QList<QTimer *> timers = p.device->findChildren<QTimer *>();
    QVERIFY(!timers.isEmpty());
    p.device->otfStartCapture();
    QCOMPARE(p.device->onTheFlyStage(), 1);
    QVERIFY(std::any_of(timers.cbegin(), timers.cend(), [](const QTimer *t) { return t->isActive(); }));
    p.device->cancelOnTheFly();

    p.shell.calls.clear();
    EventSpy spy(p.device.get(), &Tolm::vendorCmd);
    p.sim->sendEvent(hexBytes("04 05 00 03"));
    QTRY_COMPARE(spy.count(), 1);
    QTRY_COMPARE(int(p.device->currentProfileIndex()), 3);
    QCOMPARE(p.shell.calls, QStringList{QStringLiteral("profile Profile 4 3")});
}

QTEST_MAIN(TestTolmAttach)
#include "tst_tolmattach.moc"
