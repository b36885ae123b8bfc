#include "devices/korvoq7/korvorgbq7.h"

#include "devices/korvoq7/korvorgbq7profile.h"
#include "devices/korvoq7/korvorgbq7ui.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/settingscheck.h"
#include "framework/timernotifier.h"
#include "libs/korvoq7/ketrel.h"
#include "platform/hid/hidbus.h"
#include "platform/sound/audioplayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

Q_LOGGING_CATEGORY(lcKorvoRGBQ7, "kelm.korvoq7")

// Runs on the library's event thread: it reads nothing of the device and only emits.
void korvoQ7VendorEventCallback(QList<unsigned char> event, void *context)
{
    uchar b[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < event.size(); ++i)
        b[i] = event.at(i);
    if (event.size() != 4 || b[0] > 5 || !context)
        return;
    auto *device = static_cast<KorvoRGBQ7 *>(context);
    emit device->vendorCmd(uint(b[0]) << 24 | uint(b[1]) << 16 | uint(b[2]) << 8 | b[3]);
}

KorvoRGBQ7::KorvoRGBQ7(quint16 productId, QObject *parent) : KorvoRGBQ7(productId, Unattached{}, parent)
{
    attach();
}

KorvoRGBQ7::KorvoRGBQ7(quint16 productId, Unattached, QObject *parent)
    : HIDDevice(parent), pid(productId), model(korvoQ7Model(productId))
{
    // The library keeps its macro bindings and macro files in the program folder too.
    Ketrel::setDataFolder(ProgramFolder::path());
    // The library counts the profiles of the mouse's row.
    ketrel = model ? std::make_unique<Ketrel>(model->profiles) : std::make_unique<Ketrel>();

    initKeyNameMap();
    initFunctionNames();
    for (TimerNotifier *&timer : timers)
        timer = new TimerNotifier(this);

    for (const QString &folder : {settingsPath(), profilePath(), ProgramFolder::filePath(timerFolder()),
                                  ProgramFolder::filePath(soundFolder()), ProgramFolder::filePath(macroFolder())})
        QDir().mkpath(folder);
    settingsFile = std::make_unique<QSettings>(settingsPath() + QLatin1Char('/') + modelName() + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());

    if (ketrel) {
        firmware = Ketrel::fwVersion;
        ketrel->regVendorCmd(korvoQ7VendorEventCallback, this);
    }
    currentIndex = ketrel ? ketrel->getCurrentProfile() : 0;
    if (currentIndex >= profileCount()) {
        // 255: the library has not read the mouse.
        if (ketrel)
            ketrel->setCurrentProfile(0);
        currentIndex = ketrel ? ketrel->getCurrentProfile() : 0;
        if (currentIndex >= profileCount())
            currentIndex = 0;
    }

    for (int i = 0; i < profileCount(); ++i)
        profileList.append(new KorvoRGBQ7Profile(this, uchar(i)));

    connect(this, &KorvoRGBQ7::vendorCmd, this, &KorvoRGBQ7::OnVendorCmd, Qt::QueuedConnection);
}

void KorvoRGBQ7::attach()
{
    applyPointerSettings();
    DeviceShell::instance()->notifyProfileChange(currentProfile()->name(), currentIndex);
    rememberBoundMacros();
    attached = true;
    // In the order the mouse reported them, ahead of those still queued.
    for (const uint event : std::exchange(eventsBeforeAttach, {}))
        OnVendorCmd(event);
}

KorvoRGBQ7::~KorvoRGBQ7()
{
    // No callback reaches the device from here on.
    if (ketrel)
        ketrel->regVendorCmd(nullptr, nullptr);
    stopRecording();
    if (window)
        window->deviceGone();
    for (TimerNotifier *&timer : timers) {
        delete timer;
        timer = nullptr;
    }
    keySoundPlayers.clear();
    qDeleteAll(profileList);
    profileList.clear();
    settingsFile.reset();
    ketrel.reset();
}

QString KorvoRGBQ7::modelName() const
{
    return model ? QString::fromLatin1(model->modelName) : QString();
}

QString KorvoRGBQ7::displayName() const
{
    return model ? QString::fromLatin1(model->displayName) : QString();
}

QString KorvoRGBQ7::shortName() const
{
    return model ? QString::fromLatin1(model->shortName) : QString();
}

QString KorvoRGBQ7::settingsPath() const
{
    return ProgramFolder::filePath(QStringLiteral("Settings/") + modelName());
}

QString KorvoRGBQ7::profilePath() const
{
    return ProgramFolder::filePath(QStringLiteral("Profile/") + modelName());
}

QString KorvoRGBQ7::macroFolder() const
{
    return QStringLiteral("Macro/") + modelName();
}

Ketrel *KorvoRGBQ7::libraryForChange()
{
    readUnloadedBlocks();
    return ketrel.get();
}

bool KorvoRGBQ7::readUnloadedBlocks()
{
    if (!ketrel || ketrel->blocksLoaded() || !ketrel->readUnloadedBlocks())
        return false;
    for (KorvoRGBQ7Profile *p : std::as_const(profileList))
        p->readFromDevice();
    rememberBoundMacros();
    // As at a start that read: the mouse's profile is the current one and gets its settings.
    const int held = ketrel->getCurrentProfile();
    if (held < profileList.size() && held != currentIndex) {
        currentIndex = held;
        applyCurrentProfile();
    } else {
        applyPointerSettings();
    }
    // The open window shows copies that never read; it follows once the change that asked
    // for the read is done, so that the page shows that change as the mouse took it.
    if (window)
        QMetaObject::invokeMethod(window.data(), &KorvoRGBQ7UI::followDevice, Qt::QueuedConnection);
    return true;
}

int KorvoRGBQ7::failedWrites() const
{
    return ketrel ? ketrel->failedSends() : 0;
}

QString KorvoRGBQ7::refusalWords(const QString &notTaken) const
{
    if (ketrel && !ketrel->blocksLoaded())
        return tr("The mouse could not be read when it was connected, so nothing was changed. Connect it again; "
                  "once it is read, it can be changed.");
    return notTaken;
}

KorvoRGBQ7Profile *KorvoRGBQ7::currentProfile() const
{
    return profileAt(currentIndex);
}

KorvoRGBQ7Profile *KorvoRGBQ7::profileAt(int index) const
{
    return index >= 0 && index < profileList.size() ? profileList.at(index) : nullptr;
}

KorvoRGBQ7UI *KorvoRGBQ7::deviceWindow() const
{
    return window.data();
}

void KorvoRGBQ7::windowClosed(KorvoRGBQ7UI *closing)
{
    if (window == closing)
        window = nullptr;
}

// --- HIDDevice ---

bool KorvoRGBQ7::isModified()
{
    return false;
}

void KorvoRGBQ7::applyChanges()
{
    withWindow([](KorvoRGBQ7UI *w) { w->saveLedColor(); });
    refreshMacros();
}

QString KorvoRGBQ7::firmwareVersion()
{
    return firmware;
}

HIDDeviceUI *KorvoRGBQ7::createUI(QWidget *parent)
{
    // The window shows what the mouse holds: a mouse that could not be read at start is asked again.
    readUnloadedBlocks();
    auto *ui = new KorvoRGBQ7UI(pid, parent, this);
    window = ui;
    return ui;
}

void KorvoRGBQ7::retranslate()
{
    initFunctionNames();
}

QStringList KorvoRGBQ7::profileHotKeys()
{
    QStringList keys;
    for (const KorvoRGBQ7Profile *p : std::as_const(profileList))
        keys.append(p->hotKey());
    return keys;
}

// --- profile switching ---

bool KorvoRGBQ7::applyPointerSettings()
{
    KorvoRGBQ7Profile *p = currentProfile();
    if (!p)
        return true;
    p->setCursorSpeed(p->cursorSpeed());
    p->setAcceleration(p->acceleration());
    p->setDoubleClickSpeed(p->doubleClickSpeed());
    p->setVerticalScrollLines(p->verticalScrollLines());
    const bool rate = p->setPollingRate(p->pollingRate());
    p->setLiftOffSetting(p->liftOffSetting());
    p->setLiftOffSettingEnabled(p->liftOffSettingEnabled());
    return rate;
}

void KorvoRGBQ7::applyCurrentProfile(bool onTheMouse)
{
    // The mouse is on the profile; a polling rate it did not take is said, not hidden. A mouse
    // that did not switch (or did not say) keeps the pointer settings it has.
    if (onTheMouse && !applyPointerSettings())
        withWindow([](KorvoRGBQ7UI *w) {
            w->tell(KorvoRGBQ7UI::tr("The mouse switched profiles but did not take the profile's polling rate."));
        });
    DeviceShell::instance()->notifyProfileChange(currentProfile()->name(), currentIndex);
    withWindow([this](KorvoRGBQ7UI *w) { w->setMenuCurrentProfile(currentIndex); });
    stopAllTimers();
}

bool KorvoRGBQ7::setCurrentProfile(int index)
{
    // Both blocks go to the mouse: sent from copies that never read, they would be refused.
    readUnloadedBlocks();
    if (index == currentIndex)
        return true;
    if (index < 0 || index >= profileList.size())
        return false;
    DevicePageWindow::SwitchEnd end = DevicePageWindow::SwitchEnd::Refused;
    if (ketrel) {
        HidChange change;
        change.send([this, index] { return ketrel->setCurrentProfile(uchar(index)); });
        const HidChange::End how = change.run();
        currentIndex = ketrel->getCurrentProfile();
        // The key block went but the settings block did not: the mouse may be on either.
        end = how == HidChange::End::Taken ? DevicePageWindow::SwitchEnd::Taken
              : how != HidChange::End::Refused && currentIndex == index ? DevicePageWindow::SwitchEnd::Unanswered
                                                                        : DevicePageWindow::SwitchEnd::Refused;
    } else {
        currentIndex = 0;
    }
    if (currentIndex >= profileCount())
        currentIndex = 0;
    applyCurrentProfile(end == DevicePageWindow::SwitchEnd::Taken);
    DevicePageWindow::tellSwitch(window.data(), end, index, true);
    return end == DevicePageWindow::SwitchEnd::Taken;
}

int KorvoRGBQ7::profileIndexForApplication(const QString &fileName) const
{
    if (fileName.isEmpty())
        return -1;
    for (int i = 0; i < profileList.size(); ++i) {
        for (int m = 0; m < 3; ++m) {
            if (profileList.at(i)->matchApplication(m) == fileName)
                return i;
        }
    }
    return -1;
}

void KorvoRGBQ7::switchProfileByApplication(QString fileName)
{
    const int i = profileIndexForApplication(fileName);
    if (i >= 0 && i != currentIndex)
        setCurrentProfile(i);
}

void KorvoRGBQ7::switchProfileByHotKey(QString keySequence)
{
    for (int i = 0; i < profileList.size(); ++i) {
        if (profileList.at(i)->hotKey() == keySequence) {
            setCurrentProfile(i);
            return;
        }
    }
}

void KorvoRGBQ7::suspendProfileHotKeys()
{
    DeviceShell::instance()->clearGlobalShortcuts();
}

void KorvoRGBQ7::resumeProfileHotKeys()
{
    DeviceShell::instance()->registerGlobalShortcuts();
}

// --- library reads ---

void KorvoRGBQ7::readDPIsLEDColors(uchar profile, uchar indexes[8])
{
    if (!ketrel) {
        std::fill_n(indexes, 8, uchar(0));
        return;
    }
    ketrel->hidGetDPIsLEDColor(profile, indexes);
    for (int line = 0; line < 2; ++line) {
        QString text;
        for (int i = line * 4; i < line * 4 + 4; ++i)
            text += QStringLiteral("DPIColor[%1]= 0x%2,").arg(i).arg(indexes[i], 0, 16);
        qCDebug(lcKorvoRGBQ7).noquote() << text;
    }
}

bool KorvoRGBQ7::readDPIsLEDPower(uchar profile)
{
    qCDebug(lcKorvoRGBQ7) << "hidGetDPIsLEDPower: profileNo is" << profile;
    return ketrel && ketrel->hidGetDPIsLEDPower(profile);
}

void KorvoRGBQ7::readKeyMatrix(uchar profile, uchar records[40])
{
    if (!ketrel) {
        std::fill_n(records, 40, uchar(0));
        return;
    }
    ketrel->hidGetKeymatrix(profile, records);
    for (int line = 0; line < 10; ++line) {
        QString text;
        for (int i = line * 4; i < line * 4 + 4; ++i)
            text += QStringLiteral("KeyMatrix[%1]= 0x%2,").arg(i).arg(records[i], 0, 16);
        qCDebug(lcKorvoRGBQ7).noquote() << text;
    }
}

// --- events ---

void KorvoRGBQ7::OnVendorCmd(uint event)
{
    if (putOffWhileAChangeWaits([this, event] { OnVendorCmd(event); }))
        return;
    if (!attached) {
        eventsBeforeAttach.append(event);
        return;
    }
    qCDebug(lcKorvoRGBQ7).noquote() << "@@@@  Korvo Q7 OnVendorCmd cmd =" << QString::number(event, 16);
    const uchar b0 = uchar(event >> 24), b1 = uchar(event >> 16), b2 = uchar(event >> 8), b3 = uchar(event);
    KorvoRGBQ7Profile *p = currentProfile();
    if (!p)
        return;
    DeviceShell *shell = DeviceShell::instance();
    switch (b0) {
    case 0: {
        const bool held = p->isKeyFunctionOfHeldKey(event, heldKey);
        if (!held)
            break;
        if (b2 >= 1 && b2 <= 4) {
            const QStringList args = p->keyArguments(b3);
            if (!args.isEmpty())
                shell->openUrl(b2 == 2 ? args.first() : QStringLiteral("file:///") + args.first());
        }
        switch (b2 << 8 | b3) {
        case 251: shell->restartComputer(); break;
        case 252: shell->launchMediaPlayer(); break;
        case 253: shell->launchSkype(); break;
        case 254:
            if (OsdNotices *osd = OsdNotices::instance())
                osd->showBluePrint(keySummaryText());
            break;
        case 255: shell->toggleSettingsWindow(); break;
        default: break;
        }
        break;
    }
    case 1: {
        const int i = std::min<int>(b1, int(profileList.size()) - 1);
        if (i != currentIndex) {
            currentIndex = i;
            applyCurrentProfile();
        }
        break;
    }
    case 2:
    case 3:
        if (b0 == 2)
            p->setCachedLedPower(b1 != 0);
        else
            p->setCachedDPIsLedPower(b1 != 0);
        withWindow([p](KorvoRGBQ7UI *w) { w->refreshLightSwitches(p->cachedLedPower(), p->cachedDPIsLedPower()); });
        break;
    case 4: {
        // A report whose stage nibble is 0 names no stage (255): it would show DPI 0 and
        // play the volume sound.
        if (b1 == 0xFF)
            break;
        const uint dpi = p->dpiValue(b1);
        if (b1 != p->cachedDPIStage()) {
            p->setCachedDPIStage(b1);
            shell->notifyDpiChange(int(qint16(quint16(dpi))), b1);
            withWindow([](KorvoRGBQ7UI *w) {
                w->reloadLogo();
                w->refreshProfileMenu();
            });
        }
        break;
    }
    case 5:
        onKeyEvent(b1, b2 != 0);
        break;
    default:
        break;
    }
}

// --- firmware update ---

// The mouse's own steps on the shared road: its updater and every profile's export as the backup.
class KorvoRGBQ7::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(KorvoRGBQ7 &device) : d(device) {}

protected:
    QString deviceName() const override { return d.displayName(); }
    QString updaterFolder() const override
    {
        return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + d.modelName());
    }
    QString updaterName(const QString &) const override
    {
        return d.model ? QString::fromLatin1(d.model->updater) : QString();
    }
    // The mouse's library holds no interface open between calls.
    void releaseDevice() override {}
    bool writeBackup() override
    {
        for (int i = 0; i < d.profileList.size(); ++i) {
            KorvoRGBQ7Profile *p = d.profileList.at(i);
            const QString path = d.settingsPath() + QStringLiteral("/backupProfile") + QString::number(i + 1)
                + QLatin1Char('.') + d.shortName();
            if (!saveBackup(path, [p](const QString &file) { return p->exportProfile(file); }))
                return false;
        }
        return true;
    }

private:
    KorvoRGBQ7 &d;
};

void KorvoRGBQ7::updateFirmware(QString filePath)
{
    FirmwareSteps(*this).fromArchive(filePath);
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructKorvoRGBQ7(quint32 argument)
{
    return new KorvoRGBQ7(quint16(argument));
}

extern "C" HIDDevice *kelmConstructKorvoRGBQ7Unattached(quint32 argument)
{
    return new KorvoRGBQ7(quint16(argument), HIDDevice::Unattached{});
}

void registerKorvoRGBQ7Family()
{
    registerKorvoRGBQ7ClassRows();
    HIDDevice::registerFamily(DeviceFamily::KorvoRGBQ7, kelmConstructKorvoRGBQ7);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::KorvoRGBQ7, kelmConstructKorvoRGBQ7Unattached);
}

QList<SettingsCheck::Rule> KorvoRGBQ7::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::mouseProfileRules(3, SettingsCheck::DpiMost)
           + SettingsCheck::windowRules();
}
