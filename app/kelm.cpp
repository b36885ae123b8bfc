#include "app/kelm.h"

#include "framework/atomicfile.h"
#include "platform/hid/hidbus.h"

#include "app/devicefamilies.h"
#include "app/kelmheadsethost.h"
#include "app/hintfile.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/transparentwindow.h"
#include "app/widget.h"
#include "framework/folderlisting.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/settingscheck.h"
#include "headset/cm108ah.h"
#include "headset/cm108ahvirtualspeaker.h"
#include "headset/cm108b.h"
#include "headset/cm108bvirtualspeaker.h"
#include "headset/usereqmodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegion>
#include <QResizeEvent>
#include <QResource>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QTranslator>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

constexpr int mainWindowOffset = 690;
constexpr int minimiseDelayMs = 200;
constexpr int recheckDelayMs = 500;
constexpr int testNoticeMs = 5000;
constexpr int chineseLanguageCode = 25;

const char *const noticeOptions[] = {"cnoProfileChange", "cnoDPIChange", "cnoSensitivityChange", "cnoVolumeChange"};

// Context names of the eight virtual speakers, and which of a chip's speakers each one is.
const char *const speakerNames[] = {"VSpeakerL",  "VSpeakerR",  "VSpeakerC",  "VSpeakerSub",
                                    "VSpeakerLs", "VSpeakerRs", "VSpeakerLb", "VSpeakerRb"};
constexpr int cm108ahSpeakerOrder[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int cm108bSpeakerOrder[] = {0, 2, 1, 7, 6, 3, 5, 4};

// The second click of a double click on the device list lands on the window the first one
// opened, where a profile button sits at the entry's place: a press there within one
// double-click interval, and its release, are let go.
class OpeningClickGuard : public QObject
{
public:
    explicit OpeningClickGuard(QWidget *opened) : QObject(opened), window(opened), opening(QCursor::pos())
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
            expired = true;
            if (!held)
                deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !window || (widget != window && !window->isAncestorOf(widget)))
            return false;
        if (type == QEvent::MouseButtonRelease) {
            if (!held)
                return false;
            held = false;
            if (expired)
                deleteLater();
            return true;
        }
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (expired || (at - opening).manhattanLength() > QGuiApplication::styleHints()->mouseDoubleClickDistance())
            return false;
        held = true;
        return true;
    }

private:
    QPointer<QWidget> window;
    const QPoint opening;
    bool expired = false;
    bool held = false;
};

QString offerModelName(const QList<DeviceTableEntry> &table, quint16 pid)
{
    // The built families' model tables name their models, the device table the others.
    QMap<quint16, QString> names;
    const QMap<int, FamilyModel> models = familyModels();
    for (const FamilyModel &m : models)
        names.insert(m.productId, m.name);
    // Rows are read after the mice: the Celdor laser's product id is also a Quaril Lite's, and
    // its offer names the keyboard. The basic pack's row shares a mouse's id, and the CM108B row
    // names a chip.
    for (int id = 0; id < table.size(); ++id) {
        const DeviceTableEntry &row = table.at(id);
        if (models.contains(id) || row.modelName.isEmpty() || row.lib == QLatin1String("basic.qrs")
            || row.lib == QLatin1String("cm108b"))
            continue;
        names.insert(row.pid, row.modelName);
    }
    return names.value(pid);
}

} // namespace

KELM::KELM(Widget *parent) : QWidget(parent), settings(parent->settings), mainWindow(parent)
{
    cm108ahUserEqModes = new Cm108ahUserEqModes(mainWindow->appDir + QStringLiteral("/Settings/Cm108ah"), this);
    cm108bUserEqModes = new Cm108bUserEqModes(mainWindow->appDir + QStringLiteral("/Settings/Cm108b"), this);

    connect(CM108AH::instance(), &CM108AH::onCmdFailed, this, &KELM::slotCM108AHCmdFailed);
    connect(CM108B::instance(), &CM108B::onCmdFailed, this, &KELM::slotCM108BCmdFailed);
    headsetHost = std::make_unique<KelmHeadsetHost>(this, mainWindow);
    CM108B::instance()->setSettingsWindow(headsetHost.get());

    move(mainWindow->x(), mainWindow->y() - mainWindowOffset);
    TransparentWindow::prepare(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("KELM"));


    qmlView = new QmlView(this);
    qmlView->setResizeMode(QQuickWidget::SizeViewToRootObject);
    qmlView->setClearColor(Qt::transparent);
    QUrl source;
    const QString devIni = mainWindow->appDir + QStringLiteral("/__dev__.ini");
    if (QFile::exists(devIni)) {
        const QSettings dev(devIni, QSettings::IniFormat);
        const QString page = dev.value(QStringLiteral("qml/settingsMain"), QStringLiteral("qml/settings/main.qml")).toString();
        source = QUrl::fromLocalFile(QDir::current().absoluteFilePath(page));
    } else {
        registeredPack = ProgramFolder::filePath(QStringLiteral("kelm.qrs"));
        if (!QResource::registerResource(registeredPack))
            qCWarning(lcShell) << "cannot load the pack" << registeredPack;
        source = QUrl(QStringLiteral("qrc:/settings/main.qml"));
    }

    // The pages load speaking the stored language.
    installTranslation(mainWindow->languageIndex());
    messageBox = new MsgBox(this);
    progress = new ProgressBox(this);
    for (const QVariant &hint : std::as_const(mainWindow->hints))
        languageNames.append(hint.toMap().value(QStringLiteral("name")));

    qmlView->load(source, QStringLiteral("wSettings"), this);
    resize(qmlView->size());
    setMinimumSize(qmlView->size());

    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "index", 0);
    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "items", languageNames);
    const int language = mainWindow->languageIndex();
    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "index", language);
    // The hint line speaks the stored language from the start, not only after a pick.
    const QString hintFile = hintFileName(language);
    if (!hintFile.isEmpty())
        loadHintFile(ProgramFolder::filePath(hintFile));
    qmlView->setObjectProperty(QStringLiteral("ddlKeyboardKeymap"), "index",
                               settings->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    qmlView->setObjectProperty(QStringLiteral("chbAutoSaveWhenKelmExit"), "isChecked",
                               settings->value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false).toBool());
    // The notices page is made when its tab is first shown (a page of another folder may have
    // it at once).
    showNoticeOptions();
    if (QObject *notices = qmlView->findObject(QStringLiteral("noticesTab")))
        connect(notices, SIGNAL(loaded()), this, SLOT(showNoticeOptions()));
    qmlView->setObjectProperty(QStringLiteral("ddlBackground"), "index", getBackground());
    const QString skin = mainWindow->appDir + QStringLiteral("/skin/settings/");
    if (QDir(skin).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skin);

    QStringList modelNames;
    for (const DeviceTableEntry &row : std::as_const(mainWindow->deviceTable))
        modelNames.append(row.modelName);
    qmlView->setObjectProperty(QStringLiteral("console"), "modelNames", modelNames);

    const QList<FoundDevice> found = mainWindow->foundDevices;
    for (const FoundDevice &device : found) {
        if (device.did >= 0 && device.did < mainWindow->deviceTable.size())
            addDevice(mainWindow->deviceTable.at(device.did).type, device.did, device.hidPath);
    }
    if (!mainWindow->permissionNotice.isEmpty())
        showPermissionNotice(mainWindow->permissionNotice);
    // A device met later checks its file then; what was set back before this window is told now.
    connect(SettingsCheck::Notes::instance(), &SettingsCheck::Notes::noted, this, &KELM::tellSettingsSetBack,
            Qt::QueuedConnection);
    QTimer::singleShot(0, this, &KELM::tellSettingsSetBack);
}

void KELM::tellSettingsSetBack()
{
    const QStringList noted = SettingsCheck::takeNoted();
    if (noted.isEmpty())
        return;
    qCWarning(lcShell).noquote() << "settings set back:" << noted.join(QStringLiteral("; "));
    messageBox->ask(nullptr, QString(), 6, SettingsCheck::sentence(noted), tr("OK"), QString(), QString(), {});
}

KELM::~KELM()
{
    // Device windows go before anything they may reach.
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows))
        delete window.data();
    deviceWindows.clear();
    delete cm108ahUserEqModes;
    cm108ahUserEqModes = nullptr;
    delete qmlView;
    qmlView = nullptr;
    if (!registeredPack.isEmpty())
        QResource::unregisterResource(registeredPack);
    delete messageBox;
    messageBox = nullptr;
    delete progress;
    progress = nullptr;
    // The view that published them is gone, so they can go at once; a new window makes new ones.
    delete CM108AH::instance();
    CM108B::instance()->setSettingsWindow(nullptr);
    delete CM108B::instance();
}

void KELM::showNoticeOptions()
{
    for (const char *notice : noticeOptions) {
        const QString name = QString::fromLatin1(notice);
        qmlView->setObjectProperty(name, "genre", settings->value(name + QStringLiteral("/genre"), 0).toInt());
        qmlView->setObjectProperty(name, "useSound", settings->value(name + QStringLiteral("/useSound"), false).toBool());
        qmlView->setObjectProperty(name, "useOSD", settings->value(name + QStringLiteral("/useOSD"), false).toBool());
    }
    qmlView->setObjectProperty(QStringLiteral("osdcoButtons"), "index",
                               settings->value(QStringLiteral("osdcoButtons/index"), 2).toInt());
    qmlView->setObjectProperty(QStringLiteral("pb"), "index", settings->value(QStringLiteral("pb/index"), 4).toInt());
    qmlView->setObjectProperty(QStringLiteral("fso"), "index", settings->value(QStringLiteral("fso/index"), 0).toInt());
}

bool KELM::isBoxShown() const
{
    return (messageBox && messageBox->isVisible()) || (progress && progress->isVisible());
}

void KELM::setOption(const QString &key, const QVariant &value)
{
    settings->setValue(key, value);
    FileWrite::saveSettings(*settings);
}

// ---- program options

void KELM::applyProfiles()
{
    qCDebug(lcShell) << "apply";
}

void KELM::setAutoSaveWhenKelmExit(bool isChecked)
{
    setOption(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), isChecked);
    qmlView->setObjectProperty(QStringLiteral("chbAutoSaveWhenKelmExit"), "isChecked",
                               settings->value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false).toBool());
}

void KELM::setConfigNoticeOptionGenre(QString objectName, int genre)
{
    setOption(objectName + QStringLiteral("/genre"), genre);
}

void KELM::setConfigNoticeOptionUseSound(QString objectName, bool useSound)
{
    setOption(objectName + QStringLiteral("/useSound"), useSound);
}

void KELM::setConfigNoticeOptionUseOSD(QString objectName, bool useOSD)
{
    setOption(objectName + QStringLiteral("/useOSD"), useOSD);
}

void KELM::testOSDColorOption(QString osdProfile, QString osd)
{
    OSD *display = mainWindow->osd;
    if (!display)
        return;
    display->showProfile(osdProfile);
    display->removeOsd(testOsdId);
    testOsdId = display->showTextWithResult(osd, settings->value(QStringLiteral("pb/index"), 4).toInt(),
                                            settings->value(QStringLiteral("fso/index"), 0).toInt(), testNoticeMs, -1);
}

void KELM::setOSDColorButtons(int index)
{
    setOption(QStringLiteral("osdcoButtons/index"), index);
}

void KELM::setPositionButtons(int index)
{
    setOption(QStringLiteral("pb/index"), index);
}

void KELM::setFontSizeOptions(int index)
{
    setOption(QStringLiteral("fso/index"), index);
}

void KELM::setBackgrounds(QVariantList backgrounds)
{
    QStringList names;
    for (const QVariant &background : backgrounds)
        names << background.toString();
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->setBackgrounds(names);
    }
}

void KELM::setBackground(int index)
{
    // Written out with the settings' next sync.
    settings->setValue(QStringLiteral("ddlBackground/index"), index);
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->setBackgroundIndex(index);
    }
}

int KELM::getBackground()
{
    return settings->value(QStringLiteral("ddlBackground/index"), 0).toInt();
}

void KELM::show()
{
    QWidget::show();
    const int did = qmlView->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt();
    if (HIDDeviceUI *window = deviceWindows.value(did))
        window->show();
    mainWindow->showHostWindow(qmlView->call(QStringLiteral("console"), "getCurrentDevicePath").toString());
}

void KELM::hide()
{
    QTimer::singleShot(minimiseDelayMs, mainWindow, &Widget::funcMinimize);
}

void KELM::move4Qml(int x, int y)
{
    mainWindow->move(x, y + mainWindowOffset);
    move(x, y);
}

void KELM::openUrl(QString url)
{
    mainWindow->openUrl(url);
}

QString KELM::getKelmVersion()
{
    return mainWindow->indexScriptVersion();
}

QString KELM::getKelmPath()
{
    return mainWindow->appDir;
}

bool KELM::removeDirectory(QString path)
{
    return mainWindow->removeDirectory(path);
}

void KELM::playMusic(QString file)
{
    mainWindow->playMusic(file);
}

// ---- file browsers

void KELM::setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters, bool showFileExtension)
{
    FolderListing::setDir(qmlView, objectName, path, dirName, nameFilters, showFileExtension, mainWindow->appDir);
}

void KELM::refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                      bool showFileExtension, QStringList dirs, QStringList files)
{
    FolderListing::refreshDir(qmlView, objectName, path, dirName, nameFilters, showFileExtension, dirs, files,
                              mainWindow->appDir);
}

// ---- languages and hints

void KELM::installTranslation(int index)
{
    if (mainWindow->translator) {
        QCoreApplication::removeTranslator(mainWindow->translator);
        delete mainWindow->translator;
    }
    mainWindow->translator = new QTranslator(mainWindow);

    if (index >= 0 && index < mainWindow->hints.size()) {
        const QVariantMap entry = mainWindow->hints.at(index).toMap();
        if (entry.value(QStringLiteral("code")).toInt() == chineseLanguageCode) {
            if (!mainWindow->translator->load(QStringLiteral("kelm_zh"), QStringLiteral(":/i18n")))
                qCDebug(lcShell) << "no translation kelm_zh";
            QCoreApplication::installTranslator(mainWindow->translator);
        }
    }
}

void KELM::setExplainLanguage(int index)
{
    // The pages are read again: not under a change one of them waits on.
    if (HidWrites::putOffWhileAChangeWaits(this, [this, index] { setExplainLanguage(index); }))
        return;
    setOption(QStringLiteral("ddlExplainLanguage/index"), index);
    installTranslation(index);
    const QString hintFile = hintFileName(index);
    loadHintFile(hintFile.isEmpty() ? QString() : ProgramFolder::filePath(hintFile));
    if (!shownHintKey.isEmpty())
        hint(shownHintKey);

    emit languageChanged();
    // The device pages share an engine: it gives their words again once.
    QSet<QQmlEngine *> retranslated;
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (!window)
            continue;
        emit window->languageChanged();
        // The device pages read their words through qsTr alone: their engine gives them again,
        // and as lists given new words show their first row, the pages read the profile back.
        for (QmlView *view : window->findChildren<QmlView *>()) {
            if (!retranslated.contains(view->engine())) {
                retranslated.insert(view->engine());
                view->engine()->retranslate();
            }
            view->callRoot("reloadPages");
        }
        window->setLanguage(index);
    }
    mainWindow->retranslate(index, hintFile, false);
    if (messageBox)
        emit messageBox->languageChanged();
}

void KELM::setKeyboardKeymap(int index)
{
    setOption(QStringLiteral("ddlKeyboardKeymap/index"), index);
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->setKeyMap(index);
    }
    mainWindow->setHostsKeyMap(index);
}

QString KELM::hintFileName(int index) const
{
    if (index < 0 || index >= mainWindow->hints.size())
        return QString();
    return mainWindow->hints.at(index).toMap().value(QStringLiteral("file")).toString();
}

QString KELM::hint(QString key)
{
    shownHintKey = key;
    const QString text = hintText(key);
    qmlView->setObjectProperty(QStringLiteral("txtHint"), "text", text);
    return text;
}

QString KELM::hintText(QString key) const
{
    return hintTable.value(key, key);
}

void KELM::loadHintFile(QString path)
{
    hintTable = HintFile::read(path);
}

// ---- device list and headset page

void KELM::addDevice(int type, int did, QString path)
{
    if (did < 0 || did >= mainWindow->deviceTable.size())
        return;
    const DeviceTableEntry &row = mainWindow->deviceTable.at(did);
    if (row.lib == QLatin1String("cm108") || row.lib == QLatin1String("cm108b")) {
        const bool chipB = row.lib == QLatin1String("cm108b");
        qmlView->call(QStringLiteral("ddlExplainLanguage"), "timePauseMagicOn");
        cm108Did = did;
        if (chipB)
            CM108B::instance()->init();
        else
            CM108AH::instance()->init();
        publishHeadset(chipB);
        qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "items", languageNames);
        qmlView->call(QStringLiteral("ddlExplainLanguage"), "timePauseMagicOff");
        // The headset's buttons act through its page, shown or not.
        qmlView->makeLoaded(QStringLiteral("headsetTab"));
        qmlView->call(chipB ? QStringLiteral("Cm108b") : QStringLiteral("Cm108ah"), "init");
        qmlView->call(QStringLiteral("console"), "addDevice", {type, did, path});
        return;
    }
    if (Widget::isPlainFileName(row.lib) && QFile::exists(ProgramFolder::filePath(row.lib))) {
        qmlView->call(QStringLiteral("console"), "addDevice", {type, did, path});
        return;
    }
    offerLibrary(did);
}

void KELM::offerLibrary(int did)
{
    QList<bool> &offered = mainWindow->driverOffered;
    if (did < offered.size() && offered.at(did))
        return;
    // Rows 1 and 2 are the two rows of one keyboard library: one offer for both.
    for (int row : (did == 1 || did == 2) ? QList<int>{1, 2} : QList<int>{did}) {
        if (row < offered.size())
            offered[row] = true;
    }
    const DeviceTableEntry &row = mainWindow->deviceTable.at(did);
    const QString model = offerModelName(mainWindow->deviceTable, row.pid);
    if (!model.isEmpty())
        lastOfferModel = model;
    const int answer = messageBox->showMsg(6, tr("%1 is detected, do you want to download drivers?").arg(lastOfferModel),
                                           tr("Yes"), tr("No"), QString(), 0);
    if (answer == 1) {
        QTimer::singleShot(recheckDelayMs, mainWindow, &Widget::checkDevices);
        return;
    }
    downloadDeviceLibrary(did);
}

void KELM::publishHeadset(bool chipB)
{
    QQmlContext *context = qmlView->rootContext();
    QObject *chip = chipB ? static_cast<QObject *>(CM108B::instance()) : static_cast<QObject *>(CM108AH::instance());
    QObject *presets = chipB ? static_cast<QObject *>(cm108bUserEqModes) : static_cast<QObject *>(cm108ahUserEqModes);
    QList<QObject *> speakers;
    if (chipB) {
        for (Cm108bVirtualSpeaker *speaker : CM108B::instance()->virtualSpeakers())
            speakers.append(speaker);
    } else {
        for (Cm108ahVirtualSpeaker *speaker : CM108AH::instance()->virtualSpeakers())
            speakers.append(speaker);
    }
    context->setContextProperty(QStringLiteral("CM108AH"), chip);
    context->setContextProperty(QStringLiteral("UserEqModes"), presets);
    context->setContextProperty(QStringLiteral("VSpeakerHead"),
                                chipB ? static_cast<QObject *>(CM108B::instance()->virtualSpeakerHead())
                                      : static_cast<QObject *>(CM108AH::instance()->virtualSpeakerHead()));
    if (speakers.size() < 8)
        return;
    const int *order = chipB ? cm108bSpeakerOrder : cm108ahSpeakerOrder;
    for (int i = 0; i < 8; ++i)
        context->setContextProperty(QLatin1String(speakerNames[i]), speakers.at(order[i]));
}

void KELM::showPermissionNotice(const QString &text)
{
    qmlView->setObjectProperty(QStringLiteral("console"), "permissionNotice", text);
}

void KELM::setDeviceBeingRead(int did, QString path, bool reading)
{
    qmlView->call(QStringLiteral("console"), "setBeingRead", {did, path, reading});
}

namespace {

// A window is let go of only from the loop it was opened in: a question or a dialog its page
// opened runs a loop of its own, and the page's handler that asked goes on once it closes.
void deleteOutsideItsQuestions(const QPointer<HIDDeviceUI> &window)
{
    if (window)
        deleteOnceLoopsAreBack(window.data(), window->property(WindowLoopLevel).toInt());
}

} // namespace

void KELM::removeDevice(int did, QString path)
{
    qmlView->call(QStringLiteral("console"), "removeDevice", {did, path});
    if (QPointer<HIDDeviceUI> window = deviceWindows.take(did)) {
        window->hide();
        HidWrites::whenUnwound(window, [window] { deleteOutsideItsQuestions(window); });
    }
}

void KELM::closeDevice(int did)
{
    for (int i = 0; i < mainWindow->foundDevices.size(); ++i) {
        if (mainWindow->foundDevices.at(i).did == did) {
            mainWindow->closeFoundDevice(i);
            return;
        }
    }
}

void KELM::hideDevices()
{
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->hide();
    }
    mainWindow->hideHostWindows();
}

void KELM::showDeviceList()
{
    hideDevices();
    raise();
    activateWindow();
}

void KELM::showDevice(int did, QString path)
{
    if ((did >= 9 && did <= 13) || did == 28 || did == 30) {
        mainWindow->checkDriver(did);
        return;
    }
    if (did == 25)
        return;
    // The device windows' relative folders are the program's.
    QDir::setCurrent(mainWindow->appDir);
    if (!deviceWindows.value(did)) {
        // Its own object, not a second one beside the one being read.
        mainWindow->finishReading(did);
        HIDDevice *device = HIDDevice::createDevice(did);
        if (!device) {
            mainWindow->showHostWindow(path);
            return;
        }
        HIDDeviceUI *window = device->createUI(this);
        if (!window)
            return;
        deviceWindows.insert(did, window);
        window->setProperty(WindowLoopLevel, QThread::currentThread()->loopLevel());
        window->setLanguage(mainWindow->languageIndex());
    }
    HIDDeviceUI *window = deviceWindows.value(did);
    nameAsListed(window, did);
    window->move(pagesRect().topLeft());
    window->show();
    // The device window lies over the list: it takes the keys, on its first control.
    if (auto *view = window->findChild<QmlView *>())
        QTimer::singleShot(0, view, [view] { view->focusFirstControl(true); });
    new OpeningClickGuard(window);
    // The list's hint bar stays in sight below a device window: its hint is not the device's.
    hint(QString());
    mainWindow->showHostWindow(path);
}

QRect KELM::pagesRect() const
{
    const QSize page = qmlView->size();
    return QRect(QPoint(qMax(0, (width() - page.width()) / 2), qMax(0, (height() - page.height()) / 2)), page);
}

void KELM::placePages()
{
    const QPoint at = pagesRect().topLeft();
    qmlView->move(at);
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->move(at);
    }
}

void KELM::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void KELM::paintEvent(QPaintEvent *event)
{
    // The window draws nothing where its pages lie (they may be see-through at their edges).
    QPainter painter(this);
    painter.setClipRegion(QRegion(event->rect()).subtracted(pagesRect()));
    // The application's colour: the window's own is see-through by its style.
    painter.fillRect(rect(), QApplication::palette().window());
}

void KELM::nameAsListed(HIDDeviceUI *window, int did) const
{
    // The window's heading names the device as the device list does.
    auto *view = window->findChild<QmlView *>();
    if (view && did >= 0 && did < mainWindow->deviceTable.size())
        view->pageContext()->setContextProperty(QStringLiteral("listedName"), mainWindow->deviceTable.at(did).modelName);
}

void KELM::OnHandleAudioControl(int buttonID, int buttonState)
{
    qmlView->call(QStringLiteral("Cm108ah"), "gpioCmd108", {buttonID, buttonState});
}

void KELM::slotCM108AHCmdFailed()
{
    qCDebug(lcShell) << "slotCM108AHCmdFailed";
}

void KELM::slotCM108BCmdFailed()
{
    qCDebug(lcShell) << "slotCM108BCmdFailed";
}
