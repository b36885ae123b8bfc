#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QuarilLite;

// One of the six profiles of a Quaril Lite keyboard: its share of the keyboard's data (two
// option bytes, three LED bytes, 32 define keys and 64 further key definitions; its colour is
// in the device's colour table) and its keys in the model's settings file.
class QuarilLiteProfile : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefineKeysSize = 128;
    static constexpr int SecondKeysSize = 256;
    static constexpr int MatchEntries = 3; // applications that select the profile

    // Reads the profile from the keyboard (the device is the parent).
    QuarilLiteProfile(QuarilLite *device, quint8 profileNo);

    quint8 number() const { return profileNo; }

    quint8 optionA() const { return optionAByte; }
    quint8 optionB() const { return optionBByte; }
    quint8 ledMode() const { return led[0]; }
    quint8 ledOption() const { return led[1]; }
    quint8 ledOption2() const { return led[2]; }
    // red << 16 | green << 8 | blue, from the device's colour table.
    uint ledColor() const;
    QByteArray defineKeyBlock() const { return defineKeys; }
    QByteArray secondKeyBlock() const { return secondKeys; }
    // Both key blocks came whole from the keyboard (or a file): only then are they written.
    bool keyBlocksLoaded() const { return defineKeysLoaded && secondKeysLoaded; }

    // The five reads of this profile; a failed read leaves its bytes as they were. Closes the
    // command interface.
    void loadFromDevice();
    // Option bytes, LED bytes and both key blocks; blocks never read are not written. True when
    // everything was written. Closes the command interface.
    bool saveToDevice();
    // Stores the LED bytes and writes them; closes the command interface.
    bool setLedModeSpeed(quint8 mode, quint8 option, quint8 option2);
    // Stores the colour in the device's table, writes the table and shows the colour; closes
    // the command interface.
    bool setLedColor(quint8 red, quint8 green, quint8 blue);

    // Settings of the profile's group "Profile<n>".
    QString name() const;
    void setName(const QString &name);
    QString matchApplication(quint8 matchAPId) const;
    void setMatchApplication(quint8 matchAPId, const QString &fileName);
    QString hotKey() const;

private:
    QString key(const QString &name) const;

    QuarilLite *owner;
    quint8 profileNo;
    quint8 optionAByte = 0;
    quint8 optionBByte = 0;
    quint8 led[3] = {0, 0, 0};
    QByteArray defineKeys = QByteArray(DefineKeysSize, '\0');
    QByteArray secondKeys = QByteArray(SecondKeysSize, '\0');
    bool defineKeysLoaded = false;
    bool secondKeysLoaded = false;
};
