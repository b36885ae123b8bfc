#pragma once

#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "libs/korvoq7/ketrel.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/simbus.h"
#include "tests/devices/drask/draskrig.h"
#include "tests/kit/testkit.h"

#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include <functional>
#include <memory>

// A program folder, the simulated bus with one simulated Korvo Q7 RGB and its device object,
// and recorders for what the device asks of the main window, the notices and the sounds.
struct KorvoQ7Rig
{
    explicit KorvoQ7Rig(const std::function<void(SimKorvoQ7 &)> &prepare = {}, bool plugged = true)
        : sim(std::make_unique<SimKorvoQ7>())
    {
        if (prepare)
            prepare(*sim);
        if (plugged)
            scope.bus().plug(sim.get());
        device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
    }
    // A test fails on any report the mouse would have refused.
    ~KorvoQ7Rig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        Ketrel::setDataFolder(QString());
        const QStringList errors = sim->protocolErrors();
        if (!errors.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("protocol errors of the simulated mouse: ")
                                    + errors.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
    }

    KorvoRGBQ7Profile *profile(int n) const { return device->profiles().at(n); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/Korvo Q7 RGB/Korvo Q7 RGB.ini")); }
    // Settings (Data1) and key (Data2) blocks the mouse accepted so far.
    int data1Sets() const { return sim->setCount(4); }
    int data2Sets() const { return sim->setCount(8); }
    // Record of profile p in the mouse's settings block, without the report id.
    QByteArray settingsRecord(int p) const { return sim->block(4).mid(2 + 50 * p, 50); }

    // Sends input report 7 and waits until the device handled what the library made of it.
    void sendReport(const QByteArray &sevenBytes, int events = 1)
    {
        // Counted after the device's own queued handling of each event.
        QueuedSignalCount seen(device.get(), &KorvoRGBQ7::vendorCmd);
        sim->sendEvent(sevenBytes);
        QTRY_COMPARE(seen.count(), events);
    }

    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    RecordingShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    std::unique_ptr<SimKorvoQ7> sim;
    std::unique_ptr<KorvoRGBQ7> device;
};

// A text file as the program writes it: UTF-16LE with a byte-order mark.
inline QByteArray utf16(const QString &text)
{
    auto enc = QStringEncoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
}
