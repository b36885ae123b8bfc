#include "devices/korvorgb/korvorgbui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "platform/hid/hidbus.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

const QString LightingPage = QStringLiteral("pageMouseLuminance");
constexpr int ForcedUpdateAskMs = 1000;
constexpr int OnlinePollMs = 500;
constexpr int UpdaterStartMs = 50;
constexpr int CloseForUpdaterMs = 1000;

} // namespace

KorvoRGBUI::KorvoRGBUI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : MousePageWindow(parent, dev), pid(productId)
{
    KorvoRGB *d = korvo();
    if (const KorvoRGBModel *model = korvoRGBModel(d ? d->productId() : pid)) {
        qrs = korvoText(model->packKey);
        skinPath = ProgramFolder::filePath(QStringLiteral("skin/") + qrs + QLatin1Char('/'));
    }
    setGeometry(0, 0, 1024, 690);
    connect(this, &DevicePageWindow::answered, this, [this] { ++toldCount; });
    definitionMap = initKeyDefinitionMap(d ? d->productId() : pid);

    PageSetup setup;
    setup.packFolder = QStringLiteral("drask");
    setup.packKey = qrs;
    if (d) {
        setup.modelName = d->modelName();
        setup.settings = d->settings();
        setup.soundSettingsFolder = d->settingsPath();
        setup.macroFolder = d->macroFolder();
        setup.soundFolder = d->soundFolder();
        setup.timerFolder = d->timerFolder();
        setup.profileFiles = ProfileFiles{d->profilePath(), d->shortName()};
    }
    setup.translationContext = "KorvoRGBUI";
    buildPage(setup);

    sendProfileNames();
    if (d) {
        const QVariantList current{int(d->currentProfileIndex())};
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", current);
        qmlView->call(QStringLiteral("menu2"), "setCurrentProfile", current);
    }
    qmlView->call(LightingPage, "load_SomeGarbage_Korvo");
    qmlView->call(LightingPage, "loadLogo");
    if (qmlView->findObject(QStringLiteral("pageMouseFunction"))) {
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
        qmlView->setObjectProperty(QStringLiteral("pageMouseFunction"), "visible", true);
    } else {
        qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    }
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", isMacroModified());
    // Blocks that did not read leave the page on a copy the mouse never gave.
    if (KorvoRGBProfile *p = currentProfile(); d && p && !p->readForFile())
        QTimer::singleShot(0, this, [this] {
            if (KorvoRGB *k = korvo())
                VersionCheck::tellDisconnected(this, k->displayName());
        });
    if (QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);

    QTimer::singleShot(ForcedUpdateAskMs, this, &KorvoRGBUI::slotIsNeedReset);
}

KorvoRGBUI::~KorvoRGBUI()
{
    delete soundEditor;
    soundEditor = nullptr;
    if (KorvoRGB *d = korvo(); d && d->deviceWindow() == this)
        d->setWindow(nullptr);
    // The panes find their objects through the view.
    delete panes;
    panes = nullptr;
    delete qmlView;
    qmlView = nullptr;
}

// Keys that play a renamed or removed macro follow it.
void KorvoRGBUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (KorvoRGB *k = korvo(); k && kind == FilePanes::MacroFile)
        k->renameMacroFile(from, to);
}

void KorvoRGBUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (KorvoRGB *k = korvo(); k && kind == FilePanes::MacroFile)
        k->forgetMacroFile(path);
}

KorvoRGB *KorvoRGBUI::korvo() const
{
    return qobject_cast<KorvoRGB *>(device.data());
}

KorvoRGBProfile *KorvoRGBUI::currentProfile() const
{
    KorvoRGB *d = korvo();
    return d ? d->currentProfile() : nullptr;
}

KorvoRGBProfile *KorvoRGBUI::profileAt(int profileNo) const
{
    KorvoRGB *d = korvo();
    return d ? d->profile(profileNo) : nullptr;
}

int KorvoRGBUI::deviceType()
{
    const KorvoRGBModel *model = korvoRGBModel(korvo() ? korvo()->productId() : pid);
    return model ? model->deviceId : -1;
}

QVariantMap KorvoRGBUI::pageFacts() const
{
    QVariantList values;
    // Every value the block codes exactly, in steps of 100.
    for (int dpi = 100; dpi <= KorvoRGBCommands::HighestDpi; dpi += 100)
        values.append(dpi);
    KorvoRGB *d = korvo();
    KorvoRGBProfile *p = currentProfile();
    return {{QStringLiteral("displayName"), d ? d->displayName() : QString()},
            {QStringLiteral("profileCount"), d ? d->profileCount() : 0},
            {QStringLiteral("dpiStageCount"), p ? int(p->dpiStageCount()) : int(KorvoRGBCommands::DpiStages)},
            {QStringLiteral("dpiValues"), values}};
}

// --- calls of the device ---

void KorvoRGBUI::saveLedColor()
{
    qmlView->call(LightingPage, "saveLedColor");
}

void KorvoRGBUI::onKeyPress(int key)
{
    qmlView->call(LightingPage, "onKeyPress", {key});
}

// --- versions and updates ---

void KorvoRGBUI::slotIsNeedReset()
{
    // Its question waits for the user: not in the middle of a change.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { slotIsNeedReset(); }))
        return;
    KorvoRGB *d = korvo();
    if (!d)
        return;
    if (getFWVersion() != QLatin1String("1.01")) {
        // Nothing else starts the automatic checks; they run once the forced update is ruled out.
        if (!checksStarted) {
            checksStarted = true;
            autoCheckFWVersion();
            autoCheckQrsVersion();
        }
        return;
    }
    forcedUpdate = true;
    if (isEnabled())
        setEnabled(false);
    const int answer = DeviceShell::instance()->showMessage(
        6, tr("%1 requires a firmware update. Proceed?").arg(QStringLiteral("KORVO R7 RGB")), QString(), QString(),
        QString(), 0);
    if (answer != 0) {
        QTimer::singleShot(ForcedUpdateAskMs, this, &KorvoRGBUI::slotIsNeedReset);
        return;
    }
    // The updater an earlier download unpacked, if it is still there.
    const QString folder = d->updaterFolder() + QLatin1Char('/');
    const QString updater = folder + korvoText(d->model()->updater);
    if (QFile::exists(updater)) {
        // One that does not start keeps the mouse here; the user was told why.
        if (d->startUnpackedUpdater())
            QTimer::singleShot(CloseForUpdaterMs, this, &KorvoRGBUI::slot_Wait_Kill);
    } else {
        QTimer::singleShot(UpdaterStartMs, this, &KorvoRGBUI::slot_Online_Load_Update);
    }
}

void KorvoRGBUI::slot_Online_Load_Update()
{
    VersionCheck::startForcedDownload(this, QStringLiteral("KORVO R7 RGB"), OnlinePollMs);
}

void KorvoRGBUI::slot_Wait_Kill()
{
    closeDevice();
}

void KorvoRGBUI::updateFW()
{
    DraskFirmwareCheck::updateFW(this);
}

void KorvoRGBUI::autoCheckFWVersion()
{
    if (KorvoRGB *d = korvo())
        DraskFirmwareCheck::autoCheckFWVersion(this, d->displayName());
}

void KorvoRGBUI::autoCheckQrsVersion()
{
    startPackCheck(korvo() ? korvo()->displayName() : QString());
}

void KorvoRGBUI::updateQrs()
{
    DeviceShell::instance()->downloadQrs(deviceType());
}
