#pragma once

// A keyboard of the Quaril Lite design started as the program starts it when it is plugged in:
// the reads on a thread of their own, the object handed to the GUI thread and attached there;
// and the same keyboard started by the plain constructor, to hold the two side by side.

#include "devices/quarillite/quarillitebackup.h"
#include "framework/qmlview.h"
#include "tests/devices/quarillite/quarilliterig.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

// Notes every call that comes from another thread than the GUI thread.
class ThreadCheckingShell : public QuarilLiteShell
{
public:
    void notifyProfileChange(const QString &text, int index) override
    {
        note("notifyProfileChange");
        QuarilLiteShell::notifyProfileChange(text, index);
    }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int gotoUrl) override
    {
        note("showMessage");
        return QuarilLiteShell::showMessage(type, text, b0, b1, b2, gotoUrl);
    }
    void registerGlobalShortcuts() override
    {
        note("registerGlobalShortcuts");
        QuarilLiteShell::registerGlobalShortcuts();
    }
    QString hotKeyNotice(const QString &keySequence) override
    {
        note("hotKeyNotice");
        return QuarilLiteShell::hotKeyNotice(keySequence);
    }

    QStringList offGuiThread;

private:
    void note(const char *call)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread << QLatin1String(call);
    }
};

// A program folder, the simulated bus and a keyboard that has been used: a macro the keyboard
// holds without its file, a hot key stored in another spelling, a profile colour and, after a
// firmware update, the backup of one profile (its lighting and hot key) and the statistics.
template <typename Sim, typename Device>
struct QuarilStartScene
{
    QuarilStartScene(quint16 productId, bool afterUpdate) : sim(std::make_unique<Sim>(productId))
    {
        sim->setActiveProfile(3);
        sim->setFirmwareVersion(1, 0x20);
        scope.bus().plug(sim.get());
        Device used(vidPid());
        const QString macro = MacroFiles::write(folder, used.macroPath(), QStringLiteral("m.ahk"),
                                                MacroFiles::twoByteRecords(10));
        prepared = used.profiles().at(0)->setMacroKey(MacroKey, macro) && QFile::remove(macro);
        used.settings()->setValue(QStringLiteral("Profile2/hotkey"), QStringLiteral("alt+ctrl+1"));
        used.syncSettings();
        prepared = prepared && used.writeProfileColour(1, 10, 20, 30);
        if (afterUpdate) {
            QuarilLiteProfile *p = used.profiles().at(1);
            prepared = prepared && p->setLedModeSpeed(3, 1, 2) && !p->setHotKey(QStringLiteral("Ctrl+Alt+5")).isEmpty()
                       && p->exportToFile(used.backupProfileFile(2))
                       && folder.write(QDir(folder.path()).relativeFilePath(used.backupFile()),
                                       QuarilLiteBackup::encode(QByteArray(64, char(4))))
                       // The update cleared the keyboard.
                       && p->setLedModeSpeed(1, 0, 0);
        }
        backupFile = used.backupFile();
        sim->clearLog();
        shell.calls.clear();
        shell.messages.clear();
        grabsBefore = shell.shortcuts.backend.grabHistory().size();
    }
    ~QuarilStartScene()
    {
        device.reset();
        scope.bus().unplug(sim.get());
    }

    quint32 vidPid() const { return 0x1B800000u | sim->productId(); }

    // The reads on a worker thread, which hands the object to the GUI thread; beforeAttach sees
    // it there before attach().
    void startOnWorker(int deviceId, const std::function<void(Device &)> &beforeAttach)
    {
        std::promise<HIDDevice *> handed;
        std::future<HIDDevice *> made = handed.get_future();
        const std::unique_ptr<QThread> worker(QThread::create([&handed, deviceId] {
            HIDDevice *d = HIDDevice::createUnattached(deviceId);
            if (d)
                d->moveToThread(QCoreApplication::instance()->thread());
            handed.set_value(d);
        }));
        worker->start();
        // The GUI thread goes on with its events meanwhile, as in the program.
        while (made.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            QCoreApplication::processEvents();
        HIDDevice *d = made.get();
        worker->wait();
        device.reset(qobject_cast<Device *>(d));
        if (!device) {
            delete d;
            return;
        }
        beforeAttach(*device);
        device->attach();
    }

    // What the program holds of the keyboard, the settings in memory among it; the time in the
    // names of the macro files made at start left out.
    QStringList programCopy() const
    {
        static const QRegularExpression stamp(QStringLiteral("_\\d{8}_\\d{6}\\.ahk"));
        const auto plain = [](QString text) { return text.replace(stamp, QStringLiteral("_<time>.ahk")); };
        Device &d = *device;
        QStringList copy{
            QStringLiteral("ready %1 reading %2").arg(d.isReady()).arg(d.isReadingEvents()),
            QStringLiteral("firmware ") + d.firmwareVersion(),
            QStringLiteral("profile %1").arg(d.currentProfileIndex()),
            QStringLiteral("key table %1 ").arg(d.isKeyTableLoaded()) + QLatin1String(d.keyTable().toHex()),
            QStringLiteral("colours ") + QLatin1String(d.colourTable().toHex()),
            QStringLiteral("statistics ") + QLatin1String(d.statistics().block().toHex()),
            QStringLiteral("backup left %1").arg(QFile::exists(backupFile)),
        };
        for (QuarilLiteProfile *p : d.profiles()) {
            copy << QStringLiteral("profile%1 %2 %3 %4 %5 %6 %7 %8 hot key %9")
                        .arg(p->number())
                        .arg(p->optionA())
                        .arg(p->optionB())
                        .arg(p->ledMode())
                        .arg(p->ledOption())
                        .arg(p->ledOption2())
                        .arg(QLatin1String(p->defineKeyBlock().toHex()), QLatin1String(p->secondKeyBlock().toHex()),
                             p->hotKey());
            for (int k = 0; k < d.keyCount(); ++k) {
                const QStringList arguments = p->keyArguments(uchar(k));
                if (!arguments.isEmpty())
                    copy << QStringLiteral("profile%1 key%2 %3 holds %4")
                                .arg(p->number())
                                .arg(k)
                                .arg(plain(arguments.join(QLatin1Char('|'))),
                                     QLatin1String(folder.read(arguments.first()).toHex()));
            }
        }
        QSettings *settings = d.settings();
        for (const QString &key : settings->allKeys()) {
            const QVariant value = settings->value(key);
            copy << key + QLatin1Char('=')
                        + plain(value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char('|'))
                                                                           : value.toString());
        }
        return copy;
    }

    // What the keyboard was sent and holds, and what the shell was asked.
    QStringList outside() const
    {
        QStringList seen;
        for (quint8 code : sim->commandCodes())
            seen << QStringLiteral("command %1").arg(code, 2, 16, QLatin1Char('0'));
        seen << QStringLiteral("keyboard's key table ") + QLatin1String(sim->keyTable().toHex());
        seen << QStringLiteral("keyboard's statistics ") + QLatin1String(sim->statisticsBlock().toHex());
        seen << shell.calls << shell.messages;
        for (const QKeySequence &grab : shell.shortcuts.backend.grabHistory().mid(grabsBefore))
            seen << QStringLiteral("grab ") + grab.toString(QKeySequence::PortableText);
        return seen;
    }

    static constexpr int MacroKey = 10;
    TempProgramFolder folder;
    ThreadCheckingShell shell;
    SimBusScope scope;
    std::unique_ptr<Sim> sim;
    std::unique_ptr<Device> device;
    QString backupFile;
    bool prepared = false;
    // The hot-key checks of the preparation.
    qsizetype grabsBefore = 0;
};

// The settings file as it is on disk: a copy, as the settings objects of one file share what
// they hold in memory.
inline QVariant settingOnDisk(const TempProgramFolder &folder, const QString &file, const QString &key)
{
    const QString copy = folder.filePath(QStringLiteral("on-disk.ini"));
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return QVariant();
    return QSettings(copy, QSettings::IniFormat).value(key);
}

// The keyboard started on a worker thread is the one the plain constructor starts: the same
// reads and writes, the same program copy and notices; nothing of the GUI thread's is touched
// before attach(), and after it the object lives on the GUI thread, takes events, runs its
// timers, writes its settings and opens its window.
template <typename Sim, typename Device, typename Window>
void checkStartOnWorker(quint16 productId, int deviceId, bool afterUpdate)
{
    QStringList plainCopy;
    QStringList plainOutside;
    {
        QuarilStartScene<Sim, Device> scene(productId, afterUpdate);
        QVERIFY(scene.prepared);
        scene.device = std::make_unique<Device>(scene.vidPid());
        plainCopy = scene.programCopy();
        plainOutside = scene.outside();
    }
    // The scene has what the start is to handle.
    QVERIFY(plainCopy.filter(QRegularExpression(QStringLiteral("^profile0 key10 .*P1K11_<time>\\.ahk holds [0-9a-f]+$"))).size() == 1);
    QVERIFY(plainCopy.contains(QStringLiteral("Profile2/hotkey=Ctrl+Alt+1")));
    if (afterUpdate)
        QVERIFY(plainCopy.contains(QStringLiteral("backup left 0")));

    QuarilStartScene<Sim, Device> scene(productId, afterUpdate);
    QVERIFY(scene.prepared);
    QThread *const gui = QCoreApplication::instance()->thread();
    bool seenBeforeAttach = false;
    scene.startOnWorker(deviceId, [&](Device &d) {
        // The reads told nothing and started nothing.
        QCOMPARE(scene.shell.calls, QStringList());
        QCOMPARE(scene.shell.messages, QStringList());
        QCOMPARE(scene.shell.shortcuts.backend.grabHistory().size(), scene.grabsBefore);
        QVERIFY(!d.isReady());
        QVERIFY(!d.isReadingEvents());
        QCOMPARE(d.thread(), gui);
        seenBeforeAttach = true;
    });
    QVERIFY(scene.device);
    QVERIFY(seenBeforeAttach);
    Device &d = *scene.device;
    QCOMPARE(scene.shell.offGuiThread, QStringList());
    QCOMPARE(scene.programCopy(), plainCopy);
    QCOMPARE(scene.outside(), plainOutside);

    // Everything it made lives on the GUI thread with it.
    QCOMPARE(d.settings()->thread(), gui);
    for (const QObject *child : d.template findChildren<QObject *>())
        QVERIFY2(child->thread() == gui, child->metaObject()->className());

    // A setting written without an immediate write reaches the disk from the GUI thread's loop.
    d.setProfileColour(2, 7, 8, 9);
    QTRY_COMPARE(settingOnDisk(scene.folder, d.settings()->fileName(), QStringLiteral("Lighting/colourTable")).toString(),
                 QString::fromLatin1(d.colourTable().toHex()));

    // Events reach it: the keyboard reports another profile.
    scene.shell.calls.clear();
    scene.sim->sendEvent(hexBytes("04 05 00 01"));
    QTRY_COMPARE(d.currentProfileIndex(), quint8(1));
    QCOMPARE(scene.shell.calls, QStringList{QStringLiteral("profile %1 1").arg(d.profiles().at(1)->name())});

    // Its timers run: the statistics page's update, and the recording's light.
    scene.sim->clearLog();
    d.statisticsList();
    const quint8 countersRead = quint8(QuarilLiteCommands::readKeyboardStatistics().at(1));
    QTRY_VERIFY(scene.sim->commandCodes().contains(countersRead));
    d.startOtfRecording();
    QVERIFY(d.otfTimer()->isActive());
    d.cancelOtfRecording();

    // Its window opens on it, with its edition's page.
    static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
    QVERIFY(basicPack);
    QVERIFY(scene.folder.copyBuilt({QLatin1String(d.model()->packKey) + QStringLiteral(".qrs")}));
    const std::unique_ptr<HIDDeviceUI> window(d.createUI(nullptr));
    auto *page = qobject_cast<Window *>(window.get());
    QVERIFY(page);
    QCOMPARE(page->thread(), gui);
    QVERIFY(page->view() && page->view()->rootObject());
    QCOMPARE(scene.shell.offGuiThread, QStringList());
    QUARILLITE_VERIFY_PROTOCOL(scene);
}
