#include "app/widget.h"

#include "framework/atomicfile.h"
#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "headset/cm108b.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/permissionnotice.h"
#include "app/scriptvalues.h"
#include "app/tesmodll.h"
#include "app/transparentwindow.h"
#include "app/updatescripts.h"
#include "app/widgetdeviceshell.h"
#include "framework/keystatenotifier.h"
#include "framework/programfolder.h"
#include "framework/settingscheck.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/sound/audioplayer.h"
#include "platform/hid/hidbus.h"
#include "platform/memory/freedmemory.h"
#include "platform/shortcut/globalshortcut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcShell, "kelm.shell")

Widget *Widget::mainWindow = nullptr;

namespace {

Widget *constructedWindow = nullptr;

constexpr int deviceCheckDelayMs = 1000;
constexpr int firstDeviceCheckMs = 2000;
constexpr int versionCheckDelayMs = 4000;
constexpr int foregroundIntervalMs = 500;
// The self-update may still hold "update.exe" for a moment; never wait for it for ever.
constexpr int updateFileAttempts = 10;
constexpr int updateFileRetryMs = 50;

// The application font of the basic pack, read where it lies instead of copied whole: the pack
// is mapped once more under a root of its own that is never given up, as the font database keeps
// reading the font after a shell has unregistered its packs. Once for the program; -1 when the
// pack has no font stored as it is (the caller then reads it the usual way).
int addPackFont(const QString &packFile)
{
    static int fontId = -1;
    static QFile *pack = nullptr;
    if (fontId >= 0 || pack)
        return fontId;
    auto file = std::make_unique<QFile>(packFile);
    const uchar *data = file->open(QIODevice::ReadOnly) ? file->map(0, file->size(), QFileDevice::MapPrivateOption) : nullptr;
    const QString root = QStringLiteral("/kelm-font");
    if (!data || !QResource::registerResource(data, root))
        return -1;
    pack = file.release();
    const QResource font(QStringLiteral(":/kelm-font/basic/BRELLIC.TTF"));
    if (font.isValid() && font.size() > 0 && font.compressionAlgorithm() == QResource::NoCompression)
        fontId = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()), qsizetype(font.size())));
    return fontId;
}

} // namespace

Widget *Widget::instance()
{
    return constructedWindow;
}

bool Widget::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

Widget::Widget(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("KELM"));
    TransparentWindow::prepare(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // No Windows here: device code that asks gets the numbers of a current system.
    qCDebug(lcShell).noquote() << "CurrentSystem: " + QSysInfo::prettyProductName();

    appDir = ProgramFolder::path();
    mainWindow = this;

    // The settings window fills the upper 1024 x 690 of a centred 1024 x 768 area; this
    // window's position is that area's lower left corner.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry((area.width() - 1024) / 2, (area.height() - 768) / 2 + 690, 1, 1);

    hints = scriptFileGlobals(ProgramFolder::filePath(QStringLiteral("hints.js")), {QStringLiteral("hints")})
                .value(QStringLiteral("hints"))
                .toList();

    applyTimer = new QTimer(this);
    connect(applyTimer, &QTimer::timeout, this, &Widget::applyTimerCallBack);
    foregroundTimer = new QTimer(this);
    connect(foregroundTimer, &QTimer::timeout, this, &Widget::checkForegroundWindowFileName);
    // Where the desktop tells of a new foreground program nothing has to ask; elsewhere the
    // timer asks twice a second.
    if (ForegroundApp::instance()->watch(this, [this] { checkForegroundWindowFileName(); }))
        QTimer::singleShot(0, this, &Widget::checkForegroundWindowFileName);
    else
        foregroundTimer->start(foregroundIntervalMs);
    translator = new QTranslator(this);

    for (const char *folder : {"/Settings", "/Macro", "/Timer", "/Sound", "/Profile"}) {
        const QString path = appDir + QLatin1String(folder);
        if (!QDir(path).exists())
            QDir().mkdir(path);
    }

    const QString updateFile = appDir + QStringLiteral("/update.exe");
    for (int attempt = 0; QFile::exists(updateFile) && attempt < updateFileAttempts; ++attempt) {
        if (!QFile::remove(updateFile))
            QThread::msleep(updateFileRetryMs);
    }
    if (QFile::exists(updateFile))
        qCWarning(lcShell) << "cannot delete" << updateFile;

    const bool settingsExisted = QFile::exists(appDir + QStringLiteral("/Settings/settings.ini"));
    settings = ProgramFolder::settings();
    if (!settingsExisted)
        writeDefaultSettings();
    const QLocale system = QLocale::system();
    settings->setValue(QStringLiteral("locale/country"), int(system.territory()));
    settings->setValue(QStringLiteral("locale/language"), int(system.language()));
    settings->setValue(QStringLiteral("locale/script"), int(system.script()));
    FileWrite::saveSettings(*settings);
    SettingsCheck::check(*settings, settingsRules(int(hints.size())), [this](const QString &key) {
        // A language index that does not read is the system's language.
        return key == QLatin1String("ddlExplainLanguage/index") ? QVariant(languageIndex()) : QVariant();
    });

    const QString devIniPath = appDir + QStringLiteral("/__dev__.ini");
    developerMode = QFile::exists(devIniPath);
    const QSettings devIni(devIniPath, QSettings::IniFormat);

    for (const char *pack : {"index.qrs", "basic.qrs"}) {
        const QString file = ProgramFolder::filePath(QLatin1String(pack));
        if (!QResource::registerResource(file))
            qCWarning(lcShell) << "cannot load the pack" << file;
        registeredPacks.append(file);
    }

    loadNoticeSounds();
    osd = new OSD(this);
    keyStateNotifier = KeyStateNotifier::instance();

    actionOpen = new QAction(tr("&Open"), this);
    connect(actionOpen, &QAction::triggered, this, &Widget::openFromTray);
    actionMinimize = new QAction(tr("Mi&nimize"), this);
    connect(actionMinimize, &QAction::triggered, this, &Widget::funcMinimize);
    actionQuit = new QAction(tr("&Quit"), this);
    connect(actionQuit, &QAction::triggered, this, &Widget::funcQuit);
    trayMenu = new QMenu(this);
    trayMenu->setStyleSheet(QStringLiteral("background:none"));
    trayMenu->addAction(actionOpen);
    trayMenu->addAction(actionMinimize);
    trayMenu->addSeparator();
    trayMenu->addAction(actionQuit);
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setToolTip(tr("BRELLIC KELM"));
    trayIcon->setContextMenu(trayMenu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, &Widget::trayIconClicked);

    const QString pictures = developerMode ? QStringLiteral("qml/basic/") : QStringLiteral(":/basic/");
    // The tray and window pictures up to 48 x 48, which covers a tray of twice the usual size:
    // an icon holds every picture it is given, and the pack's 256 x 256 one would be a quarter
    // of a megabyte held all day for no tray. Read as PNG by name: a reader left to find the
    // format itself loads the image plugins to ask them.
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QImageReader reader(pictures + QStringLiteral("%1x%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    trayIcon->setIcon(icon);
    setWindowIcon(icon);
    trayIcon->show();

    const QString fontFile = developerMode
        ? devIni.value(QStringLiteral("font/brellic"), QStringLiteral("qml/basic/BRELLIC.TTF")).toString()
        : QStringLiteral(":/basic/BRELLIC.TTF");
    int fontId = developerMode ? -1 : addPackFont(ProgramFolder::filePath(QStringLiteral("basic.qrs")));
    if (fontId < 0)
        fontId = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
    // Without the font the pages fall back to the desktop's.
    appFont = std::make_unique<QFont>(families.isEmpty() ? QApplication::font().family() : families.first());

    hide();

    deviceTable = readDeviceTable(developerMode ? QDir::current().absoluteFilePath(QStringLiteral("qml/basic/devices.ini"))
                                                : QStringLiteral(":/basic/devices.ini"));
    for (int i = 0; i < deviceTable.size(); ++i)
        driverOffered.append(false);

    settingsWindowState = 0;
    if (!minimised) {
        createSettingsWindow();
        settingsWindow->show();
        show();
        // The keys go to the settings window, not to the main window that stands for it: once
        // the main window's own activation has come, which would open the settings again.
        QTimer::singleShot(0, settingsWindow, [window = settingsWindow] { window->activateWindow(); });
        QTimer::singleShot(versionCheckDelayMs, settingsWindow, SLOT(autoCheckKelmVersion()));
        settingsWindowState = 2;
    }

    // The notice player is made when the first notice sound plays.

    deviceCheckTimer = new QTimer(this);
    deviceCheckTimer->setSingleShot(true);
    deviceCheckTimer->setInterval(deviceCheckDelayMs);
    connect(deviceCheckTimer, &QTimer::timeout, this, &Widget::checkDevices);
    QTimer::singleShot(firstDeviceCheckMs, this, &Widget::checkDevices);

    connect(this, &Widget::keyPressed, this, &Widget::OnKeyPressed, Qt::QueuedConnection);

    // Every arrival or removal restarts the timer, so one check follows a burst of notices.
    connect(HidBus::instance(), &HidBus::devicesChanged, deviceCheckTimer, qOverload<>(&QTimer::start));
    HIDDevice::setKeyPollingControl(this);
    deviceShell = std::make_unique<WidgetDeviceShell>(this);
    DeviceShell::install(deviceShell.get());

    endpoint = new MessageEndpoint(QStringLiteral("QWidget"), QStringLiteral("KELM"), this);
    endpoint->setHandler([this](const WindowMessage &message, MessageAnswer *answer) {
        return winEvent(message, answer);
    });
    // Only the headset companion writes to Kelm from outside; the rest of the table belongs to
    // the libraries in this process.
    endpoint->setRemoteMessages({0x2400u});
    endpoint->listen();

    constructedWindow = this;
}

Widget::~Widget()
{
    const HidWrites::NoAnswering quiet;
    constructedWindow = nullptr;
    HIDDevice::setKeyPollingControl(nullptr);
    delete endpoint;
    endpoint = nullptr;
    delete translator;
    translator = nullptr;
    stopKeyPolling();
    clearGlobalShortcuts();
    delete applyTimer;
    applyTimer = nullptr;
    delete deviceCheckTimer;
    deviceCheckTimer = nullptr;
    delete foregroundTimer;
    foregroundTimer = nullptr;
    appFont.reset();

    // Device windows reach their devices: the settings window (and with it every device
    // window) goes first, then the hosts, then the devices through the factory that owns them.
    // A device still being read is let go once its thread has ended.
    abandonReadings();
    deleteSettingsWindow();
    qDeleteAll(hosts);
    hosts.clear();
    // Every device the factory holds: a window opened again from the list after its device was
    // closed made it anew there.
    QList<int> ids = devices.keys();
    for (int did : HIDDevice::cachedDevices().keys()) {
        if (!ids.contains(did))
            ids << did;
    }
    for (int did : std::as_const(ids))
        HIDDevice::removeDevice(did);
    devices.clear();
    DeviceShell::install(nullptr);
    // Every reader has stopped with its device.
    HidBus::shutdown();

    for (const QString &file : std::as_const(registeredPacks))
        QResource::unregisterResource(file);

    if (settings)
        settings->sync();
    noticePlayer.reset();
    musicPlayers.clear();
    delete osd;
    osd = nullptr;
    delete keyStateNotifier;
    keyStateNotifier = nullptr;
    delete actionQuit;
    delete actionOpen;
    delete actionMinimize;
    delete trayMenu;
    delete trayIcon;
    trayIcon = nullptr;
    driverOffered.clear();
    if (mainWindow == this)
        mainWindow = nullptr;
}

namespace {

int systemLanguageIndex(const QVariantList &hints)
{
    const int systemCode = hintsLanguageCode(QLocale::system().language());
    for (int i = 0; i < hints.size(); ++i) {
        if (hints.at(i).toMap().value(QStringLiteral("code")).toInt() == systemCode)
            return i;
    }
    return 0;
}

} // namespace

int Widget::languageIndex() const
{
    bool ok = false;
    const int stored = settings->value(QStringLiteral("ddlExplainLanguage/index")).toInt(&ok);
    return ok && stored >= 0 && stored < hints.size() ? stored : systemLanguageIndex(hints);
}

QList<SettingsCheck::Rule> Widget::settingsRules(int languages)
{
    using namespace SettingsCheck;
    QList<Rule> rules{
        // Without a language list (its file did not read) the stored choice is kept for the next start.
        whole(QStringLiteral("ddlExplainLanguage/index"), 0, languages > 0 ? languages - 1 : std::numeric_limits<int>::max(), 0),
        whole(QStringLiteral("ddlKeyboardKeymap/index"), 0, 7, 0),
        whole(QStringLiteral("ddlBackground/index"), 0, 3, 0),
        truth(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false),
        whole(QStringLiteral("osdcoButtons/index"), 0, 5, 2),
        whole(QStringLiteral("pb/index"), 0, 8, 4),
        whole(QStringLiteral("fso/index"), 0, 3, 0),
        whole(QStringLiteral("locale/country"), 0, 0xFFFF, 0),
        whole(QStringLiteral("locale/language"), 0, 0xFFFF, 0),
        whole(QStringLiteral("locale/script"), 0, 0xFFFF, 0),
        truth(QStringLiteral("UserMode/isAdvanced"), false),
        whole(QStringLiteral("Paths/measurementScaleCurrentIndex"), 0, 1, 0),
        text(QStringLiteral("Paths/driverStore")),
        text(QStringLiteral("Download/urlWin")),
        text(QStringLiteral("Download/urlFW")),
        text(QStringLiteral("Download/updaterArchive")),
        text(QStringLiteral("Download/updaterKey")),
        text(QStringLiteral("Download/user")),
        text(QStringLiteral("Download/password")),
        text(QStringLiteral("Download/driverInstaller")),
        text(QStringLiteral("Web/site")),
        text(QStringLiteral("Programs/skype")),
        text(QStringLiteral("Programs/mediaPlayer")),
        text(QStringLiteral("System/restartCommand")),
        text(QStringLiteral("Statistics/address")),
        text(QStringLiteral("macro/downloadAddress")),
        text(QStringLiteral("Security/textCipherKey")),
    };
    for (const char *notice : {"cnoProfileChange", "cnoDPIChange", "cnoSensitivityChange", "cnoVolumeChange"}) {
        const QString name = QString::fromLatin1(notice);
        rules.append(whole(name + QStringLiteral("/genre"), 0, 2, 0));
        rules.append(truth(name + QStringLiteral("/useSound"), false));
        rules.append(truth(name + QStringLiteral("/useOSD"), false));
    }
    return rules;
}

void Widget::writeDefaultSettings()
{
    settings->setValue(QStringLiteral("ddlExplainLanguage/index"), systemLanguageIndex(hints));
    settings->setValue(QStringLiteral("ddlKeyboardKeymap/index"), 0);
    settings->setValue(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false);
    for (const char *notice : {"cnoProfileChange", "cnoDPIChange", "cnoSensitivityChange", "cnoVolumeChange"}) {
        const QString name = QString::fromLatin1(notice);
        settings->setValue(name + QStringLiteral("/genre"), 0);
        settings->setValue(name + QStringLiteral("/useSound"), false);
        settings->setValue(name + QStringLiteral("/useOSD"), false);
    }
    settings->setValue(QStringLiteral("osdcoButtons/index"), 2);
    settings->setValue(QStringLiteral("pb/index"), 4);
    settings->setValue(QStringLiteral("fso/index"), 0);
    settings->setValue(QStringLiteral("ddlBackground/index"), 0);
    FileWrite::saveSettings(*settings);
}

void Widget::createSettingsWindow()
{
    settingsWindowState = 1;
    settingsWindow = new KELM(this);
}

void Widget::deleteSettingsWindow()
{
    // A change one of its windows waits on is still on the stack: hidden now, gone once it ended
    // (unless opened again meanwhile).
    if (HidWrites::answering()) {
        if (settingsWindow)
            settingsWindow->hide();
        HidWrites::whenUnwound(this, [this] {
            if (settingsWindow && !settingsWindow->isVisible())
                deleteSettingsWindow();
        });
        return;
    }
    // Its windows go with no device conversation answering events in their destructors.
    const HidWrites::NoAnswering quiet;
    KELM *window = settingsWindow;
    settingsWindow = nullptr;
    delete window;
    settingsWindowState = 0;
    // Once the deletions the window queued have run.
    QTimer::singleShot(0, this, [] { returnFreedMemory(); });
}

// ---- device detection

void Widget::checkDevices()
{
    if (!instance()) {
        QTimer::singleShot(firstDeviceCheckMs, this, &Widget::checkDevices);
        return;
    }
    // Devices come and go once the change one waits on has ended.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { checkDevices(); }))
        return;
    if (checkingDevices) {
        recheckDevices = true;
        return;
    }
    checkingDevices = true;
    recheckDevices = false;

    // One walk over the bus per check; the rows pick their interfaces from it.
    const QList<HidDeviceInfo> present = HidBus::instance()->enumerate(0, 0);
    QList<FoundDevice> found;
    for (int row = deviceTable.size() - 1; row >= 0; --row) {
        const DeviceTableEntry &entry = deviceTable.at(row);
        QList<HidDeviceInfo> interfaces;
        for (const HidDeviceInfo &info : present) {
            if (info.vendorId == entry.vid && info.productId == entry.pid)
                interfaces.append(info);
        }
        if (row == 25) {
            // The updater row stands for a mouse that lacks its command interface.
            const bool hasCommandInterface = std::any_of(interfaces.begin(), interfaces.end(), [](const HidDeviceInfo &i) {
                return i.usagePage == 0xFF01 && i.usage == 1;
            });
            if (hasCommandInterface)
                continue;
        }
        for (const HidDeviceInfo &info : interfaces) {
            if (info.usagePage == entry.usagePage && info.usage == entry.usage)
                found.append({row, entry.type, info.path});
        }
    }

    bool duplicates = false;
    for (int i = 0; i < found.size();) {
        const int did = found.at(i).did;
        bool twice = false;
        for (int j = found.size() - 1; j > i; --j) {
            if (found.at(j).did == did) {
                found.removeAt(j);
                twice = true;
            }
        }
        if (twice) {
            qCWarning(lcShell) << "two identical devices of device id" << did << "- neither is handled";
            found.removeAt(i);
            duplicates = true;
        } else {
            ++i;
        }
    }

    bool changed = false;
    for (const FoundDevice &old : std::as_const(foundDevices)) {
        if (found.contains(old))
            continue;
        // The window goes before its device.
        if (settingsWindow)
            settingsWindow->removeDevice(old.did, old.hidPath);
        if (old.did >= 0 && old.did <= 2) {
            delete hosts.take(old.hidPath);
        } else {
            if (making.contains(old.did)) {
                making[old.did].wanted = false;
                making[old.did].again.clear();
            }
            HIDDevice::removeDevice(old.did);
            devices.remove(old.did);
        }
        changed = true;
        if (old.did == 1)
            row1Present = false;
        if (old.did == 2)
            row2Present = false;
    }

    for (int i = 0; i < found.size();) {
        const FoundDevice device = found.at(i);
        if (foundDevices.contains(device)) {
            ++i;
            continue;
        }
        // Rows 1 and 2 exclude each other. A skipped entry stays out of the list, so it is
        // new again at the next check and is set up once the other row's device is gone.
        if ((device.did == 1 && row2Present) || (device.did == 2 && row1Present)) {
            found.removeAt(i);
            continue;
        }
        const DeviceTableEntry &entry = deviceTable.at(device.did);
        if (HidBus::instance()->lacksPermission(device.hidPath)) {
            // Left out of the list, so it is set up at the next check once the rule is in place.
            notePermissionMissing(entry.modelName);
            found.removeAt(i);
            continue;
        }
        addDevice(device.did, device.hidPath, entry.lib, entry.modelName);
        if (settingsWindow) {
            settingsWindow->addDevice(entry.type, device.did, device.hidPath);
            if (making.contains(device.did))
                settingsWindow->setDeviceBeingRead(device.did, device.hidPath, true);
        }
        const bool headset = entry.lib == QLatin1String("cm108") || entry.lib == QLatin1String("cm108b");
        if (!headset && !(isPlainFileName(entry.lib) && QFile::exists(ProgramFolder::filePath(entry.lib)))) {
            found.removeAt(i);
            continue;
        }
        changed = true;
        if (device.did == 1)
            row1Present = true;
        if (device.did == 2)
            row2Present = true;
        ++i;
    }

    if (changed)
        foundDevices = found;

    if (duplicates) {
        const QString text = tr("When two identical devices are connected, KELM program errors may occur.");
        if (minimised) {
            osd->showText(text, 4, 2, 5000, -1);
        } else if (settingsWindow && !settingsWindow->msgBox()->isVisible()) {
            settingsWindow->msgBox()->showMsg(4, QString(), QString(), QString(), QString(), 0);
        }
    }

    registerGlobalShortcuts();
    checkingDevices = false;
    if (recheckDevices) {
        recheckDevices = false;
        QTimer::singleShot(0, this, &Widget::checkDevices);
    }
}

void Widget::notePermissionMissing(const QString &modelName)
{
    if (!permissionNotice.isEmpty())
        return;
    permissionNotice = PermissionNotice::text(modelName);
    qCWarning(lcShell).noquote() << permissionNotice;
    if (settingsWindow)
        settingsWindow->showPermissionNotice(permissionNotice);
}

void Widget::addDevice(int did, QString hidPath, QString lib, QString modelName)
{
    const int languageIndex = this->languageIndex();
    const bool libraryPresent = isPlainFileName(lib) && QFile::exists(ProgramFolder::filePath(lib));
    if (did >= 0 && did <= 2) {
        if (!libraryPresent)
            return;
        const DeviceTableEntry &entry = deviceTable.at(did);
        auto *host = new TesmoDLL(lib, winId(), hidPath, modelName, entry.vid, entry.pid);
        delete hosts.value(hidPath);
        hosts.insert(hidPath, host);
        QString file;
        bool alignRight = false;
        if (languageIndex >= 0 && languageIndex < hints.size()) {
            const QVariantMap hint = hints.at(languageIndex).toMap();
            file = hint.value(QStringLiteral("file")).toString();
            alignRight = hint.value(QStringLiteral("isAlignRight")).toBool();
        }
        host->setLanguage(languageIndex);
        host->setLanguageFile(file, alignRight);
        return;
    }
    if ((did >= 9 && did <= 13) || did == 25 || did == 28)
        return;
    if (libraryPresent) {
        // One object of a device id at a time: one still being read for a device that went and
        // came back is let go once its reads end, and the device is read anew then. Its reads
        // may take seconds: the program is not held up meanwhile.
        if (making.contains(did)) {
            Reading &old = making[did];
            old.wanted = false;
            old.again = hidPath;
            return;
        }
        if (startReading(did, hidPath))
            return;
        if (HIDDevice *device = HIDDevice::createDevice(did))
            devices.insert(did, device);
    }
}

bool Widget::startReading(int did, const QString &hidPath)
{
    if (making.contains(did) || HIDDevice::cachedDevices().contains(did) || !familyMakesDevicesInTwoSteps(did))
        return false;
    Reading r;
    r.path = hidPath;
    r.made = std::make_shared<std::atomic<HIDDevice *>>(nullptr);
    QThread *gui = thread();
    r.thread = QThread::create([did, gui, made = r.made] {
        HIDDevice *device = HIDDevice::createUnattached(did);
        if (device)
            device->moveToThread(gui);
        made->store(device);
    });
    r.thread->setObjectName(QStringLiteral("device %1 read").arg(did));
    connect(r.thread, &QThread::finished, this, [this, did] { readingEnded(did); });
    making.insert(did, r);
    r.thread->start();
    return true;
}

void Widget::readingEnded(int did)
{
    const auto it = making.constFind(did);
    if (it == making.constEnd())
        return;
    const Reading r = *it;
    making.erase(it);
    // Ended (waited for): nothing of it runs any more, also at the program's end.
    r.thread->wait();
    delete r.thread;
    HIDDevice *device = r.made->load();
    if (!r.wanted) {
        delete device;
        if (!r.again.isEmpty() && !startReading(did, r.again)) {
            if (HIDDevice *anew = HIDDevice::createDevice(did))
                devices.insert(did, anew);
            if (settingsWindow)
                settingsWindow->setDeviceBeingRead(did, r.again, false);
        }
        return;
    }
    // A family that could not be loaded on the thread is tried here, as without one.
    if (!device && !HIDDevice::cachedDevices().contains(did)) {
        device = HIDDevice::createDevice(did);
    } else if (device) {
        device->attach();
        device = HIDDevice::adoptDevice(did, device);
    }
    if (device)
        devices.insert(did, device);
    if (settingsWindow)
        settingsWindow->setDeviceBeingRead(did, r.path, false);
}

void Widget::finishReading(int did)
{
    if (!making.contains(did))
        return;
    making.value(did).thread->wait();
    readingEnded(did);
}

void Widget::abandonReadings()
{
    for (auto it = making.begin(); it != making.end(); ++it) {
        it->wanted = false;
        it->again.clear();
    }
    const QList<int> ids = making.keys();
    for (int did : ids)
        finishReading(did);
}

void Widget::closeFoundDevice(int index)
{
    if (index < 0 || index >= foundDevices.size())
        return;
    const FoundDevice device = foundDevices.at(index);
    // By the device, not its place: the list may be looked at again first.
    if (HidWrites::putOffWhileAChangeWaits(this, [this, device] {
            if (const qsizetype now = foundDevices.indexOf(device); now >= 0)
                closeFoundDevice(int(now));
        }))
        return;
    // The window goes before its device.
    if (settingsWindow)
        settingsWindow->removeDevice(device.did, device.hidPath);
    if (device.did < 0 || device.did > 2) {
        if (making.contains(device.did)) {
            making[device.did].wanted = false;
            making[device.did].again.clear();
        }
        HIDDevice::removeDevice(device.did);
        devices.remove(device.did);
    } else {
        delete hosts.take(device.hidPath);
    }
}

bool Widget::cm108ahDriverInstalled() const
{
    // The chip works with the system's USB audio driver.
    return true;
}

void Widget::checkDriver(int did)
{
    if (did < 0 || did >= deviceTable.size())
        return;
    const QString model = deviceTable.at(did).modelName;
    if ((did >= 9 && did <= 13) || did == 30) {
        if (cm108ahDriverInstalled() || !settingsWindow)
            return;
        const int answer = settingsWindow->msgBox()->showMsg(
            6, tr("%1's driver is not installed. Do you want to download Driver Installer?").arg(model), tr("Yes"),
            tr("No"), QString(), 0);
        if (answer == 0)
            openUrl(settings->value(QStringLiteral("Download/driverInstaller")).toString());
        return;
    }
    if (did == 28 && settingsWindow) {
        if (osMajor < 6 || (osMajor == 6 && osMinor == 0)) {
            settingsWindow->msgBox()->showMsg(6, tr("%1's driver does not support this OS version.").arg(model),
                                              QString(), QString(), QString(), 0);
            settingsWindow->closeDevice(28);
            return;
        }
        if (CM108B::instance()->isDriverPackagePresent())
            return;
        const int answer = settingsWindow->msgBox()->showMsg(
            6, tr("%1's driver is not installed. Do you want to download Driver Installer?").arg(model), tr("Yes"),
            tr("No"), QString(), 0);
        // Declining keeps the headset on the list: it may work without the kit. Accepting asks
        // for the firmware list anew, had it failed before.
        if (answer == 0) {
            settingsWindow->askOnlineAgain();
            QTimer::singleShot(500, CM108B::instance(), &CM108B::slot_Online_Load_Update);
        }
    }
}

void Widget::showHostWindow(QString hidPath)
{
    TesmoDLL *host = hosts.value(hidPath);
    if (!host || minimised)
        return;
    host->openUI();
    if (!isVisible())
        host->hideUI();
    host->moveUI(pos());
}

void Widget::hideHostWindows()
{
    for (TesmoDLL *host : std::as_const(hosts))
        host->hideUI();
}

void Widget::onFileDownloaded(int did, QString file)
{
    // An update takes its device over: not while a change waits on one.
    if (HidWrites::putOffWhileAChangeWaits(this, [this, did, file] { onFileDownloaded(did, file); }))
        return;
    if (did >= 0 && did <= 2) {
        for (const FoundDevice &device : std::as_const(foundDevices)) {
            if (device.did == did) {
                if (TesmoDLL *host = hosts.value(device.hidPath))
                    host->updateFirmware(file);
            }
        }
    } else if (did == 25) {
        if (settingsWindow)
            settingsWindow->exeUpdater_PLM6641(QStringLiteral("VellinU6FWUpdater.zip"));
    } else if (did == 28) {
        if (settingsWindow)
            settingsWindow->exeUpdater_PLX7264(QStringLiteral("cm108bDriverKit.zip"));
    } else if (HIDDevice *device = devices.value(did)) {
        device->updateFirmware(file);
    } else {
        qCWarning(lcShell) << "download for device id" << did << "whose device is gone:" << file;
    }
}

// ---- services for the other windows

QString Widget::indexScriptVersion()
{
    return UpdateScripts::localIndex().version;
}

QString Widget::soundFolder()
{
    return appDir + QStringLiteral("/Sound");
}

bool Widget::removeDirectory(QString path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;
    const QFileInfoList entries = dir.entryInfoList(QDir::NoDotAndDotDot | QDir::System | QDir::Hidden | QDir::AllDirs
                                                        | QDir::Files,
                                                    QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        // A link is removed itself, never followed.
        const bool ok = entry.isDir() && !entry.isSymLink() ? removeDirectory(entry.absoluteFilePath())
                                                            : QFile::remove(entry.absoluteFilePath());
        if (!ok)
            return false;
    }
    return dir.rmdir(dir.absolutePath());
}

void Widget::retranslate(int languageIndex, QString hintFile, bool alignRight)
{
    actionMinimize->setText(tr("Mi&nimize"));
    actionOpen->setText(tr("&Open"));
    actionQuit->setText(tr("&Quit"));
    if (osd)
        emit osd->languageChanged();
    for (TesmoDLL *host : std::as_const(hosts)) {
        host->setLanguage(languageIndex);
        host->setLanguageFile(hintFile, alignRight);
    }
    for (HIDDevice *device : std::as_const(devices))
        device->retranslate();
}

void Widget::setHostsKeyMap(int index)
{
    for (TesmoDLL *host : std::as_const(hosts))
        host->setKeyMap(index);
}
