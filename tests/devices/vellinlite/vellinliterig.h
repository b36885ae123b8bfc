#pragma once

#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "sim/vellinlite/simvellinlite.h"
#include "tests/devices/drask/draskrig.h"

#include <QDateTime>

// The main window as the Vellin Lite sees it: the recording shell, with the settings window
// open or closed.
class VellinShell : public RecordingShell
{
public:
    quintptr settingsWindowId() override { return windowOpen ? 1 : 0; }
    bool windowOpen = true;
};

// A program folder, the simulated bus and one simulated Vellin Lite with its device object.
struct VellinRig
{
    explicit VellinRig(const std::function<void(SimVellinLite &)> &prepare = {}) : sim(std::make_unique<SimVellinLite>())
    {
        VellinLite::setClock([] { return QDateTime(QDate(2017, 2, 2), QTime(10, 26, 50)); });
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<VellinLite>(0xB40F);
    }
    // A device test fails on any report the mouse would have refused.
    ~VellinRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        VellinLite::setClock({});
        const QStringList errors = sim->protocolErrors();
        if (!errors.isEmpty() && failOnProtocolErrors)
            QTest::qFail(qPrintable(QStringLiteral("protocol errors of the simulated mouse: ") + errors.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
    }
    // A new device object on the same mouse and program folder, as after an unplug.
    void reconstruct()
    {
        device.reset();
        device = std::make_unique<VellinLite>(0xB40F);
    }

    VellinLiteProfile *profile(int n) const { return device->profiles().at(n); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/VELLINLITE/VELLINLITE.ini")); }
    // Writes a macro file into the program folder; returns its absolute path.
    QString macroFile(const QString &name, const QStringList &lines) const
    {
        const QString relative = QStringLiteral("Macro/VELLINLITE/") + name;
        QByteArray bytes("\xff\xfe", 2);
        for (const QString &line : lines) {
            const QString l = line + QStringLiteral("\r\n");
            bytes.append(reinterpret_cast<const char *>(l.utf16()), l.size() * 2);
        }
        folder.write(relative, bytes);
        return folder.filePath(relative);
    }

    bool failOnProtocolErrors = true;
    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    std::unique_ptr<SimVellinLite> sim;
    std::unique_ptr<VellinLite> device;
};

// Sends an event from the simulated mouse and waits until the device has handled it.
inline void deliverVellinEvent(VellinRig &rig, quint8 b1, quint8 b2, quint8 b3)
{
    QSignalSpy spy(rig.device.get(), &VellinLite::vendorCmd);
    rig.sim->sendEvent(b1, b2, b3);
    QTRY_COMPARE(spy.count(), 1);
    QCoreApplication::processEvents();
}

// A key definition as a 32-bit number.
inline QByteArray keyBytes(quint32 definition)
{
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((definition >> (24 - 8 * i)) & 0xFF);
    return d;
}
