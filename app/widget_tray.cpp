// The tray, opening and minimising the settings window, applying changes and quitting.
#include "app/widget.h"

#include "platform/hid/hidbus.h"

#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/tesmodll.h"
#include "platform/process/processlauncher.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMoveEvent>
#include <QProcess>
#include <QSettings>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {
constexpr int applyIntervalMs = 200;
// A host or device still modified after this many attempts is given up for this round.
constexpr int maxApplyAttempts = 3;
} // namespace

// A second start asks for the program as the tray's Open does: over an open device window,
// the device list comes to the front.
void Widget::appMsgReceived(QString)
{
    openFromTray();
}

void Widget::funcOpen()
{
    if (settingsWindow && settingsWindow->isBoxShown())
        return;
    if (!settingsWindow) {
        if (settingsWindowState != 0)
            return;
        createSettingsWindow();
    }
    minimised = false;
    show();
    settingsWindow->show();
    ignoreActivation = true;
    activateWindow();
    // The keys go to the settings window, once the main window's activation has come.
    QTimer::singleShot(0, settingsWindow, [window = settingsWindow] { window->activateWindow(); });
    settingsWindowState = 2;
}

void Widget::openFromTray()
{
    if (settingsWindow && settingsWindow->isBoxShown())
        return;
    // Asked while the window is open, the user wants the device list the device windows cover.
    const bool wasOpen = settingsWindow && settingsWindow->isVisible() && !minimised;
    funcOpen();
    if (wasOpen && settingsWindow)
        settingsWindow->showDeviceList();
}

void Widget::funcMinimize()
{
    // Asks every device whether it holds changes: once the change one waits on has ended.
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { funcMinimize(); }))
        return;
    if (!settingsWindow || settingsWindow->isBoxShown())
        return;
    if (confirmLeave()) {
        ignoreActivation = true;
        deleteSettingsWindow();
        ignoreActivation = true;
        hide();
        minimised = true;
    } else if (!applyTimer->isActive()) {
        minimised = false;
    }
}

void Widget::funcQuit()
{
    if (HidWrites::putOffWhileAChangeWaits(this, [this] { funcQuit(); }))
        return;
    if (settingsWindow && settingsWindow->isBoxShown())
        return;
    if (!minimised && !updatePending) {
        quitPending = true;
        if (!confirmLeave()) {
            if (!applyTimer->isActive()) {
                quitPending = false;
                // The user stayed: a restart that waited for this quit is off too.
                restartAfterQuit = false;
            }
            return;
        }
        quitPending = false;
    }
    finishQuit();
}

void Widget::finishQuit()
{
    trayIcon->hide();
    quitDone = true;
    QCoreApplication::quit();
    if (restartAfterQuit) {
        restartAfterQuit = false;
        // Run by main once the event loop has ended and the devices and settings are put away;
        // the desktop asks other programs itself.
        const QString command = settings->value(QStringLiteral("System/restartCommand"), QStringLiteral("systemctl reboot"))
                                    .toString();
        pendingRestart = QProcess::splitCommand(command);
    }
}

void Widget::startRestart(const QStringList &command)
{
    if (!command.isEmpty())
        ProcessLauncher::instance()->startDetached(command.first(), command.mid(1));
}

void Widget::toggleSettingsWindow()
{
    if (settingsWindow)
        funcMinimize();
    else
        funcOpen();
}

bool Widget::anyModified()
{
    for (TesmoDLL *host : std::as_const(hosts)) {
        if (host->isModified())
            return true;
    }
    for (HIDDevice *device : std::as_const(devices)) {
        if (device->isModified())
            return true;
    }
    return false;
}

bool Widget::confirmSaveChanges()
{
    if (!settingsWindow || !anyModified())
        return true;
    if (settings->value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false).toBool()) {
        startApplying();
        return false;
    }
    const int answer = settingsWindow->msgBox()->showMsg(0, QString(), QString(), QString(), QString(), 0);
    if (answer == 0) {
        startApplying();
        return false;
    }
    return answer == 1;
}

bool Widget::confirmLeave()
{
    if (!confirmSaveChanges())
        return false;
    for (TesmoDLL *host : std::as_const(hosts))
        host->closeUI();
    return true;
}

bool Widget::saveThenCheckForUpdate()
{
    if (!anyModified()) {
        startUpdateCheck();
        return true;
    }
    const bool autoSave = settings->value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked"), false).toBool();
    const int answer = autoSave || !settingsWindow
        ? 0
        : settingsWindow->msgBox()->showMsg(0, QString(), QString(), QString(), QString(), 0);
    if (answer == 0) {
        updatePending = true;
        startApplying();
        return true;
    }
    if (answer == 1) {
        startUpdateCheck();
        return true;
    }
    return false;
}

void Widget::startUpdateCheck()
{
    // The check either replaces the program or leaves it as it was; either way nothing waits
    // for it any more, so quitting asks about changes again and minimising minimises.
    updatePending = false;
    if (!settingsWindow || !callSettingsWindow("checkOnlineVersion", {}))
        qCInfo(lcShell) << "no program-update check to start";
}

void Widget::startApplying()
{
    applyAttempts.clear();
    applyGivenUp.clear();
    applyTimer->start(applyIntervalMs);
}

bool Widget::giveUpApplying(const QString &key, const QString &name)
{
    if (applyGivenUp.value(key))
        return true;
    int &attempts = applyAttempts[key];
    if (attempts < maxApplyAttempts) {
        ++attempts;
        return false;
    }
    applyGivenUp.insert(key, true);
    qCWarning(lcShell) << "changes of" << name << "could not be applied";
    callNoticeDisplay("showText", {tr("The changes of %1 could not be saved.").arg(name), -1, -1, 5000, -1});
    return true;
}

void Widget::applyTimerCallBack()
{
    // Tried again at the next tick, once no change waits on a device.
    if (HidWrites::answering())
        return;
    for (auto it = hosts.cbegin(); it != hosts.cend(); ++it) {
        TesmoDLL *host = it.value();
        if (!host->isModified())
            continue;
        QString name = it.key();
        for (const FoundDevice &found : std::as_const(foundDevices)) {
            if (found.hidPath == it.key() && found.did >= 0 && found.did < deviceTable.size())
                name = deviceTable.at(found.did).modelName;
        }
        if (giveUpApplying(QStringLiteral("host:") + it.key(), name))
            continue;
        host->applyChanges();
        return;
    }
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        HIDDevice *device = it.value();
        if (!device->isModified())
            continue;
        const int did = it.key();
        const QString name = did >= 0 && did < deviceTable.size() ? deviceTable.at(did).modelName
                                                                  : QStringLiteral("device %1").arg(did);
        if (giveUpApplying(QStringLiteral("device:%1").arg(did), name))
            continue;
        device->applyChanges();
        return;
    }
    applyTimer->stop();
    applyAttempts.clear();
    applyGivenUp.clear();
    if (quitPending) {
        quitPending = false;
        // Asking again would start over on what was given up; only the hosts' windows close.
        for (TesmoDLL *host : std::as_const(hosts))
            host->closeUI();
        finishQuit();
    } else if (updatePending) {
        startUpdateCheck();
    } else {
        finishMinimise();
    }
}

void Widget::finishMinimise()
{
    for (TesmoDLL *host : std::as_const(hosts))
        host->closeUI();
    ignoreActivation = true;
    deleteSettingsWindow();
    ignoreActivation = true;
    hide();
    minimised = true;
}

void Widget::trayIconClicked(QSystemTrayIcon::ActivationReason reason)
{
    if (settingsWindow && settingsWindow->isBoxShown())
        return;
    if (reason == QSystemTrayIcon::DoubleClick)
        openFromTray();
}

void Widget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (ignoreActivation) {
        ignoreActivation = false;
        return;
    }
    if (isActiveWindow() && !minimised)
        funcOpen();
}

void Widget::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous() || !trayIcon->isVisible()) {
        QWidget::closeEvent(event);
        return;
    }
    trayIcon->showMessage(tr("BRELLIC KELM"), tr("KELM is still running. To quit please click this icon and select Quit"),
                          QSystemTrayIcon::Information, 10000);
    hide();
    event->ignore();
}

void Widget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    followMainWindow(event->pos());
}

void Widget::followMainWindow(QPoint position)
{
    for (TesmoDLL *host : std::as_const(hosts))
        host->moveUI(position);
    if (settingsWindow)
        settingsWindow->move(position.x(), position.y() - 690);
}
