#include "devices/tolmlite/tolmlite.h"

#include "devices/tolmlite/tolmliteprofile.h"
#include "devices/tolmlite/tolmliteui.h"
#include "framework/deviceshell.h"
#include "framework/keynames.h"
#include "framework/keystatenotifier.h"
#include "framework/macrosoftplayer.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/keytimers.h"
#include "framework/settingscheck.h"
#include "platform/sound/audioplayer.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcTolmLite, "kelm.tolmlite")

namespace {

constexpr int DoublePressMs = 200;
// How long after its end a macro's own key changes may still come in through the key states.
constexpr qint64 EchoSettleMs = 250;
// The virtual key of the keys that have none: the poller never reports it.
constexpr uint NoVirtualKey = 0x07;

// The keys of the layout in key-index order: the Windows virtual key the key-state source reports
// for it (NoVirtualKey for the keys that have none) and the HID usage that places it on a
// keyboard picture (0 for none).
struct LayoutKey
{
    uint virtualKey;
    uchar usage;
};
constexpr LayoutKey LayoutKeys[] = {
    {0x1B, 0x29}, {0x70, 0x3A}, {0x71, 0x3B}, {0x72, 0x3C}, {0x73, 0x3D}, {0x74, 0x3E}, {0x75, 0x3F}, {0x76, 0x40},
    {0x77, 0x41}, {0x78, 0x42}, {0x79, 0x43}, {0x7A, 0x44}, {0x7B, 0x45}, {0x2C, 0x46}, {0x91, 0x47}, {0x13, 0x48},
    {0x07, 0x00}, {0x07, 0x00}, {0x07, 0x00}, {0xC0, 0x35}, {0x31, 0x1E}, {0x32, 0x1F}, {0x33, 0x20}, {0x34, 0x21},
    {0x35, 0x22}, {0x36, 0x23}, {0x37, 0x24}, {0x38, 0x25}, {0x39, 0x26}, {0x30, 0x27}, {0xBD, 0x2D}, {0xBB, 0x2E},
    {0x08, 0x2A}, {0x09, 0x2B}, {0x51, 0x14}, {0x57, 0x1A}, {0x45, 0x08}, {0x52, 0x15}, {0x54, 0x17}, {0x59, 0x1C},
    {0x55, 0x18}, {0x49, 0x0C}, {0x4F, 0x12}, {0x50, 0x13}, {0xDB, 0x2F}, {0xDD, 0x30}, {0xDC, 0x31}, {0x14, 0x39},
    {0x41, 0x04}, {0x53, 0x16}, {0x44, 0x07}, {0x46, 0x09}, {0x47, 0x0A}, {0x48, 0x0B}, {0x4A, 0x0D}, {0x4B, 0x0E},
    {0x4C, 0x0F}, {0xBA, 0x33}, {0xDE, 0x34}, {0x0D, 0x28}, {0xA0, 0xE1}, {0x5A, 0x1D}, {0x58, 0x1B}, {0x43, 0x06},
    {0x56, 0x19}, {0x42, 0x05}, {0x4E, 0x11}, {0x4D, 0x10}, {0xBC, 0x36}, {0xBE, 0x37}, {0xBF, 0x38}, {0xA1, 0xE5},
    {0xA2, 0xE0}, {0x5B, 0xE3}, {0xA4, 0xE2}, {0x20, 0x2C}, {0xA5, 0xE6}, {0x07, 0x00}, {0x07, 0x00}, {0xA3, 0xE4},
    {0x07, 0x00}, {0x07, 0x00}, {0x07, 0x00}, {0x07, 0x00}, {0x07, 0x00}, {0x07, 0x00}, {0x2D, 0x49}, {0x24, 0x4A},
    {0x21, 0x4B}, {0x2E, 0x4C}, {0x23, 0x4D}, {0x22, 0x4E}, {0x25, 0x50}, {0x28, 0x51}, {0x27, 0x4F}, {0x26, 0x52},
    {0x90, 0x53}, {0x6F, 0x54}, {0x6A, 0x55}, {0x6D, 0x56}, {0x67, 0x5F}, {0x68, 0x60}, {0x69, 0x61}, {0x6B, 0x57},
    {0x64, 0x5C}, {0x65, 0x5D}, {0x66, 0x5E}, {0x61, 0x59}, {0x62, 0x5A}, {0x63, 0x5B}, {0x60, 0x62}, {0x6E, 0x63},
};
static_assert(std::size(LayoutKeys) == TolmLite::LayoutKeyCount);
static_assert(LayoutKeys[85].virtualKey == NoVirtualKey);

std::function<qint64()> &doublePressClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// Which Windows virtual keys playing a macro file sends: its key forms with their modifiers,
// and Ctrl+V for each text.
class EchoKeyCollector : public Macro::CmdFactory
{
public:
    QSet<uint> keys;

    Macro::Cmd *newSleep(int) override { return nullptr; }
    Macro::Cmd *newMouseMove(int, int, bool) override { return nullptr; }
    Macro::Cmd *newSend(QString keyName, int, int modifiers) override
    {
        add(Macro::softPlayerVirtualKey(keyName));
        if (modifiers & Macro::Alt)
            add(0x12);
        if (modifiers & Macro::Shift)
            add(0x10);
        if (modifiers & Macro::Ctrl)
            add(0x11);
        return nullptr;
    }
    Macro::Cmd *newSendText(QString) override
    {
        add(0x11);
        add(0x56);
        return nullptr;
    }

private:
    void add(uint vk)
    {
        // The generic modifier codes are played as the left key; either side may come back.
        switch (vk) {
        case 0x10: keys << 0xA0 << 0xA1; break;
        case 0x11: keys << 0xA2 << 0xA3; break;
        case 0x12: keys << 0xA4 << 0xA5; break;
        case 0: break;
        default: keys << vk; break;
        }
    }
};

QSet<uint> keysTypedBy(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    EchoKeyCollector collector;
    for (const QString &line : Macro::decodeMacroText(file.readAll()))
        delete Macro::commandFromLine(line, collector);
    return collector.keys;
}

int macroRepeat(int mode, const QStringList &arguments)
{
    switch (mode) {
    case 0: return 1;
    case 1: return qMax(0, arguments.value(2).toInt());
    case 2:
    case 3: return -1;
    default: return 0;
    }
}

} // namespace

TolmLite::TolmLite(quint32 id, QObject *parent) : TolmLite(id, Unattached{}, parent)
{
    attach();
}

TolmLite::TolmLite(quint32 id, Unattached, QObject *parent)
    : HIDDevice(parent), vidPid(id), modelRow(tolmLiteModelOf(id))
{
    buildKeyIndexMap();
    for (const QString &folder : {settingsPath(), profilePath(), ProgramFolder::filePath(timerFolderName()),
                                  ProgramFolder::filePath(soundFolderName()), ProgramFolder::filePath(macroPath())})
        QDir().mkpath(folder);
    // A child, so that it moves with the device to the GUI thread, where its deferred writes
    // are synced.
    settingsFile = std::make_unique<QSettings>(settingsPath() + QLatin1Char('/') + modelName() + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());
    for (int n = 0; n < profileCount(); ++n)
        profileList.append(new TolmLiteProfile(this, uchar(n)));
    keyTimers = new KeyTimers(LayoutKeyCount, this);

    macroPlayer = new MacroSoftPlayer(this);
    connect(macroPlayer, &MacroSoftPlayer::clipboard, this, &TolmLite::slotClipboard);
    connect(macroPlayer, &MacroSoftPlayer::finished, this, &TolmLite::slotMacroFinished, Qt::QueuedConnection);
}

void TolmLite::attach()
{
    if (std::exchange(attached, true))
        return;
    // Trying a hot key asks the desktop, and the shell then registers every program's keys.
    for (TolmLiteProfile *p : std::as_const(profileList))
        p->setHotKey(p->hotKey());
    if (TolmLiteProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentProfileIndex());
    doublePressTimer.start();

    KeyStateNotifier *keys = KeyStateNotifier::instance();
    connect(keys, &KeyStateNotifier::keyStateChanged, this, &TolmLite::slotKeyStateChanged);
    keys->start();
}

TolmLite::~TolmLite()
{
    pending.reset();
    macroPlayer->stop();
    // Its destructor waits for a running playback.
    delete macroPlayer;
    macroPlayer = nullptr;
    delete keyTimers;
    keyTimers = nullptr;
    soundPlayers.clear();
    qDeleteAll(profileList);
    profileList.clear();
    settingsFile.reset();
}

// --- names and folders ---

QString TolmLite::modelName() const
{
    return modelRow ? QString::fromLatin1(modelRow->modelName) : QString();
}

QString TolmLite::shortName() const
{
    return modelRow ? QString::fromLatin1(modelRow->shortName) : QString();
}

int TolmLite::keyCount() const
{
    return modelRow ? modelRow->keyCount : 0;
}

int TolmLite::profileCount() const
{
    return modelRow ? modelRow->profiles : 0;
}

QString TolmLite::appDirPath() const
{
    return ProgramFolder::path();
}

QString TolmLite::settingsPath() const
{
    return ProgramFolder::filePath(QStringLiteral("Settings/") + modelName());
}

QString TolmLite::profilePath() const
{
    return ProgramFolder::filePath(QStringLiteral("Profile/") + modelName());
}

QString TolmLite::macroPath() const
{
    return QStringLiteral("Macro/") + modelName();
}

void TolmLite::buildKeyIndexMap()
{
    // Each key without a virtual key replaces the one before, so 0x07 ends on key 85.
    for (int key = 0; key < int(std::size(LayoutKeys)); ++key)
        keyIndexMap.insert(LayoutKeys[key].virtualKey, key);
}

uchar TolmLite::keyUsage(int key)
{
    return key >= 0 && key < int(std::size(LayoutKeys)) ? LayoutKeys[key].usage : 0;
}

// --- profiles ---

TolmLiteProfile *TolmLite::profile(int n) const
{
    return n >= 0 && n < profileList.size() ? profileList.at(n) : nullptr;
}

quint8 TolmLite::currentProfileIndex() const
{
    const quint8 stored = quint8(settingsFile->value(QStringLiteral("Common/currentProfile"), 0).toInt());
    return stored < profileList.size() ? stored : 0;
}

TolmLiteProfile *TolmLite::currentProfile() const
{
    return profile(currentProfileIndex());
}

void TolmLite::setCurrentProfile(int index)
{
    const quint8 number = quint8(index);
    if (number == currentProfileIndex() || number >= profileList.size())
        return;
    settingsFile->setValue(QStringLiteral("Common/currentProfile"), int(number));
    applyCurrentProfile();
}

void TolmLite::applyCurrentProfile()
{
    const quint8 index = currentProfileIndex();
    DeviceShell::instance()->notifyProfileChange(currentProfile()->name(), index);
    if (window)
        QMetaObject::invokeMethod(window.data(), "setMenuCurrentProfile", Q_ARG(int, index));
    keyTimers->stopAll();
    pending.reset();
    macroPlayer->stop();
}

int TolmLite::profileIndexForApplication(const QString &fileName) const
{
    if (fileName.isEmpty())
        return -1;
    for (TolmLiteProfile *p : profileList) {
        for (int i = 0; i < 3; ++i) {
            if (p->matchAP(i) == fileName)
                return p->number();
        }
    }
    return -1;
}

HIDDeviceUI *TolmLite::createUI(QWidget *parent)
{
    window = new TolmLiteUI(vidPid, parent, this);
    return window.data();
}

void TolmLite::switchProfileByApplication(QString fileName)
{
    const int index = profileIndexForApplication(fileName);
    if (index >= 0)
        setCurrentProfile(index);
}

void TolmLite::switchProfileByHotKey(QString keySequence)
{
    if (TolmLiteProfile *p = ProfileHotKey::holder(profileList, keySequence))
        setCurrentProfile(p->number());
}

QStringList TolmLite::profileHotKeys()
{
    return ProfileHotKey::keysOf(profileList);
}

// --- recording ---

void TolmLite::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

bool TolmLite::startMacroRecording()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList TolmLite::stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast)
{
    stopRecording();
    return recordedMacroText(delay, skipMouseButtons, dropLast);
}

QStringList TolmLite::recordedMacroText(int delay, bool skipMouseButtons, bool dropLast)
{
    // Dropping the last event also takes it out of the recording here.
    if (dropLast && !recordedEvents.isEmpty())
        recordedEvents.removeLast();
    return recordedMacroLines(recordedEvents, delay, skipMouseButtons, false);
}

// --- the key engine ---

void TolmLite::setDoublePressClock(std::function<qint64()> clock)
{
    doublePressClock() = std::move(clock);
}

qint64 TolmLite::doublePressElapsed() const
{
    if (doublePressClock())
        return doublePressClock()() - lastKeyDownAt;
    return doublePressTimer.elapsed();
}

void TolmLite::slotKeyStateChanged(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    Q_UNUSED(cursorPos)
    const auto it = keyIndexMap.constFind(msVirtualKeyCode);
    if (it == keyIndexMap.constEnd())
        return;
    const int key = it.value();
    TolmLiteProfile *p = currentProfile();
    if (!p)
        return;
    QStringList arguments;
    if (p->keyFunction(key, &arguments) == TolmLiteProfile::MacroFunction) {
        const bool typed = macroPlayer->takeOwnKeyChange(msVirtualKeyCode, isKeyDown, time, EchoSettleMs);
        handleMacroKey(key, isKeyDown, typed || isOwnEcho(msVirtualKeyCode, time) ? -1 : time, typed, arguments);
    }
    if (!isKeyDown)
        return;

    const bool doublePress = doublePressElapsed() <= DoublePressMs;
    doublePressTimer.restart();
    if (doublePressClock())
        lastKeyDownAt = doublePressClock()();
    if (doublePress && key == lastKeyIndex && cancelKeyTimerNotifier(key))
        return;
    if (p->isSoundNotifierOn(key) && p->soundNotifierOption(key) == 0)
        playKeySound(key);
    if (p->isTimerNotifierOn(key))
        startKeyTimerNotifier(key);
    lastKeyIndex = quint8(key);
}

// time is -1 for a change that may be the macro player's own typing: it starts no macro, or a
// macro that types its own trigger key would run for ever. typed is set for a change the player
// certainly typed: a press of it stops nothing, or such a macro would end at its first pass.
void TolmLite::handleMacroKey(int key, bool isKeyDown, qint64 time, bool typed, const QStringList &arguments)
{
    const QString file = appDirPath() + QLatin1Char('/') + arguments.value(0);
    const int mode = arguments.value(1).toInt();
    const int runningKey = pending ? pending->key : playingKey;
    const int runningMode = pending ? pending->mode : playingMode;
    if ((macroPlayer->isPlaying() || pending) && key == runningKey) {
        // Released, even by the macro's own typing: the key states then show the key up, and
        // the user's release could no longer be seen.
        if (runningMode == 3 && !isKeyDown) {
            pending.reset();
            macroPlayer->stop();
            return;
        }
        if (runningMode >= 0 && runningMode <= 2) {
            if (isKeyDown && !typed) {
                pending.reset();
                macroPlayer->stop();
            }
            return;
        }
    }
    if (!isKeyDown || time < 0 || arguments.isEmpty() || !QFileInfo(file).isFile())
        return;
    const MacroStart start{key, mode, file};
    if (macroPlayer->isPlaying()) {
        // Started from the player's finished(): a press that comes in meanwhile replaces it.
        pending = start;
        macroPlayer->stop();
        return;
    }
    startMacro(start);
}

void TolmLite::startMacro(const MacroStart &start)
{
    TolmLiteProfile *p = currentProfile();
    QStringList arguments;
    if (p)
        p->keyFunction(start.key, &arguments);
    playingKey = start.key;
    playingMode = start.mode;
    echoKeys = keysTypedBy(start.file);
    echoFrom = QDateTime::currentMSecsSinceEpoch();
    echoUntil = std::numeric_limits<qint64>::max();
    macroPlayer->play(start.file, macroRepeat(start.mode, arguments));
}

void TolmLite::slotMacroFinished()
{
    // A finished() of an earlier playback may come in after a new one has started.
    if (macroPlayer->isPlaying())
        return;
    echoUntil = QDateTime::currentMSecsSinceEpoch() + EchoSettleMs;
    if (!pending)
        return;
    const MacroStart start = *pending;
    pending.reset();
    startMacro(start);
}

bool TolmLite::isOwnEcho(uint msVirtualKeyCode, qint64 time) const
{
    return echoKeys.contains(msVirtualKeyCode) && time >= echoFrom && time <= echoUntil;
}

void TolmLite::slotClipboard(QString str, quint64 id)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(str, QClipboard::Clipboard);
    macroPlayer->setClipboardReady(id);
}

void TolmLite::playKeySound(int key)
{
    std::unique_ptr<AudioPlayer> &player = soundPlayers[uint(key)];
    if (!player) {
        player = AudioPlayer::create();
        connect(player.get(), &AudioPlayer::finished, this, &TolmLite::slotMusicFinished);
    }
    player->stop();
    player->clear();
    player->setSource(currentProfile()->soundNotifierFile(key));
    player->play();
}

void TolmLite::slotMusicFinished()
{
    if (auto *player = qobject_cast<AudioPlayer *>(sender())) {
        player->stop();
        player->clear();
    }
}

void TolmLite::startKeyTimerNotifier(int key)
{
    if (TolmLiteProfile *p = currentProfile())
        keyTimers->start(key, p->timerNotifierFile(key), p->timerNotifierOption(key));
}

bool TolmLite::cancelKeyTimerNotifier(int key)
{
    return keyTimers->stopRepeating(key);
}

bool TolmLite::isKeyTimerRunning(int key) const
{
    return keyTimers->isRunning(key);
}

// --- the family ---

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructTolmLite(quint32 argument)
{
    return new TolmLite(argument);
}

extern "C" HIDDevice *kelmConstructTolmLiteUnattached(quint32 argument)
{
    return new TolmLite(argument, HIDDevice::Unattached{});
}

void registerTolmLiteFamily()
{
    registerTolmLiteClassRows();
    HIDDevice::registerFamily(DeviceFamily::TolmLite, kelmConstructTolmLite);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::TolmLite, kelmConstructTolmLiteUnattached);
}

QList<SettingsCheck::Rule> TolmLite::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::windowRules()
           + QList<SettingsCheck::Rule>{
               SettingsCheck::whole(QStringLiteral("Profile#/key#function"), 0, 255, 0),
               SettingsCheck::whole(QStringLiteral("Common/currentProfile"), 0, 255, 0),
           };
}
