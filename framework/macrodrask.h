#pragma once

#include "framework/macro.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The macro block of the Drask family mice (also the Vellin Lite and the Korvo R7 RGB): a
// big-endian 16-bit repeat count, then 2-byte units whose second byte (the kind byte) tells the
// record, zero-filled to the block size.
namespace Macro {

// Kind bytes of the records that are not key events.
enum DraskRecord : uchar {
    DraskEnd = 0x00,
    DraskDelay20 = 0x01,
    DraskDelay50 = 0x02,
    DraskDelay100 = 0x03,
    DraskPairX = 0xF9,
    DraskPairY = 0xFA,
    DraskText = 0xFB,
    DraskStepFC = 0xFC,
    DraskStepFD = 0xFD,
    DraskOriginFE = 0xFE,
};

constexpr uint DraskBlockSize = 256;
constexpr uint DraskSmallBlockSize = 128;

// How a model writes cursor moves; the model's row gives them for its firmware version.
enum class DraskAbsoluteMove : uchar { Pair, OriginFD, OriginFE };
enum class DraskRelativeMove : uchar { Pair, StepsFC, StepsFD };
struct DraskMoveForms
{
    DraskAbsoluteMove absolute = DraskAbsoluteMove::Pair;
    DraskRelativeMove relative = DraskRelativeMove::StepsFC;
};

class DraskFactory : public CmdFactory
{
    Q_OBJECT
public:
    explicit DraskFactory(DraskMoveForms moves, QObject *parent = nullptr);

    Cmd *newSleep(int ms) override;
    Cmd *newMouseMove(int x, int y, bool relative) override;
    Cmd *newSend(QString keyName, int mode, int modifiers) override;
    // The text gets the next index and is appended to sendTexts.
    Cmd *newSendText(QString text) override;

    // The texts of the macro's text sends, by index; the block holds only the indexes.
    QStringList sendTexts;
    DraskMoveForms moves;
};

class DraskSleep : public CmdSleep
{
    Q_OBJECT
public:
    explicit DraskSleep(int ms, QObject *parent = nullptr);
    const uchar *output(int *length) override;

private:
    QByteArray bytes;
};

class DraskMouseMove : public CmdMouseMove
{
    Q_OBJECT
public:
    DraskMouseMove(int x, int y, bool relative, DraskMoveForms moves, QObject *parent = nullptr);
    const uchar *output(int *length) override;

    DraskMoveForms moves;

private:
    QByteArray bytes;
};

class DraskSend : public CmdSend
{
    Q_OBJECT
public:
    // A text send of the macro's text with this index.
    DraskSend(const QString &text, int textIndex, QObject *parent = nullptr);
    DraskSend(const QString &keyName, int mode, int modifiers, QObject *parent = nullptr);
    const uchar *output(int *length) override;

    int textIndex;

private:
    QByteArray bytes;
};

class Drask : public Cmds
{
    Q_OBJECT
public:
    // A repeat count outside 0..0xFFFF (read as unsigned, so every negative one too) is 0xFFFF.
    Drask(DraskMoveForms moves, int repeatCount, QObject *parent = nullptr);
    ~Drask() override;

    // On entry *length is the block size wanted: 128 gives 128 bytes, anything else 256. A
    // longer macro is returned whole. On return *length is the size.
    const uchar *output(uint *length) override;
    // Sets the repeat count from the header and appends the decoded commands. Stops at an end
    // record, at length, or at a record cut by length.
    void parse(const uchar *data, uint length) override;

    // The factory's texts, by reference: the device stores them with the slot.
    QStringList &getSendStrings();
    // Key names of the last output that have no mouse key code; their commands wrote nothing.
    QStringList skippedKeyNames() const { return skipped; }

    int repeatCount;

private:
    DraskFactory *draskFactory;
    QStringList skipped;
};

// Length of the records of a block: the block without its 2-byte header and the number of
// record bytes (254 or 126). count + 2 when no end record is found.
uint draskMacroLength(const uchar *records, uint count);

// The mouse key-code table: keyboard usages for keys, 0xE0..0xE7 modifiers, 0xF0..0xF8 mouse
// buttons and wheel. A single upper-case letter gives its letter's code; other unknown names 0.
uchar draskKeyCode(const QString &keyName);
// The reverse; 0xE0..0xE3 give "Ctrl", "Shift", "Alt", "Win". Unknown codes give "".
QString draskKeyName(uchar code);

// Record encoders shared with the keyboard format.
// Delay records: units of 20, 50 and 100 ms; nothing below 15 ms.
QByteArray draskDelayRecords(uint ms);
// Steps of at most 2047 per axis, each 04 kind x -y, adding up to (x, y); (0, 0) gives one step.
QByteArray draskMoveSteps(int x, int y, uchar kind);
// The 12-byte text record: the device asks for the text, then plays Ctrl+V.
QByteArray draskTextRecord(int textIndex);
// Modifier presses and the key records of a key form with this code (none for code 0).
QByteArray draskKeyRecords(uchar code, int mode, int modifiers);

} // namespace Macro
