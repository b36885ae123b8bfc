#include "devices/drask/draskotf.h"

#include "devices/drask/draskkeys.h"
#include "framework/atomicfile.h"
#include "framework/macro.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDraskOtf, "kelm.drask.otf")

namespace {

constexpr int RecordingLedIntervalMs = 125000;
constexpr int WaitingLedIntervalMs = 2500;
constexpr int UserKeyBytes = 4 * 8;

// Where the definitions stage 2 disabled wait, with the profile they belong to, until they are
// back in the mouse: a quit, an unplug or a crash in stage 2 restores them at the next start.
const QString PendingGroup = QStringLiteral("OnTheFlyPending");

} // namespace

// The LED timer is the device's own, beside its other timers.
DraskOtf::DraskOtf(DraskOtfHost &owner, QObject *parent) : QObject(parent), host(owner), ledTimer(new QTimer(parent))
{
    connect(ledTimer, &QTimer::timeout, this, &DraskOtf::tick);
}

void DraskOtf::keyPressed(int profile, int key, uint definition, bool cancels)
{
    if (definition == DraskKeys::OnTheFlyRecord) {
        if (stage == 0)
            begin(key);
        else if (stage == 1)
            await(profile);
        else
            cancel();
    } else if (stage == 2) {
        if (definition == DraskKeys::LeftClick || cancels)
            cancel();
        else
            assign(profile, key);
    }
}

void DraskOtf::begin(int key)
{
    if (!host.startMacroRecording())
        return;
    recordKey = key;
    host.otfLed(DraskOtfHost::Led::Recording);
    ledTimer->start(RecordingLedIntervalMs);
    stage = 1;
}

void DraskOtf::await(int profile)
{
    lines = host.stopMacroRecording(0, false, false);
    savedKeys = host.otfUserKeys(profile);
    if (savedKeys.size() != UserKeyBytes) {
        stage = 0;
        ledTimer->stop();
        return;
    }
    lender = profile;
    // Kept before the keys go dead, so that nothing is lost if the mouse goes away now.
    QSettings *settings = host.settings();
    settings->setValue(PendingGroup + QStringLiteral("/profile"), lender);
    settings->setValue(PendingGroup + QStringLiteral("/keptKey"), recordKey);
    settings->setValue(PendingGroup + QStringLiteral("/keys"), QString::fromLatin1(savedKeys.toHex()));
    FileWrite::saveSettings(*settings);

    QByteArray disabled = savedKeys;
    for (int b = 0; b < UserKeyBytes / 4; ++b) {
        if (b != recordKey && DraskKeys::definitionNumber(savedKeys.mid(4 * b, 4)) != DraskKeys::LeftClick)
            disabled.replace(4 * b, 4, QByteArray(4, '\0'));
    }
    if (!host.otfSetUserKeys(lender, disabled)) {
        // The mouse kept its buttons: nothing waits for its next start unless it holds others.
        if (host.otfUserKeys(lender) == savedKeys) {
            settings->remove(PendingGroup);
            FileWrite::saveSettings(*settings);
        }
        lines.clear();
        finish(DraskOtfHost::Led::Ended);
        // Of a key block that did not go out whole the mouse keeps its keys, gone or not.
        host.otfTell(false, host.otfPresent()
                                ? tr("The mouse did not take the on-the-fly recording; its buttons stay as they were.")
                                : tr("The mouse went away before the on-the-fly recording reached it."));
        return;
    }
    host.otfLed(DraskOtfHost::Led::WaitingForKey);
    if (!host.otfPresent()) {
        // Gone with its buttons silenced: its next start gives them back.
        lines.clear();
        finish(DraskOtfHost::Led::Ended);
        host.otfTell(false, goneText());
        return;
    }
    ledTimer->start(WaitingLedIntervalMs);
    stage = 2;
}

bool DraskOtf::restore(int profile, const QByteArray &saved, int keptKey)
{
    QByteArray keys = host.otfUserKeys(profile);
    if (keys.size() != UserKeyBytes || saved.size() != UserKeyBytes)
        return false;
    for (int b = 0; b < UserKeyBytes / 4; ++b) {
        if (b != keptKey && keys.mid(4 * b, 4) == QByteArray(4, '\0'))
            keys.replace(4 * b, 4, saved.mid(4 * b, 4));
    }
    if (!host.otfSetUserKeys(profile, keys)) {
        qCWarning(lcDraskOtf) << "on-the-fly keys of profile" << profile << "not restored - tried again at the next start";
        return false;
    }
    host.settings()->remove(PendingGroup);
    FileWrite::saveSettings(*host.settings());
    return true;
}

void DraskOtf::restorePending(int profileCount)
{
    QSettings *settings = host.settings();
    const QString keys = settings->value(PendingGroup + QStringLiteral("/keys")).toString();
    if (keys.isEmpty())
        return;
    const int p = settings->value(PendingGroup + QStringLiteral("/profile"), -1).toInt();
    const int kept = settings->value(PendingGroup + QStringLiteral("/keptKey"), -1).toInt();
    if (p < 0 || p >= profileCount || kept < 0 || kept >= UserKeyBytes / 4) {
        settings->remove(PendingGroup);
        return;
    }
    qCInfo(lcDraskOtf) << "giving profile" << p << "the buttons an interrupted on-the-fly recording disabled";
    restore(p, QByteArray::fromHex(keys.toLatin1()), kept);
}

bool DraskOtf::assign(int profile, int key)
{
    if (!restore(lender, savedKeys, recordKey)) {
        // A button given the macro now would go back dead at the next start's restore.
        lines.clear();
        finish(DraskOtfHost::Led::Ended);
        tellNotTaken(tr("The mouse did not take its buttons back after the on-the-fly recording, so no button got the "
                        "macro; the buttons come back when the program starts again."));
        return false;
    }
    lender = -1;
    const QString path = host.otfMacroPath();
    QString error;
    if (!writeFileAtomically(path, Macro::encodeMacroText(lines), &error)) {
        qCWarning(lcDraskOtf) << "cannot write" << path << error;
        cancel();
        host.otfTell(false, tr("The recorded macro was not kept, so no button got it: %1").arg(FileWrite::notWritten(path, error)));
        return false;
    }
    const int failedBefore = host.otfFailedWrites();
    const bool assigned = host.otfAssign(profile, key, path);
    lines.clear();
    finish(assigned ? DraskOtfHost::Led::Stored : DraskOtfHost::Led::Ended);
    if (!assigned && host.otfFailedWrites() != failedBefore)
        tellNotTaken(tr("The mouse did not take the recorded macro; the button keeps what it had."));
    return assigned;
}

void DraskOtf::cancel()
{
    if (stage == 1)
        host.stopMacroRecording(0, false, false);
    lines.clear();
    if (host.otfPresent())
        host.otfLed(DraskOtfHost::Led::Ended);
    ledTimer->stop();
    const bool restored = stage != 2 || lender < 0 || restore(lender, savedKeys, recordKey);
    stage = 0;
    lender = -1;
    host.otfRefreshWindow();
    if (!restored)
        tellNotTaken(tr("The mouse did not take its buttons back after the on-the-fly recording; they come back when "
                        "the program starts again."));
}

void DraskOtf::finish(DraskOtfHost::Led led)
{
    // A mouse that went away hears nothing more.
    if (host.otfPresent())
        host.otfLed(led);
    ledTimer->stop();
    stage = 0;
    lender = -1;
    host.otfRefreshWindow();
}

void DraskOtf::tellNotTaken(const QString &refused)
{
    host.otfTell(false, host.otfPresent() ? refused : goneText());
}

// Its buttons may be silenced, the macro written in part: what it holds is read anew.
QString DraskOtf::goneText() const
{
    return tr("The mouse went away during the on-the-fly recording, so what it holds is not known; it is read again, "
              "and its buttons given back, when it is plugged in again.");
}

void DraskOtf::tick()
{
    if (stage == 1)
        host.otfLed(DraskOtfHost::Led::Recording);
    else if (stage == 2)
        host.otfLed(DraskOtfHost::Led::WaitingForKey);
    else
        ledTimer->stop();
}
