// The CM108B object's driver package check, download and installer, and its breathing light.

#include "headset/cm108ah.h"
#include "headset/cm108b.h"
#include "headset/cm108bhost.h"
#include "platform/driverstore/systemfolders.h"
#include "platform/hid/hidbus.h"
#include "platform/kaptel/kaptel.h"
#include "platform/process/watchedprocess.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int driverDownloadType = 28;
constexpr int driverDeviceId = 28;
constexpr int versionPollMs = 500;
constexpr int installerPollMs = 1000;
constexpr int messageBoxType = 6;
constexpr unsigned short headsetVendorId = 0x1B80;
constexpr unsigned short headsetProductId = 0xB4FA;
constexpr unsigned int headsetMessages[9] = {0x1400, 0x1401, 0x1402, 0x1403, 0x1404,
                                             0x1405, 0x1406, 0x1407, 0x1408};
constexpr int breathingOn = 0;
constexpr int breathingOff = 4;
constexpr int allLines = 15;

const char *const driverPackagePattern = "brellic_mavik.inf*";
const char *const installerScript = "cm108bIns.bat";
const char *const resultFile = "log.txt";

enum InstallerResult { Failed = 0, Succeeded = 1, UnsupportedSystem = 2 };

} // namespace

QString CM108B::driverKitFolder(const QString &programFolder)
{
    return programFolder + QStringLiteral("/DriverKit");
}

bool CM108B::isDriverPackagePresent()
{
    SystemFolders *folders = SystemFolders::instance();
    // Where the kernel drives the headset's audio interface, no kit is needed.
    if (folders->isUsbAudioDriven(headsetVendorId, headsetProductId))
        return true;
    QString storeFolder = settingsWindow ? settingsWindow->driverStoreFolder() : QString();
    if (storeFolder.isEmpty()) {
        const std::optional<QString> system = folders->systemDirectory();
        if (!system) {
            qCDebug(lcHeadset) << "GetSystemDirectory Failed";
            return false;
        }
        storeFolder = *system + QStringLiteral("/DriverStore/FileRepository/");
    }
    const QDir store(storeFolder);
    if (!store.exists())
        return false;
    return !store.entryList({QString::fromLatin1(driverPackagePattern)},
                            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

void CM108B::slot_Online_Load_Update()
{
    if (!settingsWindow)
        return;
    if (driverVersionKnown) {
        settingsWindow->downloadFirmware(driverDownloadType);
        return;
    }
    if (!settingsWindow->takeFirmwareVersion(driverDownloadType).isEmpty()) {
        driverVersionKnown = true;
    } else if (const QString why = settingsWindow->firmwareCheckEnd(driverDownloadType); !why.isEmpty()) {
        // Asked for by the user: the answer that no kit will come is theirs too.
        settingsWindow->showMsg(messageBoxType, tr("The driver kit cannot be downloaded. %1").arg(why), QString(),
                                QString(), QString());
        return;
    }
    QTimer::singleShot(versionPollMs, this, &CM108B::slot_Online_Load_Update);
}

void CM108B::installDriver(QString fileName)
{
    if (!settingsWindow || fileName.size() < 4)
        return;
    const QString baseName = fileName.chopped(4);
    // The kit's folder must stay inside the program folder.
    if (baseName.isEmpty() || baseName.contains(QLatin1Char('/')) || baseName.contains(QLatin1Char('\\')) ||
        baseName == QLatin1String(".") || baseName == QLatin1String(".."))
        return;
    const QString folder = driverKitFolder(settingsWindow->kelmPath()) + QLatin1Char('/') + baseName + QLatin1Char('/');
    const QString script = folder + QLatin1String(installerScript);
    if (!QFile::exists(script)) {
        qCDebug(lcHeadset) << "the driver kit holds no installer:" << script;
        settingsWindow->showMsg(messageBoxType,
                                tr("The driver kit holds no installer (%1 is missing). The kit is in %2.")
                                    .arg(QLatin1String(installerScript), QDir::toNativeSeparators(folder)),
                                QString(), QString(), QString());
        return;
    }
    installer = WatchedStarter::instance()->start(script, QDir::toNativeSeparators(folder));
    if (!installer) {
        qCDebug(lcHeadset) << "the driver installer did not start:" << script;
        settingsWindow->showMsg(messageBoxType,
                                tr("The driver installer could not be started on this system. The kit is in %1.")
                                    .arg(QDir::toNativeSeparators(folder)),
                                QString(), QString(), QString());
        return;
    }
    QTimer::singleShot(installerPollMs, this, &CM108B::slot_Wait_Kill);
}

void CM108B::slot_Wait_Kill()
{
    // What follows may ask the user: not in the middle of a change on a device.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { slot_Wait_Kill(); }))
        return;
    if (!installer)
        return;
    if (!installer->hasEnded()) {
        QTimer::singleShot(installerPollMs, this, &CM108B::slot_Wait_Kill);
        return;
    }
    installer.reset();
    if (!settingsWindow)
        return;
    settingsWindow->closeDevice(driverDeviceId);
    qCDebug(lcHeadset) << "Process colsed.";
    handleInstallerResult();
}

void CM108B::handleInstallerResult()
{
    QFile file(settingsWindow->kelmPath() + QLatin1Char('/') + QLatin1String(resultFile));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    bool isNumber = false;
    int code = in.readLine().trimmed().toInt(&isNumber, 10);
    if (!isNumber)
        code = Failed;
    file.close();
    file.remove();
    switch (code) {
    case Failed:
        settingsWindow->showMsg(messageBoxType, tr("Driver installation failed."), QString(), QString(), QString());
        break;
    case Succeeded:
        if (settingsWindow->showMsg(messageBoxType, tr("Driver installation succeeded, reboot PC now?"), tr("Yes"),
                                    tr("No"), QString()) == 0)
            settingsWindow->restartComputer();
        break;
    case UnsupportedSystem:
        settingsWindow->showMsg(messageBoxType, tr("The setup program does not support this OS version."), QString(),
                                QString(), QString());
        break;
    default:
        break;
    }
}

namespace {

// The light outlives the program on the headset, but the headset cannot be asked for it; the
// program folder keeps what it was given. Empty without a program folder.
QString breathingFile(Cm108bHost *host)
{
    const QString folder = host ? host->kelmPath() : QString();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Settings/headset.ini");
}
const QString breathingKey = QStringLiteral("CM108B/breathingLight");

} // namespace

void CM108B::setBreathingState(bool on)
{
    MessageEndpoint *window = settingsWindow ? settingsWindow->messageWindow() : nullptr;
    bool taken = false;
    if (StartDeviceDetection(window, headsetMessages, headsetVendorId, headsetProductId) != 0)
        taken = SetGPIOState(on ? breathingOn : breathingOff, allLines) != 0;
    CloseDevice();
    if (const QString file = breathingFile(settingsWindow); taken && !file.isEmpty())
        QSettings(file, QSettings::IniFormat).setValue(breathingKey, on);
}

bool CM108B::breathingState() const
{
    const QString file = breathingFile(settingsWindow);
    return !file.isEmpty() && QSettings(file, QSettings::IniFormat).value(breathingKey, false).toBool();
}
