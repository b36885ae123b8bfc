#include "framework/devicewindow/versioncheck.h"

#include "framework/deviceshell.h"
#include "framework/devicewindow/windowtext.h"
#include "framework/hiddeviceui.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcVersionCheck, "kelm.versioncheck")

VersionCheck::VersionCheck(QObject *owner) : QObject(owner)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &VersionCheck::step);
}

VersionCheck *VersionCheck::on(QObject *owner, const QString &name)
{
    if (auto *check = owner->findChild<VersionCheck *>(name, Qt::FindDirectChildrenOnly))
        return check;
    auto *check = new VersionCheck(owner);
    check->setObjectName(name);
    return check;
}

void VersionCheck::start(Steps newSteps, int firstDelayMs)
{
    timer.stop();
    steps = std::move(newSteps);
    // A version taken by the run this one replaces is not handed out again: it is kept.
    if (!running)
        taken.clear();
    reason.clear();
    firstDelay = qMax(1, firstDelayMs);
    delay = firstDelay;
    pendingPolls = 0;
    boxWaits = 0;
    running = true;
    step();
}

void VersionCheck::step()
{
    if (!running)
        return;
    if (taken.isEmpty()) {
        const Answer answer = steps.take();
        if (answer.kind == Answer::Ended) {
            stop(answer.why);
            return;
        }
        if (answer.kind == Answer::Pending || answer.version.isEmpty()) {
            if (++pendingPolls > MaxPendingPolls) {
                stop(tr("No answer came from the download host."));
                return;
            }
            again();
            return;
        }
        // Each version is handed out once: it is kept for the retries while a box is shown.
        taken = answer.version;
        delay = firstDelay;
    }
    if (!steps.isNewer(taken)) {
        stop(tr("No newer version is available."));
        return;
    }
    if (steps.boxShown()) {
        if (++boxWaits > MaxBoxWaits) {
            stop(tr("A message box stayed open."));
            return;
        }
        again();
        return;
    }
    running = false;
    // The question runs a box of its own: the owner, and this check with it, may be gone when
    // it returns, so nothing of this object is used from here on.
    const std::function<void(const QString &)> offer = steps.offer;
    const QString version = taken;
    offer(version);
}

void VersionCheck::stop(const QString &why)
{
    running = false;
    reason = why;
    qCDebug(lcVersionCheck).noquote() << objectName() << "ended:" << why;
    // As with the offer, the owner may be gone once the callback returns.
    if (steps.ended) {
        const std::function<void(const QString &)> ended = steps.ended;
        ended(why);
    }
}

void VersionCheck::again()
{
    timer.start(delay);
    delay = qMin(delay * 2, qMax(firstDelay, MaxDelayMs));
}

VersionCheck::Answer VersionCheck::firmwareAnswer(int deviceType)
{
    DeviceShell *shell = DeviceShell::instance();
    const QString version = shell->takeFirmwareVersion(deviceType);
    if (!version.isEmpty())
        return {Answer::Found, version, QString()};
    const QString why = shell->firmwareCheckEnd(deviceType);
    return {why.isEmpty() ? Answer::Pending : Answer::Ended, QString(), why};
}

VersionCheck::Answer VersionCheck::packAnswer(int deviceType)
{
    DeviceShell *shell = DeviceShell::instance();
    const int version = shell->takeQrsUpdate(deviceType);
    if (version != 0)
        return {Answer::Found, QString::number(version), QString()};
    const QString why = shell->packCheckEnd(deviceType);
    return {why.isEmpty() ? Answer::Pending : Answer::Ended, QString(), why};
}

namespace {

QString windowText(const HIDDeviceUI *window, const char *text)
{
    return WindowText::translate(window->metaObject()->className(), text);
}

} // namespace

void VersionCheck::tellDisconnected(HIDDeviceUI *window, const QString &displayName)
{
    if (!window)
        return;
    DeviceShell::instance()->showMessage(
        6,
        windowText(window, QT_TRANSLATE_NOOP("DeviceWindow", "%1 is disconnected. Please unplug %1 and plug it in to start."))
            .arg(displayName),
        QString(), QString(), QString(), 0);
}

void VersionCheck::startFirmwareCheck(HIDDeviceUI *window, const QString &displayName, std::function<void()> update)
{
    if (!window)
        return;
    DeviceShell *shell = DeviceShell::instance();
    const QString current = window->getFWVersion();
    if (current.isEmpty()) {
        tellDisconnected(window, displayName);
        return;
    }
    // A check asked for anew fetches a list that failed before.
    shell->askOnlineAgain();
    const QPointer<HIDDeviceUI> guarded(window);
    const int type = window->deviceType();
    Steps steps;
    steps.take = [type] { return firmwareAnswer(type); };
    steps.isNewer = [current](const QString &newest) { return newest != current; };
    steps.boxShown = [] { return DeviceShell::instance()->isBoxShown(); };
    steps.offer = [guarded, displayName, update](const QString &) {
        if (!guarded)
            return;
        const int answer = DeviceShell::instance()->showMessage(
            6,
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow",
                                                  "A new firmware version of %1 is available. Do you want to update now?"))
                .arg(displayName),
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "Yes")),
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "No")), QString(), 1);
        if (answer != 1 && guarded)
            update();
    };
    on(window, QStringLiteral("firmwareCheck"))->start(std::move(steps), 50);
}

void VersionCheck::startPackCheck(HIDDeviceUI *window, const QString &displayName, std::function<int()> pageVersion,
                                  std::function<void(const QString &)> ended)
{
    if (!window)
        return;
    DeviceShell::instance()->askOnlineAgain();
    const QPointer<HIDDeviceUI> guarded(window);
    const int type = window->deviceType();
    Steps steps;
    steps.take = [type] { return packAnswer(type); };
    steps.isNewer = [pageVersion](const QString &newest) { return newest.toInt() != pageVersion(); };
    steps.boxShown = [] { return DeviceShell::instance()->isBoxShown(); };
    steps.offer = [guarded, displayName, type](const QString &) {
        if (!guarded)
            return;
        DeviceShell *shell = DeviceShell::instance();
        const int answer = shell->showMessage(
            6,
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "A new version of %1 is available. Do you want to update now?"))
                .arg(displayName),
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "Yes")),
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "No")), QString(), 0);
        if (answer != 1 && guarded)
            shell->downloadQrs(type);
    };
    steps.ended = std::move(ended);
    on(window, QStringLiteral("packCheck"))->start(std::move(steps), 50);
}

void VersionCheck::startForcedDownload(HIDDeviceUI *window, const QString &displayName, int pollMs)
{
    if (!window)
        return;
    const QPointer<HIDDeviceUI> guarded(window);
    const int type = window->deviceType();
    Steps steps;
    steps.take = [type] { return firmwareAnswer(type); };
    // The forced update takes whatever version the list names.
    steps.isNewer = [](const QString &) { return true; };
    steps.boxShown = [] { return false; };
    steps.offer = [type](const QString &) { DeviceShell::instance()->downloadFirmware(type); };
    steps.ended = [guarded, displayName](const QString &why) {
        if (!guarded)
            return;
        DeviceShell::instance()->showMessage(
            6,
            windowText(guarded, QT_TRANSLATE_NOOP("DeviceWindow", "The firmware of %1 could not be downloaded: %2"))
                .arg(displayName, why),
            QString(), QString(), QString(), 0);
    };
    on(window, QStringLiteral("forcedFirmware"))->start(std::move(steps), pollMs);
}
