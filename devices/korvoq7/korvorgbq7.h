#pragma once

#include "devices/korvoq7/korvoq7models.h"
#include "framework/hiddeviceoperations.h"
#include "framework/recordedkeyevent.h"
#include "platform/sound/keysoundplayers.h"

#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcKorvoRGBQ7)

class AudioPlayer;
class HIDDeviceUI;
class Ketrel;
class KorvoRGBQ7Profile;
class KorvoRGBQ7UI;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class TimerNotifier;

// The Korvo Q7 RGB mouse. It has no HID code of its own: every read and write goes through the
// one Ketrel object of the korvoQ7 library, whose event thread hands the mouse's events over
// through the queued signal vendorCmd.
class KorvoRGBQ7 : public HIDDevice
{
    Q_OBJECT
public:
    static constexpr int UserKeys = 8;
    static constexpr int TimerSlots = 8;

    explicit KorvoRGBQ7(quint16 productId, QObject *parent = nullptr);
    // Only the plug-in reads: the library object reads the mouse, the profiles are built from
    // its copies; attach() does the rest. The library's event thread starts here: it touches
    // only the library's blocks under its lock and the device's queued vendorCmd, and the
    // events it reports before attach() wait for it.
    KorvoRGBQ7(quint16 productId, Unattached, QObject *parent = nullptr);
    ~KorvoRGBQ7() override;

    // Applies the current profile's pointer settings, announces it, then handles the events
    // that came before.
    void attach() override;

    KELM_HIDDEVICE_OPERATIONS

    quint16 productId() const { return pid; }
    // Null for a product id outside the family.
    const KorvoQ7Model *modelRow() const { return model; }
    // The row's profiles and DPI stages (none for a product id outside the table).
    int profileCount() const { return model ? model->profiles : 0; }
    int dpiStageCount() const { return model ? model->dpiStages : 0; }
    QString modelName() const;
    QString displayName() const;
    QString shortName() const;
    // Absolute.
    QString settingsPath() const;
    QString profilePath() const;
    // Relative to the program folder.
    QString timerFolder() const { return QStringLiteral("Timer"); }
    QString soundFolder() const { return QStringLiteral("Sound"); }
    QString macroFolder() const;
    QSettings *settings() const { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();
    // Null only when the library object could not be made.
    Ketrel *library() const { return ketrel.get(); }
    // The library for a change: the blocks the mouse did not give so far are read again first.
    Ketrel *libraryForChange();
    // Reads again what did not read at start; the profiles' copies and the current profile follow
    // what the mouse gave. True when something read now.
    bool readUnloadedBlocks();
    // Writes that did not reach the mouse so far: a slot compares it before and after.
    int failedWrites() const;
    // The words for a change the mouse did not take: notTaken, or, while its blocks were never
    // read, that reason.
    QString refusalWords(const QString &notTaken) const;

    const QList<KorvoRGBQ7Profile *> &profiles() const { return profileList; }
    int currentProfileIndex() const { return currentIndex; }
    KorvoRGBQ7Profile *currentProfile() const;
    KorvoRGBQ7Profile *profileAt(int index) const;
    // False, told on the window, when the mouse did not take it.
    bool setCurrentProfile(int index);
    int profileIndexForApplication(const QString &fileName) const;
    void suspendProfileHotKeys();
    void resumeProfileHotKeys();

    // The window createUI made, null while none exists.
    KorvoRGBQ7UI *deviceWindow() const;
    void windowClosed(KorvoRGBQ7UI *closing);

    // --- library reads with their log lines ---
    void readDPIsLEDColors(uchar profile, uchar indexes[8]);
    bool readDPIsLEDPower(uchar profile);
    void readKeyMatrix(uchar profile, uchar records[40]);

    // --- key definitions and names ---
    // The library's assignment of a key as a definition {kind, b1, b2, b3}; macroFile receives
    // the file of a macro key.
    void getKeyDefinition(uchar profile, uchar key, uchar definition[4], QString &macroFile);
    // False when the library refused it or cannot store the definition's kind.
    bool setKeyDefinition(uchar profile, uchar key, const uchar definition[4], const QString &macroFile);
    void initKeyNameMap();
    void initFunctionNames();
    const QMap<uchar, QString> &keyNameTable() const { return keyNames; }
    const QMap<uint, QString> &functionNameTable() const { return functionNames; }
    QString keyCombinationText(uint code) const;
    QString functionText(uint code, int key) const;
    QString keySummaryText() const;
    // A key as the summary names it; empty for the keys past the user's.
    static QString keyPositionName(int key);
    // Macro keys 0..7 over all profiles.
    int macroKeyCount() const;
    // Called after the file was renamed or removed: the keys playing it follow the new name, or
    // get their factory function back.
    void renameMacroFile(const QString &oldPath, const QString &newPath);
    void resetKeysUsingMacro(const QString &path);
    // Why the macro file cannot go to a key of this mouse, empty when it can: asked before a bind
    // or an Apply writes anything of it.
    static QString bindRefusal(const QString &path);
    // Writes again every macro slot whose bound file now reads differently; true when each
    // such slot was written (a file a bind would refuse is not, and is told as the bind tells it).
    bool refreshMacros();
    // True when a macro file bound to a key now reads differently from what the mouse got.
    bool macrosModified();

    // --- notifiers, timers and recording ---
    QVariantList parseTimerFile(const QString &fileName) const;
    void startTimerNotifier(int key);
    bool stopTimerNotifier(int key);
    bool isTimerNotifierRunning(int key) const;
    bool startMacroRecording();
    QStringList stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast);
    QStringList macroRecordLines(int delay, bool skipMouseButtons, bool dropLast);

    // Monotonic milliseconds for the double-press test; tests put a fake clock here.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);
    // The double-click time in ms the double-press test compares with.
    static void setDoubleClickTime(int ms);

signals:
    void vendorCmd(uint event);

private slots:
    void OnVendorCmd(uint event);

private:
    class FirmwareSteps;
    QList<std::pair<KorvoRGBQ7Profile *, int>> keysPlaying(const QString &path);
    friend void korvoQ7VendorEventCallback(QList<unsigned char> event, void *context);
    // False when the mouse did not take the profile's polling rate.
    bool applyPointerSettings();
    // What the mouse got of each bound macro file, so that edits to the file can be told.
    void rememberBoundMacros();
    void rememberMacro(const QString &file);
    void applyCurrentProfile(bool onTheMouse = true);
    void stopAllTimers();
    void onKeyEvent(uchar key, bool released);
    void playKeySound(int key);
    // Calls into the window while there is one.
    template <typename F>
    void withWindow(F call)
    {
        if (window)
            call(window.data());
    }

    quint16 pid;
    const KorvoQ7Model *model;
    QPointer<KorvoRGBQ7UI> window;
    std::unique_ptr<QSettings> settingsFile;
    QList<KorvoRGBQ7Profile *> profileList;
    std::unique_ptr<Ketrel> ketrel;
    QString firmware;
    int currentIndex = 0;

    QMap<uchar, QString> keyNames;
    QMap<uint, QString> functionNames;

    std::array<TimerNotifier *, TimerSlots> timers{};
    // A child, so that it goes to the GUI thread with the device and hears its players end.
    KeySoundPlayers keySoundPlayers{this};
    QList<RecordedKeyEvent> recordedKeyEvents;
    QMap<QString, QByteArray> sentMacros;
    qint64 lastKeyDown = -1;
    int lastKey = 0;
    int heldKey = -1;
    bool attached = false;
    QList<uint> eventsBeforeAttach;
};

// The callback the device registers with the library; runs on the library's event thread and
// only emits the device's vendorCmd. context is the device.
void korvoQ7VendorEventCallback(QList<unsigned char> event, void *context);

// Its rows of the device class table, from its model table.
void registerKorvoRGBQ7ClassRows();
// Makes the device factory build Korvo Q7 RGB objects for the family's device ids.
void registerKorvoRGBQ7Family();
