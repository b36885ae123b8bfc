#pragma once

#include "framework/macrotolm.h"

#include <QByteArray>
#include <QString>

// The macro memory of the Quaril RGB and Quaril R7 RGB keyboards: key presses, key releases and
// waits only (no cursor moves, no texts, no modifier flags).
//
//   bytes 0-1   repeat count, big-endian
//   from 2      records, told apart by their first byte f:
//     f code            (f & 0x7F) != 0x7F: key event, bit 7 of f a release; d = f & 0x7F of 2
//                       or more waits (d - 1) x 10 ms first
//     7F|FF code n n    wait n x 10 ms, then the key event (code 0: the wait alone)
//     00 00             end
//     f FC              chaining mark between blocks
namespace Macro {

class QuarilRGBFactory : public CmdFactory
{
    Q_OBJECT
public:
    explicit QuarilRGBFactory(QObject *parent = nullptr);

    // Waits below 10 ms become 10 ms, the smallest the keyboard has.
    Cmd *newSleep(int ms) override;
    // No cursor moves and no text sends: null.
    Cmd *newMouseMove(int x, int y, bool relative) override;
    Cmd *newSend(QString keyName, int mode, int modifiers) override;
    Cmd *newSendText(QString text) override;
};

class QuarilRGBSleep : public TolmSleep
{
    Q_OBJECT
public:
    explicit QuarilRGBSleep(int ms, QObject *parent = nullptr);
    const uchar *output(int *length) override;

private:
    QByteArray ownBytes;
};

class QuarilRGBSend : public TolmSend
{
    Q_OBJECT
public:
    QuarilRGBSend(const QString &keyName, int mode, int modifiers, QObject *parent = nullptr);
    // Only key down and key up have records.
    const uchar *output(int *length) override;

private:
    QByteArray ownBytes;
};

class QuarilRGB : public Tolm
{
    Q_OBJECT
public:
    QuarilRGB(const QString &firmwareVersion, uint vidPid, int repeatCount, QObject *parent = nullptr);
    ~QuarilRGB() override;

    // The block, zero-filled to 192 bytes and never cut.
    const uchar *output(uint *length) override;
    // Reads up to length (pass the used part); a record cut by length ends the decoding.
    void parse(const uchar *data, uint length) override;

    // Length of the used part, end record or chaining mark included. Reads data as records from
    // its first byte: pass the records of a block without the header.
    static uint getRealLength(const uchar *block, uint length);
    // The same for a whole block, header included.
    static uint getRealBlockLength(const uchar *block, uint length);
};

// The keyboard usages of the key-name table in usage order, left modifiers and mouse buttons.
// 0 and "" for unknown ones.
uchar quarilRGBKeyCode(const QString &keyName);
QString quarilRGBKeyName(uchar code);

} // namespace Macro
