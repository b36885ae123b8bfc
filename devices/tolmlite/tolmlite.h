#pragma once

#include "devices/tolmlite/tolmlitemodels.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/recordedkeyevent.h"

#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcTolmLite)

class AudioPlayer;
class MacroSoftPlayer;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class KeyTimers;
class TolmLiteProfile;

// The Tolm Lite keyboard. It has no configuration protocol: its HID interfaces are never opened.
// Everything the user sets up for it (macros on keys, key sounds, key timers, six profiles) is
// carried out on the computer from the system-wide key states, which reach the focused program
// unchanged.
class TolmLite : public HIDDevice
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    explicit TolmLite(quint32 vidPid, QObject *parent = nullptr);
    // Only the folders, the settings file and the profiles (see HIDDevice::attach); may run on a
    // thread of its own.
    TolmLite(quint32 vidPid, Unattached, QObject *parent = nullptr);
    ~TolmLite() override;
    // The hot keys, the profile notice and the key states.
    void attach() override;

    // HIDDevice
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QStringLiteral("D"); }
    HIDDeviceUI *createUI(QWidget *parent) override;
    void switchProfileByApplication(QString fileName) override;
    void recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos) override;
    void retranslate() override {}
    void switchProfileByHotKey(QString keySequence) override;
    QStringList profileHotKeys() override;

    quint32 deviceId() const { return vidPid; }
    // Null for an id outside the model table.
    const TolmLiteModel *model() const { return modelRow; }
    QString modelName() const;
    QString shortName() const;
    // The keys of the profile file's first part, as the keyboard's first program wrote it; the
    // profile-wide walks cover every key of the layout.
    int keyCount() const;
    int profileCount() const;
    QString appDirPath() const;
    // Absolute.
    QString settingsPath() const;
    QString profilePath() const;
    // Relative to the program folder.
    QString macroPath() const;
    QString timerFolderName() const { return QStringLiteral("Timer"); }
    QString soundFolderName() const { return QStringLiteral("Sound"); }
    QSettings *settings() const { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();

    const QList<TolmLiteProfile *> &profiles() const { return profileList; }
    TolmLiteProfile *profile(int n) const;
    // The stored number as an unsigned 8-bit value; one that names no profile counts as 0.
    quint8 currentProfileIndex() const;
    TolmLiteProfile *currentProfile() const;
    void setCurrentProfile(int index);
    // -1 for an empty name or one no profile lists.
    int profileIndexForApplication(const QString &fileName) const;

    // The key index of a virtual-key code, -1 outside the layout.
    int keyIndexOf(uint msVirtualKeyCode) const { return keyIndexMap.value(msVirtualKeyCode, -1); }
    const QMap<uint, int> &keyIndexes() const { return keyIndexMap; }
    // Every key index of the layout, with or without a virtual key, is below this.
    static constexpr int LayoutKeyCount = 112;
    // The HID usage that places the key on a keyboard picture, 0 for a key without one.
    static uchar keyUsage(int key);

    // --- recording on the computer ---
    bool startMacroRecording();
    QStringList stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast);
    // delay > 0: that sleep between events; 0: the measured time; < 0: no sleeps.
    QStringList recordedMacroText(int delay, bool skipMouseButtons, bool dropLast);
    const QList<RecordedKeyEvent> &recordedKeyEvents() const { return recordedEvents; }
    // The keyboard keeps no key statistics.
    QVariantList muscleMemory() const { return {}; }

    // Keep the macro keys of every profile in step with a macro file that got a new name or
    // was deleted (absolute paths).
    void renameMacroReferences(const QString &oldPath, const QString &newPath);
    void clearMacroReferences(const QString &path);

    // --- key timers ---
    void startKeyTimerNotifier(int key);
    // True when a running countdown of mode 1 or 2 was ended.
    bool cancelKeyTimerNotifier(int key);
    bool isKeyTimerRunning(int key) const;

    MacroSoftPlayer *player() const { return macroPlayer; }
    int playingMacroKey() const { return playingKey; }
    // The key whose macro starts once the playing one has ended, -1 for none.
    int pendingMacroKey() const { return pending ? pending->key : -1; }
    HIDDeviceUI *deviceWindow() const { return window.data(); }

    // Milliseconds on a monotonic clock for the double-press test (tests); empty goes back to
    // the system's.
    static void setDoublePressClock(std::function<qint64()> clock);

private slots:
    void slotKeyStateChanged(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);
    void slotClipboard(QString str, quint64 id);
    void slotMusicFinished();
    void slotMacroFinished();

private:
    struct MacroStart
    {
        int key = -1;
        int mode = 0;
        QString file;
    };

    void buildKeyIndexMap();
    void applyCurrentProfile();
    void handleMacroKey(int key, bool isKeyDown, qint64 time, bool typed, const QStringList &arguments);
    void startMacro(const MacroStart &start);
    // A key change the playing (or just ended) macro typed itself.
    bool isOwnEcho(uint msVirtualKeyCode, qint64 time) const;
    void playKeySound(int key);
    qint64 doublePressElapsed() const;

    quint32 vidPid;
    const TolmLiteModel *modelRow;
    bool attached = false;
    std::unique_ptr<QSettings> settingsFile;
    QPointer<HIDDeviceUI> window;
    QList<TolmLiteProfile *> profileList;
    MacroSoftPlayer *macroPlayer = nullptr;
    int playingKey = -1;
    int playingMode = -1;
    // At most one macro waits for the playing one to end; a later press replaces it.
    std::optional<MacroStart> pending;
    // The virtual keys the last started macro types, and from when to when its own key changes
    // come back through the key states (wall-clock ms, as the key-state poller stamps them).
    QSet<uint> echoKeys;
    qint64 echoFrom = 0;
    qint64 echoUntil = 0;
    QMap<uint, int> keyIndexMap;
    QList<RecordedKeyEvent> recordedEvents;
    QElapsedTimer doublePressTimer;
    qint64 lastKeyDownAt = 0;
    quint8 lastKeyIndex = 0;
    KeyTimers *keyTimers = nullptr;
    std::map<uint, std::unique_ptr<AudioPlayer>> soundPlayers;
};

void registerTolmLiteClassRows();
void registerTolmLiteFamily();
