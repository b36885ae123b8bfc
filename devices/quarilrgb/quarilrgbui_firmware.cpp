// Version checks and the firmware-update prompt of the Quaril RGB window. The first firmware
// versions of the keyboard must be replaced: the window then insists on the update, starts the
// updater that ships beside the program, or has the settings window download it.

#include "devices/quarilrgb/quarilrgbui.h"

#include "devices/quarilrgb/quarilrgb.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "platform/hid/hidbus.h"

#include <QFile>
#include <QTimer>

namespace {

constexpr int AskAgainMs = 1000;
constexpr int HandOverMs = 1000;
constexpr int FirstPollMs = 50;
constexpr int PollMs = 500;

bool needsForcedUpdate(const QString &version)
{
    return version == QLatin1String("1.00") || version == QLatin1String("2.00");
}

} // namespace

void QuarilRGBUI::updateFW()
{
    DeviceShell *shell = DeviceShell::instance();
    const int answer = shell->showMessage(
        6, text(QT_TR_NOOP("Do not start updating firmware while any other devices are updating... devices may become disabled.")),
        text(QT_TR_NOOP("Ok")), text(QT_TR_NOOP("Cancel")), QString(), 0);
    if (answer == 0)
        shell->downloadFirmware(deviceType());
}

void QuarilRGBUI::slotIsNeedReset()
{
    // Its question waits for the user: not in the middle of a change.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { slotIsNeedReset(); }))
        return;
    QuarilRGB *d = quaril();
    if (!d || !needsForcedUpdate(d->firmwareVersion()))
        return;
    firmwareUpdateRunning = true;
    if (isEnabled())
        setEnabled(false);
    const int answer = DeviceShell::instance()->showMessage(
        6, text(QT_TR_NOOP("%1 is detected, we do firmware upgrade, press OK to continue.")).arg(QLatin1String(edition.forcedUpdateWord)), QString(), QString(),
        QString(), 0);
    if (answer != 0) {
        QTimer::singleShot(AskAgainMs, this, &QuarilRGBUI::slotIsNeedReset);
        return;
    }
    // The updater is looked for where it is started from: the program folder, whatever the
    // current folder is.
    const QString folder = ProgramFolder::path() + QStringLiteral("/FWUpdater/") + modelName();
    const QString updater =
        folder + QLatin1Char('/') + QLatin1String(d->model() ? d->model()->updaterProgram : "PLK8306FWV2.02.exe");
    if (QFile::exists(updater)) {
        // One that does not start keeps the keyboard here; the user was told why.
        if (d->startUnpackedUpdater())
            QTimer::singleShot(HandOverMs, this, &QuarilRGBUI::slot_Wait_Kill);
    } else {
        QTimer::singleShot(FirstPollMs, this, &QuarilRGBUI::slot_Online_Load_Update);
    }
}

void QuarilRGBUI::slot_Online_Load_Update()
{
    const QuarilRGB *d = quaril();
    VersionCheck::startForcedDownload(this, d && d->model() ? QString::fromLatin1(d->model()->messageWord) : modelName(),
                                      PollMs);
}

void QuarilRGBUI::slot_Wait_Kill()
{
    closeDevice();
}

void QuarilRGBUI::autoCheckFWVersion()
{
    // The forced update takes the online version itself; it must not be taken from it here.
    if (firmwareUpdateRunning || needsForcedUpdate(getFWVersion()))
        return;
    const QuarilRGBModel *model = edition.modelOf(vidPid);
    const QString name = model ? QString::fromLatin1(model->messageWord) : QString();
    VersionCheck::startFirmwareCheck(this, name, [this] { updateFW(); });
}
