#pragma once

#include "devices/quarillite/quarillite.h"
#include "framework/recordedkeyevent.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <array>

class KeySoundPlayers;
class KeyTimers;
class QTimer;

// One connected Quaril N5 keyboard (or its KAV edition). It is the Quaril Lite design under
// other ids: the transport, the key tables, the macro memory, the profiles, the profile files,
// the statistics and the firmware road are the Lite's; the N5 adds the keyboard's own macros as
// files, the key matrix events and on-the-fly recording.
class QuarilN5 : public QuarilLite
{
    Q_OBJECT
public:
    static constexpr int MatrixRows = KeyGroupCount;
    // Where the question's answers put an on-the-fly macro (their second layers).
    static constexpr int OtfKeyG1 = 91;
    static constexpr int OtfKeyG2 = 37;

    explicit QuarilN5(quint32 vidPid, QObject *parent = nullptr);
    ~QuarilN5() override;

    // The N5's own window, not the Lite's.
    HIDDeviceUI *createUI(QWidget *parent) override;
    void recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos) override;

    // --- on-the-fly recording ---
    // 0 idle, 1 recording, 2 waiting for the key the macro goes on.
    int otfStage() const { return otfState; }
    QTimer *otfTimer() const { return otfLedTimer; }
    // With the question off, the next key pressed on the keyboard takes the macro.
    void setAskForOtfTarget(bool ask) { otfAskOnStop = ask; }
    void startOtfRecording();
    // Ends the recording and silences the keys until the target is chosen.
    void awaitOtfTarget();
    // Yes: the second layer of key OtfKeyG1, No: of OtfKeyG2, Cancel: nothing saved.
    bool askOtfMacroTarget();
    bool saveOtfMacro(int key, bool secondLayer);
    // Ends the recording without saving; the keys get their table back.
    void cancelOtfRecording();
    QStringList otfMacroLines() const { return otfLines; }
    // The settings key that holds the key table while the keys are silenced, until the keyboard
    // has it back.
    static QString savedKeyTableKey() { return QStringLiteral("OTF/keyTable"); }

    // The row states of the key matrix, active low.
    std::array<quint8, MatrixRows> matrixRows() const { return keyGroupMasks(); }

    // --- key notices ---
    KeySoundPlayers *keySoundPlayers() const { return keySounds; }
    KeyTimers *keyCountdowns() const { return keyTimers; }

    // The profile notice and menu; the countdowns of the profile before end.
    void announceProfileChange() override;
    // The current profile's name and every key it does not leave as delivered, with its function.
    QString profileSummaryText();

protected:
    void onVendorEvent(quint8 group, quint8 b2, quint8 b3) override;
    std::function<QString()> blueprint() override { return [this] { return profileSummaryText(); }; }

private slots:
    void slotTimerOTFLed();

private:
    void onMatrixRow(quint8 row, quint8 keys);
    void onOtfCombination();
    bool fnRightWinSwapped() const;
    // Gives the keyboard its key table back; the saved copy goes once it has it.
    bool restoreKeyTable();
    void endOtfLed();
    void refreshWindowMenu();

    void onKeyPressed(int key);

    QList<RecordedKeyEvent> recordedEvents;
    KeySoundPlayers *keySounds = nullptr;
    KeyTimers *keyTimers = nullptr;
    QElapsedTimer pressTimer;
    int lastPressedKey = -1;
    QStringList otfLines;
    QTimer *otfLedTimer = nullptr;
    int otfState = 0;
    bool otfAskOnStop = false;
    bool otfAsking = false;
    quint16 previousMatrixEvent = 0;
    quint16 currentMatrixEvent = 0;
};

// The family's rows of the device class table, from its model table.
void registerQuarilN5ClassRows();
// Makes the device factory build QuarilN5 objects for the family's device ids.
void registerQuarilN5Family();
