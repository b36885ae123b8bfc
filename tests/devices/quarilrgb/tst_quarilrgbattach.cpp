#include "devices/quarilr7rgb/quarilr7rgb.h"
#include "devices/quarilr7rgb/quarilr7rgbmodels.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "devices/quarilrgb/quarilrgbui.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/simbus.h"
#include "tests/kit/notingpage.h"
#include "tests/kit/testkit.h"

#include <QQuickItem>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

// The key and block the macro rows use: profile 0, key 10, block 34.
constexpr int MacroKey = 10;
constexpr quint32 MacroKeyEntry = 0x04012200;
constexpr int MacroBlock = 34;

enum class Setup { Factory, MacroKey, DamagedMemory, DownloadMacro };

} // namespace

Q_DECLARE_METATYPE(Setup)

namespace {

// Answers as a settings window would, and counts what was asked of it off the GUI thread.
class WatchingShell : public DeviceShell
{
public:
    WatchingShell() { DeviceShell::install(this); }
    ~WatchingShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        note(QStringLiteral("profile %1 %2").arg(text).arg(index));
    }
    int showMessage(int type, const QString &text, const QString &, const QString &, const QString &, int) override
    {
        note(QStringLiteral("message %1 %2").arg(type).arg(text));
        // "Keep" to the reset question.
        return 1;
    }
    int showTitledMessage(const QString &title, int type, const QString &text, const QString &b0, const QString &b1,
                          const QString &b2, int gotoUrl) override
    {
        return showMessage(type, title + QLatin1Char('|') + text, b0, b1, b2, gotoUrl);
    }
    void ask(QObject *owner, const QString &title, int type, const QString &text, const QString &b0,
             const QString &b1, const QString &b2, Answer answered) override
    {
        note(QStringLiteral("ask"));
        DeviceShell::ask(owner, title, type, text, b0, b1, b2, std::move(answered));
    }
    int windowsMajorVersion() override
    {
        note(QString());
        return 10;
    }
    quintptr settingsWindowId() override
    {
        note(QString());
        return 0;
    }
    void closeDevice(int deviceId) override { note(QStringLiteral("close %1").arg(deviceId)); }

    std::atomic<int> offThread{0};
    QStringList log;

private:
    void note(const QString &what)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++offThread;
            return;
        }
        if (!what.isEmpty())
            log << what;
    }
};

// Stands in for the settings window: the background the device window asks of it.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public slots:
    int getBackground() { return 3; }
};

// A program folder, the simulated bus and one simulated keyboard of the design, set up as the
// row says; the device object goes before the keyboard is unplugged.
struct Plugged
{
    Plugged(quint16 productId, Setup setup, const QByteArray &download)
        : sim(productId == QuarilRGBModels[0].productId ? new SimQuarilRGB(productId) : new SimQuarilR7RGB(productId))
    {
        switch (setup) {
        case Setup::Factory:
            break;
        case Setup::MacroKey:
            sim->setKeyEntry(0, MacroKey, MacroKeyEntry);
            sim->setMacroBlock(MacroBlock, QByteArray::fromHex("0001010481040000"));
            break;
        case Setup::DamagedMemory: {
            // Records to the block's end and no end pair.
            QByteArray records = QByteArray::fromHex("0001");
            while (records.size() < SimQuarilRGB::MacroBlockBytes)
                records += QByteArray::fromHex("0104");
            sim->setKeyEntry(0, MacroKey, MacroKeyEntry);
            sim->setMacroBlock(MacroBlock, records);
            break;
        }
        case Setup::DownloadMacro:
            sim->setKeyEntry(0, MacroKey, MacroKeyEntry);
            sim->setMacroBlock(MacroBlock, download);
            break;
        }
        // A function key, named from the names attach() builds.
        sim->setKeyEntry(0, 8, 0x0300CD00);
        scope.bus().plug(sim.get());
    }
    ~Plugged()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        QCOMPARE(sim->protocolErrors(), QStringList());
    }

    TempProgramFolder folder;
    WatchingShell shell;
    SimBusScope scope;
    std::unique_ptr<SimQuarilRGB> sim;
    std::unique_ptr<QuarilRGB> device;
};

// What the program holds of the keyboard, with every macro file's content in place of its name
// (the names carry the time they were made).
QStringList programCopy(QuarilRGB &device, const Plugged &plugged)
{
    QStringList lines{device.modelName(), device.firmwareVersion(), QString::number(device.currentProfileNumber()),
                      QString::number(device.hasCommandInterface()), device.profileSummaryText()};
    const auto hex = [](const uchar *bytes, int size) {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), size).toHex());
    };
    for (QuarilRGBProfile *p : device.profiles()) {
        lines << p->name() << hex(p->ledModel(), 4) << hex(p->colour(), 3)
              << hex(p->keyTable(), QuarilRGBProfile::KeyTableSize);
        for (int k = 0; k < device.keyCount(); ++k) {
            QStringList arguments = p->keyArguments(uchar(k));
            if (arguments.isEmpty())
                continue;
            arguments[0] = QString::fromLatin1(fileOrMissing(plugged.folder.filePath(arguments.first())).toHex());
            lines << QStringLiteral("key %1 %2").arg(k).arg(arguments.join(QLatin1Char('|')));
        }
    }
    lines += plugged.shell.log;
    // The summary names a macro file by the second it was made: two starts may fall apart.
    static const QRegularExpression madeAt(QStringLiteral("_\\d{8}_\\d{6}"));
    for (QString &line : lines)
        line.replace(madeAt, QStringLiteral("_<made>"));
    return lines;
}

// What the device posted to itself (a question, a deferred settings write) and what that posted.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The first step on a thread of its own, handed to the GUI thread as the program does; madeThere
// tells whether the object was made on that thread.
QuarilRGB *madeOnAWorker(int deviceId, bool *madeThere)
{
    HIDDevice *made = nullptr;
    QThread *madeIn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        made = HIDDevice::createUnattached(deviceId);
        if (made) {
            madeIn = made->thread();
            made->moveToThread(QCoreApplication::instance()->thread());
        }
    }));
    worker->start();
    worker->wait();
    *madeThere = madeIn == worker.get();
    return qobject_cast<QuarilRGB *>(made);
}

} // namespace

// A keyboard of the design made in two steps, the plug-in reads on a worker thread and the rest
// on the GUI thread, is the keyboard the one-step constructor makes.
class TestQuarilRGBAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void madeOnAWorker_data();
    void madeOnAWorker();

private:
    QByteArray downloadBlock;
};

void TestQuarilRGBAttach::initTestCase()
{
    registerQuarilRGBFamily();
    registerQuarilR7RGBFamily();
    // Made in the build's folder: each row's own folder starts without the program's settings
    // object, as a program that has not asked for it yet.
    downloadBlock = Macro::downloadMacroBytes(SimQuarilRGB::MacroBlockBytes);
    QVERIFY(!downloadBlock.isEmpty());
}

void TestQuarilRGBAttach::cleanupTestCase()
{
    HIDDevice::unregisterFamily(DeviceFamily::QuarilRGB);
    HIDDevice::unregisterFamily(DeviceFamily::QuarilR7RGB);
}

void TestQuarilRGBAttach::madeOnAWorker_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<Setup>("setup");
    const std::pair<const char *, Setup> setups[] = {{"factory", Setup::Factory},
                                                     {"macro key", Setup::MacroKey},
                                                     {"damaged macro memory", Setup::DamagedMemory},
                                                     {"download macro", Setup::DownloadMacro}};
    const auto rows = [&](const auto &models) {
        for (const QuarilRGBModel &m : models) {
            for (const auto &[name, setup] : setups)
                QTest::addRow("%s, %s", m.modelName, name) << m.productId << m.deviceId << setup;
        }
    };
    rows(QuarilRGBModels);
    rows(QuarilR7RGBModels);
}

void TestQuarilRGBAttach::madeOnAWorker()
{
    QFETCH(quint16, productId);
    QFETCH(int, deviceId);
    QFETCH(Setup, setup);
    QVERIFY(HIDDevice::hasUnattachedConstructor(deviceId));

    QStringList twoSteps;
    {
        Plugged plugged(productId, setup, downloadBlock);
        bool madeThere = false;
        plugged.device.reset(::madeOnAWorker(deviceId, &madeThere));
        QuarilRGB *device = plugged.device.get();
        QVERIFY(device);
        QVERIFY(madeThere);
        QCOMPARE(device->deviceId(), quint32(QuarilRGBVendorId) << 16 | productId);
        QCOMPARE(device->metaObject()->className(),
                 productId == QuarilRGBModels[0].productId ? "QuarilRGB" : "QuarilR7RGB");
        // Everything it made lives where it now does.
        QCOMPARE(device->thread(), QCoreApplication::instance()->thread());
        QCOMPARE(device->settings()->thread(), device->thread());
        for (QObject *child : device->findChildren<QObject *>())
            QCOMPARE(child->thread(), device->thread());
        // The first step asked nothing of the shell, read no events and started no timer.
        QCOMPARE(plugged.shell.offThread.load(), 0);
        QCOMPARE(plugged.shell.log, QStringList());
        QVERIFY(!device->isReading());
        for (QTimer *timer : device->findChildren<QTimer *>())
            QVERIFY(!timer->isActive());
        // The program's settings object is the GUI thread's, whatever the reads checked.
        QCOMPARE(ProgramFolder::settings()->thread(), device->thread());

        device->attach();
        // What the reads left to ask is asked from the event loop, not from inside attach().
        QCOMPARE(plugged.shell.log, QStringList());
        settle();
        if (setup == Setup::DamagedMemory) {
            QCOMPARE(plugged.shell.log.size(), 2);
            QVERIFY2(plugged.shell.log.last().contains(QStringLiteral("macro memory is damaged")),
                     qPrintable(plugged.shell.log.last()));
        }
        // What the reads wrote to the settings reached the file.
        const QSettings onDisk(device->settings()->fileName(), QSettings::IniFormat);
        QCOMPARE(onDisk.allKeys(), device->settings()->allKeys());
        if (setup == Setup::MacroKey)
            QCOMPARE(device->profile(0)->keyArguments(MacroKey).size(), 1);
        twoSteps = programCopy(*device, plugged);

        // Its events reach it.
        QVERIFY(device->isReading());
        plugged.sim->sendEvent(QByteArray::fromHex("04000300"));
        QTRY_COMPARE(device->currentProfileNumber(), quint8(3));
        QCOMPARE(plugged.shell.log.last(), QStringLiteral("profile Profile 4 3"));

        // Its timers run: the recording's time-out ends the recording.
        QMetaObject::invokeMethod(device, "slotVendorCmd", Q_ARG(uint, 0x04030000u));
        QCOMPARE(device->otfStep(), 1);
        QVERIFY(device->otfTimer()->isActive());
        device->otfTimer()->start(0);
        QTRY_COMPARE(device->otfStep(), 0);

        // Its window opens on it, on a page of the test's own.
        const QString page = QString::fromLatin1(device->model()->packKey);
        QVERIFY(plugged.folder.write(QStringLiteral("__dev__.ini"), QByteArray()));
        QVERIFY(plugged.folder.write(QStringLiteral("qml/tolm/") + page + QStringLiteral(".qml"),
                                     notingKeyboardPage(QByteArray())));
        SettingsWindow settingsWindow;
        std::unique_ptr<HIDDeviceUI> window(device->createUI(&settingsWindow));
        auto *pageWindow = qobject_cast<QuarilRGBUI *>(window.get());
        QVERIFY(pageWindow);
        QCOMPARE(device->deviceWindow(), window.get());
        QVERIFY(pageWindow->view()->rootObject());
        const QStringList calls = pageWindow->view()->rootObject()->property("calls").toStringList();
        QVERIFY2(calls.contains(QStringLiteral("setCurrentProfile 3")), qPrintable(calls.join(QLatin1Char(','))));
        window.reset();
        QCOMPARE(plugged.shell.offThread.load(), 0);
    }

    // The one-step constructor on the same keyboard, set up alike.
    Plugged plugged(productId, setup, downloadBlock);
    const quint32 vidPid = quint32(QuarilRGBVendorId) << 16 | productId;
    if (productId == QuarilRGBModels[0].productId)
        plugged.device = std::make_unique<QuarilRGB>(vidPid);
    else
        plugged.device = std::make_unique<QuarilR7RGB>(vidPid);
    settle();
    QCOMPARE(twoSteps, programCopy(*plugged.device, plugged));
}

QTEST_MAIN(TestQuarilRGBAttach)
#include "tst_quarilrgbattach.moc"
