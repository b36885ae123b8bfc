// On-the-fly recording: a key with the On-The-Fly Record function records what is typed on the
// computer and makes it the macro of the next key pressed.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QStringConverter>
#include <QTimer>

using VellinLiteCommands::LedPattern;

namespace {

constexpr int RecordingLedIntervalMs = 125000;
constexpr int WaitingLedIntervalMs = 2500;

// While stage 2 has disabled keys, the definitions they lent wait here, with the profile they
// belong to, until they are back in the mouse: a quit, an unplug or a crash in stage 2 restores
// them at the next start.
const QString PendingGroup = QStringLiteral("OnTheFlyPending");

bool keepsFunction(const QByteArray &definition, int key, int otfKey)
{
    return key == otfKey || DraskKeys::definitionNumber(definition) == DraskKeys::LeftClick;
}

} // namespace

void VellinLite::beginOTFRecording()
{
    if (isRecording())
        return;
    recordedEvents.clear();
    startRecording();
    sendLedPattern(LedPattern::Recording);
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(RecordingLedIntervalMs);
    otfState = 1;
}

void VellinLite::awaitOTFTargetKey()
{
    otfMacroLines = stopMacroRecording(0, false, false);
    VellinLiteProfile *p = currentProfile();
    if (p) {
        QByteArray saved;
        QByteArray disabled;
        for (int b = 0; b < VellinLiteProfile::UserKeyCount; ++b) {
            const QByteArray d = p->keyDefinition(b);
            saved += d;
            disabled += keepsFunction(d, b, otfKey) ? d : QByteArray(4, '\0');
        }
        // Kept before the keys go dead, so that nothing is lost if the mouse goes away now.
        settingsFile->beginGroup(PendingGroup);
        settingsFile->setValue(QStringLiteral("profile"), int(p->number()));
        settingsFile->setValue(QStringLiteral("key"), int(otfKey));
        settingsFile->setValue(QStringLiteral("definitions"), QString::fromLatin1(saved.toHex()));
        settingsFile->endGroup();
        settingsFile->sync();
        p->setUserKeyDefinitions(disabled);
    }
    sendLedPattern(LedPattern::WaitingForKey);
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(WaitingLedIntervalMs);
    otfState = 2;
}

bool VellinLite::restoreOTFKeys()
{
    settingsFile->beginGroup(PendingGroup);
    const int number = settingsFile->value(QStringLiteral("profile"), -1).toInt();
    const int keptKey = settingsFile->value(QStringLiteral("key"), -1).toInt();
    const QByteArray saved =
        QByteArray::fromHex(settingsFile->value(QStringLiteral("definitions"), QString()).toString().toLatin1());
    settingsFile->endGroup();
    VellinLiteProfile *p = profile(number);
    if (!p || saved.size() != VellinLiteProfile::UserKeyCount * 4) {
        settingsFile->remove(PendingGroup);
        return true;
    }
    // Into the profile that lent them, whichever is current now. A key that got its macro or
    // another function meanwhile keeps it; only the disabled ones come back.
    QByteArray keys;
    for (int b = 0; b < VellinLiteProfile::UserKeyCount; ++b) {
        const QByteArray now = p->keyDefinition(b);
        const QByteArray before = saved.mid(4 * b, 4);
        keys += (b != keptKey && now == QByteArray(4, '\0')) ? before : now;
    }
    if (!p->setUserKeyDefinitions(keys)) {
        qCWarning(lcVellinLite) << "on-the-fly keys of profile" << number << "not restored - tried again at the next start";
        return false;
    }
    settingsFile->remove(PendingGroup);
    settingsFile->sync();
    return true;
}

void VellinLite::restorePendingOTFKeys()
{
    if (settingsFile->childGroups().contains(PendingGroup))
        restoreOTFKeys();
}

bool VellinLite::assignOTFMacro(int key)
{
    VellinLiteProfile *p = currentProfile();
    if (!p || DraskKeys::definitionNumber(p->keyDefinition(key)) == DraskKeys::OnTheFlyRecord)
        return false;
    restoreOTFKeys();

    const QString path = ProgramFolder::path() + QLatin1Char('/') + macroFolder() + QLatin1Char('/')
        + timeStampedName(QStringLiteral("OTF_"));
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QByteArray bytes = encoder.encode(QString());
        for (const QString &line : std::as_const(otfMacroLines))
            bytes += encoder.encode(line + QStringLiteral("\r\n"));
        written = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!written) {
        qCWarning(lcVellinLite) << "cannot write" << path;
        cancelOTFRecording();
        return false;
    }
    // The key of the profile active now gets the macro.
    p = currentProfile();
    const bool assigned = p && p->setMacroKey(key, path, 0, 0);
    otfMacroLines.clear();
    sendLedPattern(LedPattern::Assigned);
    otfLedTimer->stop();
    otfState = 0;
    return assigned;
}

void VellinLite::cancelOTFRecording()
{
    otfMacroLines.clear();
    if (otfState == 1)
        stopRecording();
    sendLedPattern(LedPattern::Cancelled);
    otfLedTimer->stop();
    restoreOTFKeys();
    otfState = 0;
}

void VellinLite::slotTimerOTFLed()
{
    if (otfState == 1)
        sendLedPattern(LedPattern::Recording);
    else if (otfState == 2)
        sendLedPattern(LedPattern::WaitingForKey);
    else
        otfLedTimer->stop();
}
