#include "devices/drask/draskui.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskfirmwarecheck.h"
#include "devices/drask/draskmodels.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

bool isDeveloperMode()
{
    return QFile::exists(ProgramFolder::filePath(QStringLiteral("__dev__.ini")));
}

QString packPath(const QString &key)
{
    return ProgramFolder::filePath(key + QStringLiteral(".qrs"));
}

} // namespace

QString DraskUI::qmlKeyOf(quint16 productId)
{
    return DraskModels::text(DraskModels::modelOf(productId).packKey);
}

QString DraskUI::skinFolderOf(quint16 productId)
{
    return DraskModels::text(DraskModels::modelOf(productId).skinFolder);
}

int DraskUI::keyboardCategoryOf(quint16 productId)
{
    return DraskModels::modelOf(productId).keyboardCategory;
}

DraskUI::DraskUI(quint16 productId, QWidget *parent, HIDDevice *dev)
    : DevicePageWindow(parent, dev), pid(productId)
{
    keyboardCat = keyboardCategoryOf(pid);
    key = qmlKeyOf(pid);
    const QString skinFolder = skinFolderOf(pid);
    if (!skinFolder.isEmpty())
        skinPath = ProgramFolder::path() + skinFolder;
    setGeometry(0, 0, 1024, 690);
    keyFunctionTable = keyFunctionTableOf(pid);

    qmlView = new QmlView(this);
    qmlView->setGeometry(0, 0, 1024, 690);
    QUrl source;
    if (isDeveloperMode()) {
        source = QUrl::fromLocalFile(ProgramFolder::filePath(QStringLiteral("qml/drask/") + key + QStringLiteral(".qml")));
    } else {
        // A missing pack leaves the view empty; every later step then finds nothing.
        QResource::registerResource(packPath(key));
        source = QUrl(QStringLiteral("qrc:/drask/") + key + QStringLiteral(".qml"));
    }
    qmlView->load(source, QStringLiteral("DraskWidget"), this);

    FilePanes::Config panesConfig;
    if (Drask *d = drask()) {
        panesConfig.modelName = d->modelName();
        panesConfig.settings = d->settings();
    }
    panesConfig.translationContext = "DraskUI";
    panesConfig.findObject = [this](const QString &name) { return qmlView->findObject(name); };
    panesConfig.dialogParent = this;
    panes = new FilePanes(panesConfig, this);
    SoundEditor::Config editorConfig;
    if (Drask *d = drask())
        editorConfig.settingsFolder = d->settingsFolder();
    editorConfig.findObject = panesConfig.findObject;
    soundEditor = new SoundEditor(editorConfig, this);
    // A sound file is let go of by the editor before it is removed.
    panes->setSoundEditor(soundEditor);
    // Keys that played a renamed or removed macro follow it.
    connect(panes, &FilePanes::fileRenamed, this, [this](FilePanes::FileKind kind, const QString &from, const QString &to) {
        if (Drask *d = drask(); d && kind == FilePanes::MacroFile)
            d->renameMacroReferences(from, to);
    });
    connect(panes, &FilePanes::fileRemoved, this, [this](FilePanes::FileKind kind, const QString &path) {
        if (Drask *d = drask(); d && kind == FilePanes::MacroFile)
            d->resetMacroKeys(path);
    });

    if (kelmWindow) {
        int backgroundIndex = 0;
        if (QMetaObject::invokeMethod(kelmWindow, "getBackground", Q_RETURN_ARG(int, backgroundIndex)))
            qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
    }

    pointFileBrowsers();
    sendProfileNames();
    showCurrentProfile();

    const bool hasMouseFunction = qmlView->findObject(QStringLiteral("pageMouseFunction")) != nullptr;
    qmlView->call(QStringLiteral("pageMouseLuminance"), "load");
    if (hasMouseFunction) {
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
        qmlView->setObjectProperty(QStringLiteral("pageMouseFunction"), "visible", true);
    } else {
        qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    }
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", deviceMacroModified());

    if (!skinPath.isEmpty() && QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);
}

DraskUI::~DraskUI()
{
    if (Drask *d = drask())
        d->windowClosed(this);
    delete qmlView;
    qmlView = nullptr;
    // Tested again: a window opened outside developer mode keeps its pack until now.
    if (!isDeveloperMode())
        QResource::unregisterResource(packPath(key));
}

Drask *DraskUI::drask() const
{
    return qobject_cast<Drask *>(device.data());
}

DraskProfile *DraskUI::currentProfile() const
{
    Drask *d = drask();
    return d ? d->currentProfile() : nullptr;
}

DraskProfile *DraskUI::profileAt(int profileNo) const
{
    Drask *d = drask();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return nullptr;
    return d->profiles().at(profileNo);
}

void DraskUI::pointFileBrowsers()
{
    if (Drask *d = drask())
        DevicePageWindow::pointFileBrowsers(d->settings(), d->macroFolder(), d->soundFolder(), d->timerFolder());
}

void DraskUI::sendProfileNames()
{
    sendProfileNamesOf(drask());
}

void DraskUI::showCurrentProfile()
{
    if (Drask *d = drask()) {
        const QVariantList current{int(d->currentProfileIndex())};
        qmlView->call(QStringLiteral("menu"), "setCurrentProfile", current);
        qmlView->call(QStringLiteral("menu2"), "setCurrentProfile", current);
    }
}

void DraskUI::refreshProfileMenu()
{
    qmlView->call(QStringLiteral("menu"), "refreshProfile");
}

int DraskUI::deviceType()
{
    const DraskModels::Model *model = DraskModels::find(pid);
    return model ? model->deviceId : -1;
}

void DraskUI::setLanguage(int languageIndex)
{
    emit languageChanged();
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    sendProfileNames();
}

void DraskUI::setBackgrounds(QStringList backgrounds)
{
    if (backgrounds.size() >= 2)
        qmlView->setObjectProperty(QString(), "background", backgrounds.at(1));
}

void DraskUI::setBackgroundIndex(int backgroundIndex)
{
    qmlView->setObjectProperty(QString(), "backgroundIndex", backgroundIndex);
}

// --- versions and updates: the settings window holds the online versions ---

void DraskUI::updateFW()
{
    DraskFirmwareCheck::updateFW(this);
}

void DraskUI::autoCheckFWVersion()
{
    if (Drask *d = drask())
        DraskFirmwareCheck::autoCheckFWVersion(this, d->displayName());
}

void DraskUI::autoCheckQrsVersion()
{
    startPackCheck(drask() ? drask()->displayName() : QString());
}

void DraskUI::updateQrs()
{
    DeviceShell::instance()->downloadQrs(deviceType());
}

// --- usage statistics ---

QVariantList DraskUI::muscleMemory()
{
    return statisticsValues();
}

void DraskUI::resetStats()
{
    if (Drask *d = drask())
        d->resetStatistics();
}

void DraskUI::writeMuscleMemory()
{
    if (Drask *d = drask())
        d->slotTimerStorageSpaceData();
}

uint DraskUI::getMeasurementScaleCurrentIndex()
{
    Drask *d = drask();
    return d ? d->measurementScaleCurrentIndex() : 0;
}

void DraskUI::setMeasurementScaleCurrentIndex(uint index)
{
    if (Drask *d = drask())
        d->setMeasurementScaleCurrentIndex(index);
}

QVariantList DraskUI::getAgonixSettings()
{
    Drask *d = drask();
    return d ? d->agonixSettings() : QVariantList();
}

void DraskUI::setAgonixRememberMe(bool isEnabled)
{
    if (Drask *d = drask())
        d->setAgonixRememberMe(isEnabled);
}

void DraskUI::setAgonixAutoLogin(bool isEnabled)
{
    if (Drask *d = drask())
        d->setAgonixAutoLogin(isEnabled);
}

void DraskUI::loginAgonix(QString account, QString password)
{
    if (Drask *d = drask())
        d->postStatistics(account, password);
}

void DraskUI::logoutAgonix()
{
    if (Drask *d = drask())
        d->agonixLogout();
}

void DraskUI::loginFailedAgonixPage()
{
    if (Drask *d = drask())
        d->showLoginFailure();
}

void DraskUI::updateAgonixPage(QVariantList record)
{
    qmlView->call(QStringLiteral("pageAgonix"), "update", {QVariant(record)});
}

void DraskUI::logoutAgonixPage()
{
    qmlView->call(QStringLiteral("pageAgonix"), "logout");
}

void DraskUI::stopStatisticsPolling()
{
    qmlView->setObjectProperty(QStringLiteral("timerMuscleMemory"), "running", false);
}
