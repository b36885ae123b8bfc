// Version checks, interface-pack updates, firmware, driver and program updates of the
// settings window.
#include "app/kelm.h"

#include "platform/hid/hidbus.h"

#include "app/archive.h"
#include "app/detachedstart.h"
#include "app/downloader.h"
#include "headset/cm108b.h"
#include "app/msgbox.h"
#include "app/updatescripts.h"
#include "app/widget.h"
#include "framework/atomicfile.h"
#include "framework/hiddevice.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "platform/memory/freedmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUuid>

Q_LOGGING_CATEGORY(lcUpdates, "kelm.updates")

namespace {

constexpr int autoCheckRetryMs = 500;
constexpr int deviceRecheckDelayMs = 500;

// Settings of the download host. The built-in index script replaces both base addresses.
const char *const keyUpdateBase = "Download/urlWin";
const char *const keyFirmwareBase = "Download/urlFW";
const char *const keyUpdaterArchive = "Download/updaterArchive";
const char *const keyUser = "Download/user";
const char *const keyPassword = "Download/password";
const char *const keyUpdaterKey = "Download/updaterKey";
// No download host is built in: without the index pack's addresses or these settings
// nothing is fetched.
const char *const defaultUpdateBase = "";
const char *const defaultFirmwareBase = "";
const char *const defaultUpdaterArchive = "";
const char *const defaultUser = "BrellicUser";
// The text "update.exe" expects as its second argument.
const char *const defaultUpdaterKey =
    "b6f0f5c6aa8deb1ddfac40ce10d02f5d12eed0e4626e90cb6e616945f22bf78a09602d1a4e186a851646c5aa820028de6";

const char *const updaterFolder = "FWUpdater/VellinU6";
const char *const updaterArchiveName = "VellinU6FWUpdater.zip";

// The last download that could not be written, for the sentence that tells it.
QString unsavedDownload;

// Writes a download whole or not at all; false when it cannot.
bool writeWhole(const QString &path, const QByteArray &body)
{
    unsavedDownload.clear();
    if (path.isEmpty())
        return false;
    QString error;
    if (!writeFileAtomically(path, body, &error)) {
        qCWarning(lcUpdates) << "cannot write" << path << error;
        unsavedDownload = path;
        return false;
    }
    return true;
}

// The road's sentence, and the system's reason when a file was not written.
QString withReason(const QString &sentence)
{
    return unsavedDownload.isEmpty() ? sentence : sentence + QLatin1Char(' ') + FileWrite::notWritten(unsavedDownload);
}

bool hasSuffix(const QString &name, const char *suffix)
{
    return QFileInfo(name).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- the download host

Downloader *KELM::downloader()
{
    if (!network) {
        network = new Downloader(this);
        QSettings *settings = mainWindow->settings;
        network->setFtpAccount(settings->value(QLatin1String(keyUser), QLatin1String(defaultUser)).toString(),
                               settings->value(QLatin1String(keyPassword)).toString());
        connect(network, &Downloader::finished, this, &KELM::namFinished);
    }
    return network;
}

Download *KELM::get(const QString &address)
{
    return downloader()->get(QUrl(address));
}

QString KELM::updateBaseAddress()
{
    const QString local = UpdateScripts::localIndex().urlWin;
    if (!local.isEmpty())
        return local;
    return mainWindow->settings->value(QLatin1String(keyUpdateBase), QLatin1String(defaultUpdateBase)).toString();
}

QString KELM::firmwareBaseAddress()
{
    const QString local = UpdateScripts::localIndex().urlFW;
    if (!local.isEmpty())
        return local;
    return mainWindow->settings->value(QLatin1String(keyFirmwareBase), QLatin1String(defaultFirmwareBase)).toString();
}

void KELM::cbDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // An unknown total (-1) gives no percentage either.
    if (bytesTotal <= 0)
        return;
    progress->showProgress(int(bytesReceived * 100 / bytesTotal));
}

void KELM::namFinished(Download *reply)
{
    if (reply->failed()) {
        downloadFailed(reply);
        return;
    }
    if (reply == firmwareListReply)
        readFirmwareList(reply);
    else if (reply == versionReply)
        readVersion(reply);
    else if (reply == updateCheckReply)
        runUpdateCheck(reply);
    else if (updateReplies.contains(reply))
        finishUpdateFile(reply);
    else if (firmwareReplies.contains(reply))
        finishFirmware(reply);
    else if (driverDownloads.contains(reply))
        finishDriver(reply);
    else if (reply == packListReply)
        readPackList(reply);
    else if (packReplies.contains(reply))
        finishPack(reply);
    else
        reply->deleteLater();
}

namespace {

QString downloadFailureText(Download::Failure failure, int status)
{
    switch (failure) {
    case Download::Failure::Address:
        return KELM::tr("The download failed. No download host is set for it, or its address cannot be fetched.");
    case Download::Failure::Refused:
        return status ? KELM::tr("The download failed. The download host refused it (it answered %1).").arg(status)
                      : KELM::tr("The download failed. The download host refused the connection.");
    case Download::Failure::Incomplete:
        return KELM::tr("The download failed. The file did not arrive whole; please try again.");
    case Download::Failure::Aborted:
        return KELM::tr("The download was cancelled.");
    case Download::Failure::Network:
    case Download::Failure::None:
        break;
    }
    return KELM::tr("The download failed. Please check the network connection and try again.");
}

// What made a download fail, worded in the language of the moment it is shown.
std::function<QString()> downloadFailure(const Download *reply)
{
    return [failure = reply->failure(), status = reply->status()] { return downloadFailureText(failure, status); };
}

QString wordsOf(const std::function<QString()> &failure)
{
    return failure ? failure() : QString();
}

} // namespace

QString KELM::failureText(const Download *reply)
{
    return downloadFailureText(reply->failure(), reply->status());
}

void KELM::downloadFailed(Download *reply)
{
    // A background list that failed is not asked for again until a check is asked for anew:
    // the automatic checks end on it instead of polling.
    std::function<QString()> *listFailure = reply == versionReply        ? &versionFailure
                           : reply == firmwareListReply ? &firmwareListFailure
                           : reply == packListReply     ? &packListFailure
                                                        : nullptr;
    if (listFailure) {
        *listFailure = downloadFailure(reply);
        if (reply == versionReply)
            versionReply = nullptr;
        else if (reply == firmwareListReply)
            firmwareListReply = nullptr;
        else
            packListReply = nullptr;
        reply->deleteLater();
        return;
    }

    const QString failedText = failureText(reply);
    if (reply == updateCheckReply) {
        updateCheckReply = nullptr;
        // The same list as the newest version's: its field says why it is not known.
        if (!versionReply && onlineVersion.isEmpty())
            versionFailure = downloadFailure(reply);
        reply->deleteLater();
        tellProgramCheckEnd(QString(), failedText);
        messageBox->showMsg(6, failedText, QString(), QString(), QString(), 0);
        return;
    }
    if (updateReplies.contains(reply)) {
        cancelProgramUpdate(failedText);
        return;
    }
    bool known = true;
    if (firmwareReplies.contains(reply)) {
        const int did = firmwareRequests.key(reply, -1);
        firmwareReplies.remove(reply);
        firmwareRequests.remove(did);
        if (did == 25)
            qmlView->call(QStringLiteral("vellinu6"), "cancelUpdateFW");
    } else if (packReplies.contains(reply)) {
        packRequests.remove(packRequests.key(reply, -1));
        packReplies.remove(reply);
    } else if (driverDownloads.contains(reply)) {
        driverDownloads.remove(reply);
    } else {
        known = false;
    }
    reply->deleteLater();
    if (!known)
        return;
    progress->showProgress(101);
    messageBox->showMsg(6, failedText, QString(), QString(), QString(), 0);
}

// ---- the program version

QString KELM::takeOnlineVersion()
{
    if (!onlineVersion.isEmpty()) {
        const QString version = onlineVersion;
        onlineVersion.clear();
        return version;
    }
    if (!versionReply && !versionFailure)
        versionReply = get(updateBaseAddress() + QStringLiteral("index.qs"));
    return QString();
}

QString KELM::onlineVersionEnd() const
{
    return onlineVersion.isEmpty() && !versionReply ? wordsOf(versionFailure) : QString();
}

void KELM::readVersion(Download *reply)
{
    onlineVersion = UpdateScripts::readIndex(QString::fromUtf8(reply->readAll())).version;
    // A script without a version would be fetched again by every take.
    if (onlineVersion.isEmpty())
        versionFailure = [] { return tr("The version list gives no version."); };
    reply->deleteLater();
    versionReply = nullptr;
}

void KELM::autoCheckKelmVersion()
{
    versionFailure = nullptr;
    VersionCheck::Steps steps;
    steps.take = [this] {
        const QString version = takeOnlineVersion();
        const QString why = version.isEmpty() ? onlineVersionEnd() : QString();
        return VersionCheck::Answer{version.isEmpty() ? (why.isEmpty() ? VersionCheck::Answer::Pending
                                                                       : VersionCheck::Answer::Ended)
                                                      : VersionCheck::Answer::Found,
                                    version, why};
    };
    // Any difference counts as new.
    steps.isNewer = [this](const QString &version) { return version != mainWindow->indexScriptVersion(); };
    steps.boxShown = [this] { return isBoxShown(); };
    steps.offer = [this](const QString &) {
        // The box runs its own loop; the window may be gone when it returns.
        const QPointer<KELM> self(this);
        Widget *main = mainWindow;
        messageBox->showMsg(6, tr("A new version of KELM is available. Please go to Update/Support tab to update Kelm."),
                            QString(), QString(), QString(), 0);
        if (self)
            QTimer::singleShot(deviceRecheckDelayMs, main, &Widget::checkDevices);
    };
    // The last job of the start: what the start freed goes back to the system once it is over.
    steps.ended = [](const QString &) { QTimer::singleShot(0, [] { returnFreedMemory(); }); };
    VersionCheck::on(this, QStringLiteral("programCheck"))->start(std::move(steps), autoCheckRetryMs);
}

// ---- the program update

bool KELM::saveThenCheckForUpdate()
{
    return mainWindow->saveThenCheckForUpdate();
}

void KELM::tellProgramCheckEnd(const QString &version, const QString &why)
{
    const QList<QPointer<HIDDeviceUI>> windows = deviceWindows.values();
    for (const QPointer<HIDDeviceUI> &window : windows) {
        if (window && window->metaObject()->indexOfMethod("programCheckEnded(QString,QString)") >= 0)
            QMetaObject::invokeMethod(window, "programCheckEnded", Q_ARG(QString, version), Q_ARG(QString, why));
    }
}

void KELM::checkOnlineVersion()
{
    // A check still in flight is replaced; its answer is dropped when it comes.
    updateCheckReply = get(updateBaseAddress() + QStringLiteral("index.qs"));
}

void KELM::runUpdateCheck(Download *reply)
{
    const UpdateScripts::IndexScript online = UpdateScripts::readIndex(QString::fromUtf8(reply->readAll()));
    reply->deleteLater();
    updateCheckReply = nullptr;
    const UpdateScripts::IndexScript local = UpdateScripts::localIndex();
    tellProgramCheckEnd(online.version, online.version.isEmpty() ? tr("The version list gives no version.") : QString());
    const QString upToDate = tr("No newer version of KELM is available.");
    if (online.version == local.version) {
        messageBox->showMsg(6, upToDate, QString(), QString(), QString(), 0);
        return;
    }

    const QString appDir = mainWindow->appDir;
    QStringList downloads;
    for (const UpdateScripts::WinEntry &entry : online.win) {
        if (entry.name == QLatin1String("abandon")) {
            for (const QString &name : entry.names) {
                const QString path = Archive::confinedPath(appDir, name);
                if (path.isEmpty())
                    qCWarning(lcUpdates) << "not deleting" << name << "outside the program folder";
                else if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
                    QFile::remove(path);
            }
        } else if (entry.name == QLatin1String("must")) {
            for (const QString &name : entry.names) {
                const QString path = Archive::confinedPath(appDir, name);
                if (path.isEmpty())
                    qCWarning(lcUpdates) << "not fetching" << name << "outside the program folder";
                else if (!QFile::exists(path))
                    downloads.append(name);
            }
        } else {
            if (entry.name == QLatin1String("korvo") && !QFile::exists(appDir + QStringLiteral("/PLM5532.dll")))
                continue;
            if (entry.name == QLatin1String("quaril") && !QFile::exists(appDir + QStringLiteral("/PLK9416.dll")))
                continue;
            const QString path = Archive::confinedPath(appDir, entry.file);
            if (path.isEmpty()) {
                qCWarning(lcUpdates) << "not fetching" << entry.file << "outside the program folder";
                continue;
            }
            if (hasSuffix(entry.file, "qrs") && !QFile::exists(path))
                continue;
            const UpdateScripts::WinEntry *mine = local.entry(entry.name);
            if (!mine || mine->version != entry.version)
                downloads.append(entry.file);
        }
    }

    do {
        updateFolder = QUuid::createUuid().toString();
    } while (QFileInfo::exists(appDir + QLatin1Char('/') + updateFolder));
    QDir(appDir).mkdir(updateFolder);
    if (downloads.isEmpty()) {
        messageBox->showMsg(6, upToDate, QString(), QString(), QString(), 0);
        return;
    }

    downloads.append(QStringLiteral("update.exe"));
    const QString base = updateBaseAddress();
    for (const QString &name : std::as_const(downloads)) {
        Download *file = get(base + name);
        updateReplies.insert(file, name);
        connect(file, &Download::downloadProgress, this, &KELM::cbDownloadProgress);
    }
}

void KELM::finishUpdateFile(Download *reply)
{
    const QString name = updateReplies.value(reply);
    const QString folder = mainWindow->appDir + QLatin1Char('/') + updateFolder;
    const QString path = Archive::confinedPath(folder, name);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()) || !writeWhole(path, reply->readAll())) {
        cancelProgramUpdate(withReason(tr("The update could not be saved.")));
        return;
    }
    if (hasSuffix(name, "zip")) {
        const bool extracted = Archive::extractAll(path, folder);
        QFile::remove(path);
        if (!extracted) {
            cancelProgramUpdate(tr("The update could not be unpacked."));
            return;
        }
    }
    progress->showProgress(101);
    reply->deleteLater();
    updateReplies.remove(reply);
    if (!updateReplies.isEmpty())
        return;

    const QString appDir = mainWindow->appDir;
    const QString updater = appDir + QStringLiteral("/update.exe");
    QFile::remove(updater);
    // Kelm refuses to quit while a box is up, and the updater needs Kelm gone.
    progress->hide();
    const QString notStarted = tr("The updater could not be started. Please try the update again.");
    if (!QFile::rename(folder + QStringLiteral("/update.exe"), updater)) {
        qCWarning(lcUpdates) << "cannot move the updater into the program folder";
        messageBox->showMsg(6, notStarted, QString(), QString(), QString(), 0);
        return;
    }
    const QString key = mainWindow->settings->value(QLatin1String(keyUpdaterKey), QLatin1String(defaultUpdaterKey)).toString();
    if (!DetachedStart::start(updater, {updateFolder, key}, appDir)) {
        qCWarning(lcUpdates) << "cannot start" << updater;
        messageBox->showMsg(6, notStarted, QString(), QString(), QString(), 0);
        return;
    }
    mainWindow->funcQuit();
}

void KELM::cancelProgramUpdate(const QString &why)
{
    // The remaining files are useless without the one that went wrong.
    const QList<Download *> pending = updateReplies.keys();
    updateReplies.clear();
    for (Download *reply : pending) {
        reply->abort();
        reply->deleteLater();
    }
    if (Archive::isConfinedName(updateFolder) && !updateFolder.contains(QLatin1Char('/')))
        mainWindow->removeDirectory(mainWindow->appDir + QLatin1Char('/') + updateFolder);
    progress->showProgress(101);
    messageBox->showMsg(6, why, QString(), QString(), QString(), 0);
}

// ---- firmware

namespace {

// Why a list names nothing for a device: fetched, not asked again since, and the device's
// entry neither there nor handed out.
QString missingEntry(bool fresh, bool hasEntry, bool taken)
{
    return fresh && !hasEntry && !taken ? KELM::tr("The version list names nothing for this device.") : QString();
}

} // namespace

QString KELM::takeFirmwareVersion(int deviceType)
{
    if (deviceType >= 0 && deviceType < firmwareVersions.size() && !firmwareVersions.at(deviceType).isEmpty()) {
        const QString version = firmwareVersions.at(deviceType);
        firmwareVersions[deviceType].clear();
        firmwareTaken.insert(deviceType);
        return version;
    }
    if (!firmwareListReply && firmwareCheckEnd(deviceType).isEmpty())
        firmwareListReply = get(firmwareBaseAddress() + QStringLiteral("fw.qs"));
    return QString();
}

QString KELM::firmwareCheckEnd(int deviceType) const
{
    const bool hasEntry =
        deviceType >= 0 && deviceType < firmwareVersions.size() && !firmwareVersions.at(deviceType).isEmpty();
    if (hasEntry || firmwareListReply)
        return QString();
    if (firmwareListFailure)
        return firmwareListFailure();
    return missingEntry(firmwareListFresh, hasEntry, firmwareTaken.contains(deviceType));
}

void KELM::askOnlineAgain()
{
    versionFailure = nullptr;
    firmwareListFailure = nullptr;
    packListFailure = nullptr;
    firmwareListFresh = false;
    packListFresh = false;
}

void KELM::readFirmwareList(Download *reply)
{
    const UpdateScripts::FirmwareList list = UpdateScripts::readFirmwareList(QString::fromUtf8(reply->readAll()));
    firmwareVersions = list.versions;
    firmwareFiles = list.files;
    firmwareTaken.clear();
    firmwareListFresh = true;
    reply->deleteLater();
    firmwareListReply = nullptr;
}

void KELM::downloadFirmware(int deviceType)
{
    qCDebug(lcUpdates).noquote() << "Online_FW_Total: " + QString::number(firmwareFiles.size());
    Download *reply = nullptr;
    if (deviceType == 25) {
        const QString address = mainWindow->settings
                                    ->value(QLatin1String(keyUpdaterArchive), QLatin1String(defaultUpdaterArchive))
                                    .toString();
        reply = get(address);
        firmwareReplies.insert(reply, QLatin1String(updaterArchiveName));
    } else {
        if (firmwareRequests.contains(deviceType))
            return;
        const QString name =
            deviceType >= 0 && deviceType < firmwareFiles.size() ? firmwareFiles.at(deviceType) : QString();
        // The user asked for it: an update that cannot begin says why.
        if (name.isEmpty()) {
            const bool fetching = firmwareListReply && !firmwareListReply->failed();
            messageBox->showMsg(
                6,
                fetching ? tr("The list of firmware versions is still being downloaded. Please try again in a moment.")
                         : tr("No firmware for this device could be found: the list of firmware versions was not "
                              "downloaded or names none for it. Please check the network connection and try again."),
                QString(), QString(), QString(), 0);
            return;
        }
        if (!Archive::isConfinedName(name)) {
            qCWarning(lcUpdates) << "refusing firmware file name" << name;
            messageBox->showMsg(6, tr("The firmware file name %1 of the list of firmware versions was refused.").arg(name),
                                QString(), QString(), QString(), 0);
            return;
        }
        reply = get(firmwareBaseAddress() + name);
        firmwareReplies.insert(reply, name);
    }
    firmwareRequests.insert(deviceType, reply);
    connect(reply, &Download::downloadProgress, this, &KELM::cbDownloadProgress);
}

void KELM::updateFW_PLM6641()
{
    const int answer = messageBox->showMsg(6, tr("Please DON'T remove the device when firmware is updating."), tr("Ok"),
                                           tr("Cancel"), QString(), 0);
    if (answer == 0)
        downloadFirmware(25);
    else
        qmlView->call(QStringLiteral("vellinu6"), "cancelUpdateFW");
}

QString KELM::saveFirmwareReply(Download *reply)
{
    const QString path = Archive::confinedPath(mainWindow->appDir, firmwareReplies.value(reply));
    return writeWhole(path, reply->readAll()) ? path : QString();
}

void KELM::finishFirmware(Download *reply)
{
    const QString path = saveFirmwareReply(reply);
    progress->showProgress(101);
    int did = 0;
    for (auto it = firmwareRequests.cbegin(); it != firmwareRequests.cend(); ++it) {
        if (it.value() == reply) {
            did = it.key();
            break;
        }
    }
    // A second request for id 25 replaces the first in the map: the first still belongs to 25.
    if (firmwareRequests.value(did) == reply)
        firmwareRequests.remove(did);
    else if (firmwareReplies.value(reply) == QLatin1String(updaterArchiveName))
        did = 25;
    firmwareReplies.remove(reply);
    reply->deleteLater();
    if (path.isEmpty()) {
        // A device must never be flashed from a file that is not there.
        messageBox->showMsg(6, withReason(tr("The firmware file could not be saved.")), QString(), QString(), QString(), 0);
        return;
    }
    mainWindow->onFileDownloaded(did, path);
}

void KELM::exeUpdater_PLM6641(QString fwFileName)
{
    const QString name = QFileInfo(fwFileName).fileName();
    if (!Widget::isPlainFileName(name) || name.size() < 3)
        return;
    const QString appDir = mainWindow->appDir;
    const QString folder = appDir + QLatin1Char('/') + QLatin1String(updaterFolder);
    QDir().mkpath(folder);
    const QString archive = folder + QLatin1Char('/') + name;
    QFile::remove(archive);
    QFile::rename(appDir + QLatin1Char('/') + name, archive);
    if (!Archive::extractAll(archive, folder))
        qCWarning(lcUpdates) << "the updater archive was not unpacked";
    QFile::remove(archive);
    const QString updater = folder + QLatin1Char('/') + name.chopped(3) + QStringLiteral("exe");
    if (!QFile::exists(updater)) {
        qCWarning(lcUpdates) << "no updater in" << name;
        return;
    }
    DetachedStart::start(updater, {}, folder);
}

void KELM::exeUpdater_PLX7264(QString fwFileName)
{
    if (!Widget::isPlainFileName(fwFileName))
        return;
    const QString archive = mainWindow->appDir + QLatin1Char('/') + fwFileName;
    // A folder of its own, emptied first: a kit never lands on the program's files, and an
    // earlier kit's files do not mix with this one's.
    const QString kits = CM108B::driverKitFolder(mainWindow->appDir);
    mainWindow->removeDirectory(kits);
    const bool unpacked = QDir().mkpath(kits) && Archive::extractAll(archive, kits);
    QFile::remove(archive);
    if (!unpacked) {
        qCWarning(lcUpdates) << "the driver kit was not unpacked";
        messageBox->showMsg(6, tr("The driver kit could not be unpacked into %1.").arg(QDir::toNativeSeparators(kits)),
                            QString(), QString(), QString(), 0);
        return;
    }
    CM108B::instance()->installDriver(fwFileName);
}

// ---- device libraries and drivers

namespace {

QString libraryDownloadName(const QList<DeviceTableEntry> &table, int did)
{
    if (did < 0 || did >= table.size())
        return QString();
    QString name = table.at(did).lib;
    // The libraries of the hosted devices come as archives.
    if (did <= 2 && name.size() >= 3)
        name = name.chopped(3) + QStringLiteral("zip");
    return Widget::isPlainFileName(name) ? name : QString();
}

} // namespace

void KELM::downloadDeviceLibrary(int did)
{
    const QString name = libraryDownloadName(mainWindow->deviceTable, did);
    if (name.isEmpty())
        return;
    Download *reply = get(updateBaseAddress() + name);
    driverDownloads.insert(reply, did);
    connect(reply, &Download::downloadProgress, this, &KELM::cbDownloadProgress);
}

void KELM::finishDriver(Download *reply)
{
    const int did = driverDownloads.value(reply);
    const QString name = libraryDownloadName(mainWindow->deviceTable, did);
    const QString appDir = mainWindow->appDir;
    const QString path = name.isEmpty() ? QString() : appDir + QLatin1Char('/') + name;
    const bool saved = writeWhole(path, reply->readAll());
    if (saved && hasSuffix(name, "zip")) {
        Archive::extractAll(path, appDir);
        QFile::remove(path);
    }
    progress->showProgress(101);
    reply->deleteLater();
    driverDownloads.remove(reply);
    if (!saved) {
        messageBox->showMsg(6, withReason(tr("The download could not be saved.")), QString(), QString(), QString(), 0);
        return;
    }
    QTimer::singleShot(deviceRecheckDelayMs, mainWindow, &Widget::checkDevices);
}

// ---- interface packs

int KELM::takeQrsUpdate(int deviceType)
{
    if (deviceType >= 0 && deviceType < packVersions.size() && packVersions.at(deviceType) != 0) {
        const int version = packVersions.at(deviceType);
        packVersions[deviceType] = 0;
        packTaken.insert(deviceType);
        return version;
    }
    if (!packListReply && packCheckEnd(deviceType).isEmpty())
        packListReply = get(updateBaseAddress() + QStringLiteral("lib.qs"));
    return 0;
}

QString KELM::packCheckEnd(int deviceType) const
{
    const bool hasEntry = deviceType >= 0 && deviceType < packVersions.size() && packVersions.at(deviceType) != 0;
    if (hasEntry || packListReply)
        return QString();
    if (packListFailure)
        return packListFailure();
    return missingEntry(packListFresh, hasEntry, packTaken.contains(deviceType));
}

void KELM::readPackList(Download *reply)
{
    const UpdateScripts::PackList list = UpdateScripts::readPackList(QString::fromUtf8(reply->readAll()));
    packVersions = list.versions;
    packFiles = list.files;
    packTaken.clear();
    packListFresh = true;
    reply->deleteLater();
    packListReply = nullptr;
}

void KELM::downloadQrs(int deviceType)
{
    if (packRequests.contains(deviceType) || deviceType < 0 || deviceType >= packFiles.size())
        return;
    const QString name = packFiles.at(deviceType);
    if (!Archive::isConfinedName(name)) {
        qCWarning(lcUpdates) << "refusing pack file name" << name;
        return;
    }
    Download *reply = get(updateBaseAddress() + name);
    packReplies.insert(reply, name);
    packRequests.insert(deviceType, reply);
    connect(reply, &Download::downloadProgress, this, &KELM::cbDownloadProgress);
}

QString KELM::saveQrsReply(Download *reply)
{
    // Written beside the pack in use and renamed over it: a pack that is still registered
    // keeps its old contents until it is released.
    const QString path = Archive::confinedPath(mainWindow->appDir, packReplies.value(reply));
    return writeWhole(path, reply->readAll()) ? path : QString();
}

void KELM::finishPack(Download *reply)
{
    // The window is built anew: not under a change it waits on.
    if (HidWrites::putOffWhileAChangeWaits(this, [this, reply] { finishPack(reply); }))
        return;
    const bool saved = !saveQrsReply(reply).isEmpty();
    progress->showProgress(101);
    const int did = packRequests.key(reply, 0);
    packRequests.remove(did);
    packReplies.remove(reply);
    reply->deleteLater();
    if (!saved)
        messageBox->showMsg(6, withReason(tr("The download could not be saved.")), QString(), QString(), QString(), 0);

    // The window is built anew so that it registers the new pack.
    if (QPointer<HIDDeviceUI> old = deviceWindows.take(did))
        delete old.data();
    mainWindow->finishReading(did);
    HIDDevice *device = HIDDevice::createDevice(did);
    if (!device)
        return;
    HIDDeviceUI *window = device->createUI(this);
    if (!window)
        return;
    deviceWindows.insert(did, window);
    window->setProperty(WindowLoopLevel, QThread::currentThread()->loopLevel());
    window->setLanguage(mainWindow->languageIndex());
    nameAsListed(window, did);
    window->show();
}
