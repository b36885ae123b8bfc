// On-the-fly recording: Fn + the recording key starts it, the same again ends it and silences
// the keys until the macro's key is chosen, a third time ends it without saving.
#include "devices/quarillite/quarillite.h"

#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int RecordingTimeoutMs = 125000;
constexpr int TargetTimeoutMs = 60000;

} // namespace

void QuarilLite::onOtfCombination()
{
    switch (otfState) {
    case 0:
        startOtfRecording();
        break;
    case 1:
        awaitOtfTarget();
        if (ready && otfAskOnStop)
            askOtfMacroTarget();
        break;
    default:
        cancelOtfRecording();
        break;
    }
}

void QuarilLite::startOtfRecording()
{
    // A recording from the computer's side is running: this one would take its keys.
    if (otfState != 0 || isRecording())
        return;
    recordedEvents.clear();
    startRecording();
    Keyboard::Session session(link().transport());
    link().send(QuarilLiteCommands::recordingStarts());
    otfLedTimer->start(RecordingTimeoutMs);
    otfState = 1;
}

void QuarilLite::awaitOtfTarget()
{
    if (otfState != 1)
        return;
    stopRecording();
    otfLines = recordedMacroLines(recordedEvents, 0, false, false, &QuarilLite::recordedKeyName);
    Keyboard::Session session(link().transport());
    // Silenced keys choose the target without typing into the computer. Only a table that came
    // whole can be given back, and it is kept where a quit or an unplug cannot lose it.
    if (isKeyTableLoaded()) {
        settings()->setValue(savedKeyTableKey(), keys);
        syncSettingsNow();
        if (settings()->status() == QSettings::NoError)
            link().write(QuarilLiteCommands::writeKeyTable(), QByteArray(keys.size(), '\0'));
    }
    link().send(QuarilLiteCommands::recordingAwaitsKey());
    otfLedTimer->start(TargetTimeoutMs);
    otfState = 2;
}

void QuarilLite::askOtfMacroTarget()
{
    // The question belongs to this recording: it goes when the recording or the keyboard does.
    otfQuestion.ask(
        QStringLiteral("KELM - OTF Macro recording"), 6,
        QStringLiteral("<Yes>:\t\tSave macro to <G1>\n<No>:\t\tSave macro to <G2>\n<Cancel>:\tExit without saving"),
        tr("Yes"), tr("No"), tr("Cancel"), [this](int answer) { takeOtfAnswer(answer); });
}

void QuarilLite::takeOtfAnswer(int answer)
{
    // The macro goes to the keyboard: answered in the middle of a change, once it has ended.
    if (putOffWhileAChangeWaits([this, answer] { takeOtfAnswer(answer); }))
        return;
    // Events handled while the question was open may have ended the recording.
    if (otfState != 2)
        return;
    if (answer == 0)
        saveOtfMacro(OtfKeyG1, true);
    else if (answer == 1)
        saveOtfMacro(OtfKeyG2, true);
    else
        cancelOtfRecording();
}


bool QuarilLite::saveOtfMacro(int key, bool secondLayer)
{
    if (otfState != 2)
        return false;
    // Both layers of a key share one list of files, sites and folders: the macro's file would
    // take the place of what the other layer plays. The keys stay silenced for another choice.
    if (const QString other = otherLayerUse(key, secondLayer); !other.isEmpty()) {
        otfQuestion.ask(QStringLiteral("KELM - OTF Macro recording"), 6,
                        tr("The other layer of this key plays %1 from the key's one list of files, sites and "
                           "folders: the recorded macro does not go onto this key. Choose another key.")
                            .arg(other),
                        tr("OK"), QString(), QString(), [this](int) {
                            if (otfState == 2 && otfAskOnStop)
                                askOtfMacroTarget();
                        });
        return false;
    }
    // The table given back and the key's new macro reach the settings file in one write.
    bool saved = false;
    const bool assigned = withOneSettingsWrite([&] {
        restoreKeyTable();
        const QString folder = appDirPath() + QLatin1Char('/') + macroPath();
        const QString path = Keyboard::saveOnTheFlyMacro(folder, otfLines, QDateTime::currentDateTime());
        if (path.isEmpty()) {
            qCWarning(lcQuarilLite) << "cannot save the on-the-fly macro in" << folder;
            return false;
        }
        saved = true;
        QuarilLiteProfile *p = currentProfile();
        return p && p->setMacroKey(key, path, 0, 0, secondLayer);
    });
    if (!saved) {
        cancelOtfRecording();
        return false;
    }
    otfLines.clear();
    otfQuestion.close();
    refreshWindowMenu();
    endOtfLed();
    otfState = 0;
    return assigned;
}

void QuarilLite::cancelOtfRecording()
{
    otfQuestion.close();
    otfLines.clear();
    if (isRecording())
        stopRecording();
    endOtfLed();
    if (otfState == 2)
        restoreKeyTable();
    otfState = 0;
    refreshWindowMenu();
}

bool QuarilLite::restoreKeyTable()
{
    const QByteArray saved = settings()->value(savedKeyTableKey()).toByteArray();
    if (saved.size() != keys.size()) {
        // Nothing of use was kept: the keys were never silenced, or the copy is damaged.
        settings()->remove(savedKeyTableKey());
        return false;
    }
    // Before the table came whole from the keyboard nothing is written over it.
    if (!isKeyTableLoaded())
        return false;
    keys = saved;
    if (!writeKeyTable()) {
        qCWarning(lcQuarilLite) << "the keyboard did not take its key table back; it is kept for the next start";
        return false;
    }
    settings()->remove(savedKeyTableKey());
    syncSettings();
    return true;
}

void QuarilLite::endOtfLed()
{
    Keyboard::Session session(link().transport());
    link().send(QuarilLiteCommands::recordingEnds());
    otfLedTimer->stop();
}

void QuarilLite::slotTimerOTFLed()
{
    Keyboard::Session session(link().transport());
    if (otfState == 1 || otfState == 2)
        link().send(QuarilLiteCommands::recordingTick(otfState == 2));
    else
        otfLedTimer->stop();
}
