#include "devices/korvorgb/korvorgbui.h"

#include "devices/drask/draskfirmwarecheck.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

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

bool isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

QString packPath(const QString &name)
{
    return ProgramFolder::filePath(name + QStringLiteral(".qrs"));
}

} // namespace

KorvoRGBUI::KorvoRGBUI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), pid(productId)
{
    KorvoRGB *d = korvo();
    if (const KorvoRGBModel *model = korvoRGBModel(d ? d->productId() : pid)) {
        qrs = korvoText(model->packKey);
        skinPath = ProgramFolder::filePath(QStringLiteral("skin/") + qrs + QLatin1Char('/'));
    }
    setGeometry(0, 0, 1024, 690);
    definitionMap = initKeyDefinitionMap(d ? d->productId() : pid);

    FilePanes::Config panesConfig;
    if (d) {
        panesConfig.modelName = d->modelName();
        panesConfig.settings = d->settings();
    }
    panesConfig.translationContext = "KorvoRGBUI";
    panesConfig.findObject = [this](const QString &name) { return qmlView ? qmlView->findObject(name) : nullptr; };
    panesConfig.dialogParent = this;
    panes = new FilePanes(panesConfig, this);
    SoundEditor::Config editorConfig;
    if (d)
        editorConfig.settingsFolder = d->settingsPath();
    editorConfig.findObject = panesConfig.findObject;
    soundEditor = new SoundEditor(editorConfig, this);
    panes->setSoundEditor(soundEditor);
    // Keys that play a renamed or removed macro follow it.
    connect(panes, &FilePanes::fileRenamed, this, [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
        if (KorvoRGB *k = korvo(); k && kind == FilePanes::MacroFile)
            k->renameMacroFile(from, to);
    });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        if (KorvoRGB *k = korvo(); k && kind == FilePanes::MacroFile)
            k->forgetMacroFile(path);
    });

    qmlView = new QmlView(this);
    qmlView->setGeometry(0, 0, 1024, 690);
    QUrl source;
    if (isDeveloperMode()) {
        source = QUrl::fromLocalFile(ProgramFolder::filePath(QStringLiteral("qml/drask/") + qrs + QStringLiteral(".qml")));
    } else {
        // A missing pack leaves the view empty; every later step then finds nothing.
        QResource::registerResource(packPath(qrs));
        source = QUrl(QStringLiteral("qrc:/drask/") + qrs + QStringLiteral(".qml"));
    }
    qmlView->load(source, QStringLiteral("DraskWidget"), this);

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }

    pointFileBrowsers();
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
    if (!isDeveloperMode())
        QResource::unregisterResource(packPath(qrs));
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

void KorvoRGBUI::pointFileBrowsers()
{
    if (KorvoRGB *d = korvo())
        DevicePageWindow::pointFileBrowsers(d->settings(), d->macroFolder(), d->soundFolder(), d->timerFolder());
}

void KorvoRGBUI::sendProfileNames()
{
    sendProfileNamesOf(korvo());
}

int KorvoRGBUI::deviceType()
{
    const KorvoRGBModel *model = korvoRGBModel(korvo() ? korvo()->productId() : pid);
    return model ? model->deviceId : -1;
}

void KorvoRGBUI::setLanguage(int languageIndex)
{
    emit languageChanged();
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    sendProfileNames();
}

void KorvoRGBUI::setBackgrounds(QStringList backgrounds)
{
    // A shorter list names no background of this window.
    if (backgrounds.size() >= 2)
        qmlView->setObjectProperty(QString(), "background", backgrounds.at(1));
}

void KorvoRGBUI::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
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
            {QStringLiteral("profileCount"), d && d->model() ? d->model()->profiles : KorvoRGB::ProfileCount},
            {QStringLiteral("dpiStageCount"), p ? int(p->dpiStageCount()) : int(KorvoRGBCommands::DpiStages)},
            {QStringLiteral("dpiValues"), values}};
}

// --- calls of the device ---

void KorvoRGBUI::setMenuCurrentProfile(int index)
{
    qmlView->call(QStringLiteral("menu"), "setCurrentProfile", {index});
}

void KorvoRGBUI::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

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
    DeviceShell *shell = DeviceShell::instance();
    if (onlineFirmwareKnown) {
        shell->downloadFirmware(deviceType());
        return;
    }
    if (!shell->takeFirmwareVersion(deviceType()).isEmpty())
        onlineFirmwareKnown = true;
    QTimer::singleShot(OnlinePollMs, this, &KorvoRGBUI::slot_Online_Load_Update);
}

void KorvoRGBUI::slot_Wait_Kill()
{
    // Closing the device deletes this window.
    DeviceShell::instance()->closeDevice(deviceType());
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
