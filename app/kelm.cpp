#include "app/kelm.h"

#include "app/headsetstandins.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QResource>
#include <QSettings>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

QString offerModelName(quint16 pid)
{
    static const QMap<quint16, const char *> names = {
        {0x7603, "TOLM Essential"}, {0xB400, "KORVO"},        {0xB401, "DRASK"},
        {0xB402, "QUARIL"},         {0xB403, "QUARIL"},       {0xB404, "GRAVIN"},
        {0xB405, "CELDOR"},         {0xB406, "DRASK LASER"},  {0xB407, "QUARIL Lite"},
        {0xB40E, "QUARIL Lite"},    {0xB408, "GRAVIN LASER"}, {0xB409, "TOLM"},
        {0xB410, "TOLM"},           {0xB40A, "VELLIN"},       {0xB40B, "VELLIN LASER"},
        {0xB40C, "SABLO"},          {0xB40D, "SABLO LASER"},  {0xB40F, "VELLIN Lite"},
        {0xB4F8, "Vorpex KAV"},     {0xB4F9, "Vorpex KAV"},   {0xB4FB, "MAVIK Elite"},
        {0xB4FC, "MAVIK W8"},       {0xB4FD, "LUNET"},        {0xB4FE, "MAVIK"},
        {0xB4FF, "FERROW"},         {0xB500, "QUARIL RGB"},   {0xB506, "QUARIL R7 RGB"},
        {0xB507, "QUARIL Q7|N5"},   {0xB508, "QUARIL Q7|N5"}, {0xB50A, "Korvo R7 RGB"},
        {0xB50B, "LUNET Q7"},       {0xB50D, "Korvo Q7"},     {0xB50E, "QUARIL Vorpex KAV"},
        {0xB50F, "QUARIL Vorpex KAV"}, {0xB510, "QUARIL Vorpex KAV 2 RGB"},
    };
    const char *name = names.value(pid);
    return name ? QString::fromLatin1(name) : QString();
}

} // namespace

KELM::KELM(Widget *parent) : QWidget(parent), mainWindow(parent)
{
    connect(CM108AH::instance(), &CM108AH::onCmdFailed, this, &KELM::slotCM108AHCmdFailed);
    connect(CM108B::instance(), &CM108B::onCmdFailed, this, &KELM::slotCM108BCmdFailed);
    CM108B::instance()->settingsWindow = this;

    move(mainWindow->x(), mainWindow->y() - 690);
    setStyleSheet(QStringLiteral("background:transparent;"));
    setAttribute(Qt::WA_TranslucentBackground);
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
        packRegistered = QResource::registerResource(mainWindow->appDir + QStringLiteral("/kelm.qrs"));
        source = QUrl(QFile::exists(QStringLiteral(":/settings/main.qml")) ? QStringLiteral("qrc:/settings/main.qml")
                                                                           : QStringLiteral("qrc:/basic/settings.qml"));
    }

    messageBox = new MsgBox(this);
    progress = new ProgressBox(this);
    for (const QVariant &hint : std::as_const(mainWindow->hints))
        languageNames.append(hint.toMap().value(QStringLiteral("name")));

    qmlView->load(source, QStringLiteral("wSettings"), this);
    resize(qmlView->size());

    QSettings *settings = mainWindow->settings;
    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "index", 0);
    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "items", languageNames);
    qmlView->setObjectProperty(QStringLiteral("ddlExplainLanguage"), "index",
                               settings->value(QStringLiteral("ddlExplainLanguage/index"), 0).toInt());
    qmlView->setObjectProperty(QStringLiteral("ddlKeyboardKeymap"), "index",
                               settings->value(QStringLiteral("ddlKeyboardKeymap/index"), 0).toInt());
    qmlView->setObjectProperty(QStringLiteral("chbAutoSaveWhenKelmExit"), "isChecked",
                               settings->value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false).toBool());
    for (const char *notice : {"cnoProfileChange", "cnoDPIChange", "cnoSensitivityChange", "cnoVolumeChange"}) {
        const QString name = QString::fromLatin1(notice);
        qmlView->setObjectProperty(name, "genre", settings->value(name + QStringLiteral("/genre"), 0).toInt());
        qmlView->setObjectProperty(name, "useSound", settings->value(name + QStringLiteral("/useSound"), false).toBool());
        qmlView->setObjectProperty(name, "useOSD", settings->value(name + QStringLiteral("/useOSD"), false).toBool());
    }
    qmlView->setObjectProperty(QStringLiteral("osdcoButtons"), "index",
                               settings->value(QStringLiteral("osdcoButtons/index"), 2).toInt());
    qmlView->setObjectProperty(QStringLiteral("pb"), "index", settings->value(QStringLiteral("pb/index"), 4).toInt());
    qmlView->setObjectProperty(QStringLiteral("fso"), "index", settings->value(QStringLiteral("fso/index"), 0).toInt());
    qmlView->setObjectProperty(QStringLiteral("ddlBackground"), "index", getBackground());
    const QString skin = mainWindow->appDir + QStringLiteral("/skin/settings/");
    if (QDir(skin).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skin);

    const QList<FoundDevice> found = mainWindow->foundDevices;
    for (const FoundDevice &device : found) {
        if (device.did >= 0 && device.did < mainWindow->deviceTable.size())
            addDevice(mainWindow->deviceTable.at(device.did).type, device.did, device.hidPath);
    }
}

KELM::~KELM()
{
    // Device windows go before anything they may reach.
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows))
        delete window.data();
    deviceWindows.clear();
    delete qmlView;
    qmlView = nullptr;
    if (packRegistered)
        QResource::unregisterResource(mainWindow->appDir + QStringLiteral("/kelm.qrs"));
    delete messageBox;
    delete progress;
    // The view that published them is gone, so they can go at once; a new window makes new ones.
    delete CM108AH::instance();
    delete CM108B::instance();
}

bool KELM::isBoxShown() const
{
    return (messageBox && messageBox->isVisible()) || (progress && progress->isVisible());
}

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
        qmlView->call(chipB ? QStringLiteral("Cm108b") : QStringLiteral("Cm108ah"), "init");
        qmlView->call(QStringLiteral("console"), "addDevice", {type, did, path});
        return;
    }
    if (Widget::isPlainFileName(row.lib) && QFile::exists(mainWindow->appDir + QLatin1Char('/') + row.lib)) {
        qmlView->call(QStringLiteral("console"), "addDevice", {type, did, path});
        return;
    }
    if (mainWindow->driverOffered.value(did))
        return;
    mainWindow->driverOffered[did] = true;
    if (did == 1 || did == 2) {
        mainWindow->driverOffered[1] = true;
        if (mainWindow->driverOffered.size() > 2)
            mainWindow->driverOffered[2] = true;
    }
    const QString model = offerModelName(row.pid);
    if (!model.isEmpty())
        lastOfferModel = model;
    const int answer = messageBox->showMsg(6, tr("%1 is detected, do you want to download drivers?").arg(lastOfferModel),
                                           tr("Yes"), tr("No"), QString(), 0);
    if (answer == 1) {
        QTimer::singleShot(500, mainWindow, &Widget::checkDevices);
        return;
    }
    downloadDeviceLibrary(did);
}

void KELM::publishHeadset(bool chipB)
{
    QQmlContext *context = qmlView->rootContext();
    QObject *chip = chipB ? static_cast<QObject *>(CM108B::instance()) : static_cast<QObject *>(CM108AH::instance());
    const QList<QObject *> speakers = chipB ? CM108B::instance()->virtualSpeakers() : CM108AH::instance()->virtualSpeakers();
    context->setContextProperty(QStringLiteral("CM108AH"), chip);
    context->setContextProperty(QStringLiteral("VSpeakerHead"), chipB ? CM108B::instance()->virtualSpeakerHead()
                                                                      : CM108AH::instance()->virtualSpeakerHead());
    if (speakers.size() < 8)
        return;
    static const char *names[] = {"VSpeakerL", "VSpeakerR", "VSpeakerC", "VSpeakerSub",
                                  "VSpeakerLs", "VSpeakerRs", "VSpeakerLb", "VSpeakerRb"};
    static const int ahOrder[] = {0, 1, 2, 3, 4, 5, 6, 7};
    static const int bOrder[] = {0, 2, 1, 7, 6, 3, 5, 4};
    for (int i = 0; i < 8; ++i)
        context->setContextProperty(QString::fromLatin1(names[i]), speakers.at(chipB ? bOrder[i] : ahOrder[i]));
}

void KELM::removeDevice(int did, QString path)
{
    qmlView->call(QStringLiteral("console"), "removeDevice", {did, path});
    if (QPointer<HIDDeviceUI> window = deviceWindows.take(did))
        delete window.data();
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

void KELM::slotCM108AHCmdFailed()
{
    qCDebug(lcShell) << "slotCM108AHCmdFailed";
}

void KELM::slotCM108BCmdFailed()
{
    qCDebug(lcShell) << "slotCM108BCmdFailed";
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
    QTimer::singleShot(200, mainWindow, &Widget::funcMinimize);
}

void KELM::move4Qml(int x, int y)
{
    mainWindow->move(x, y + 690);
    move(x, y);
}

void KELM::hideDevices()
{
    for (const QPointer<HIDDeviceUI> &window : std::as_const(deviceWindows)) {
        if (window)
            window->hide();
    }
    mainWindow->hideHostWindows();
}

void KELM::showDevice(int did, QString path)
{
    if ((did >= 9 && did <= 13) || did == 28 || did == 30) {
        mainWindow->checkDriver(did);
        return;
    }
    if (did == 25)
        return;
    if (!deviceWindows.value(did)) {
        HIDDevice *device = HIDDevice::createDevice(did);
        if (!device) {
            mainWindow->showHostWindow(path);
            return;
        }
        HIDDeviceUI *window = device->createUI(this);
        if (!window)
            return;
        deviceWindows.insert(did, window);
        window->setLanguage(mainWindow->settings->value(QStringLiteral("ddlExplainLanguage/index"), 0).toInt());
    }
    deviceWindows.value(did)->show();
    mainWindow->showHostWindow(path);
}

QString KELM::getKelmVersion()
{
    return mainWindow->indexScriptVersion();
}

QString KELM::getKelmPath()
{
    return mainWindow->appDir;
}

int KELM::getBackground()
{
    return mainWindow->settings->value(QStringLiteral("ddlBackground/index"), 0).toInt();
}
