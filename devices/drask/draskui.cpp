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
    : DraskDesignWindow(parent, dev), pid(productId)
{
    keyboardCat = keyboardCategoryOf(pid);
    key = qmlKeyOf(pid);
    const QString skinFolder = skinFolderOf(pid);
    if (!skinFolder.isEmpty())
        skinPath = ProgramFolder::path() + skinFolder;
    setGeometry(0, 0, 1024, 690);
    keyFunctionTable = keyFunctionTableOf(pid);

    PageSetup setup;
    setup.packFolder = QStringLiteral("drask");
    setup.packKey = key;
    if (Drask *d = drask()) {
        takeDeviceFolders(setup, *d);
        setup.profileFiles = ProfileFiles{d->profileFolder(), d->shortName(), true};
    }
    setup.translationContext = "DraskUI";
    // Its key picker takes the window once the page is made, as it did from the start.
    setup.publishedWhileMade = false;
    buildPage(setup);

    sendProfileNames();
    showCurrentProfile();

    showOpeningPages(deviceMacroModified());

    if (!skinPath.isEmpty() && QDir(skinPath).exists())
        qmlView->setObjectProperty(QString(), "skinPath", skinPath);
}

DraskUI::~DraskUI()
{
    if (Drask *d = drask())
        d->windowClosed(this);
    delete qmlView;
    qmlView = nullptr;
}

// Keys that played a renamed or removed macro follow it.
void DraskUI::pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to)
{
    if (Drask *d = drask(); d && kind == FilePanes::MacroFile)
        d->renameMacroReferences(from, to);
}

void DraskUI::pageFileRemoved(FilePanes::FileKind kind, const QString &path)
{
    if (Drask *d = drask(); d && kind == FilePanes::MacroFile)
        d->resetMacroKeys(path);
}

Drask *DraskUI::drask() const
{
    return mouse();
}

DraskProfile *DraskUI::profileAt(int profileNo) const
{
    Drask *d = drask();
    if (!d || profileNo < 0 || profileNo >= d->profiles().size())
        return nullptr;
    return d->profiles().at(profileNo);
}

void DraskUI::showCurrentProfile()
{
    if (Drask *d = drask())
        setMenuCurrentProfile(int(d->currentProfileIndex()));
}

int DraskUI::deviceType()
{
    const DraskModels::Model *model = DraskModels::find(pid);
    return model ? model->deviceId : -1;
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
    Drask *d = drask();
    if (!d)
        return;
    switch (d->resetStatistics()) {
    case Drask::StatisticsReset::Done: break;
    case Drask::StatisticsReset::NotRead: tell(tr("The mouse's usage record could not be read; nothing was reset.")); break;
    // Cut off part way, the record may hold half of the reset: the window says so.
    case Drask::StatisticsReset::NotTaken:
        tellUnlessTaken(false, tr("The mouse did not take the reset; its counters stay as they were."));
        break;
    }
}

void DraskUI::writeMuscleMemory()
{
    if (Drask *d = drask())
        d->slotTimerStorageSpaceData();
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
    const QString timer = QStringLiteral("timerMuscleMemory");
    // Said once as the page stops asking: a change it shows through the counters (a reset) went
    // unconfirmed.
    if (qmlView->objectProperty(timer, "running").toBool())
        tell(tr("The mouse did not answer when its counters were read; the page shows the ones read last."));
    qmlView->setObjectProperty(timer, "running", false);
}

uint DraskUI::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void DraskUI::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}

void DraskUI::refreshProfileMenu()
{
    DevicePageWindow::refreshProfileMenu();
}
