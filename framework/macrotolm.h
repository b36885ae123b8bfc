#pragma once

#include "framework/macro.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The macro memory of the Tolm, Quaril Lite and Quaril N5 keyboards: the mouse block format with
// its own cursor-move records, one block size and the key "Europe2".
//
//   bytes 0-1   repeat count, big-endian
//   from 2      records, told apart by their second (kind) byte:
//     00              end (the zero filling ends it)
//     01..03          delay, n units of 20/50/100 ms: n unit, or 00 unit n-high n-low
//     F9              04 F9 x -y       move step, 16-bit big-endian, each within -2047..2047
//     FA              10 FA 00 01 00 01   origin marker (absolute moves start from it)
//     FB              10 FB i-high i-low + Ctrl+V records   text send of text i
//     FC              chaining mark between blocks
//     other           flags code       key event, bit 7 of flags set for a release
namespace Macro {

class TolmFactory : public CmdFactory
{
    Q_OBJECT
public:
    TolmFactory(const QString &firmwareVersion, uint vidPid, QObject *parent = nullptr);

    Cmd *newSleep(int ms) override;
    Cmd *newMouseMove(int x, int y, bool relative) override;
    Cmd *newSend(QString keyName, int mode, int modifiers) override;
    // The text gets the next index and is added to sendTexts.
    Cmd *newSendText(QString text) override;

    // The texts of the macro's text sends, by index; the block holds only the indexes. Use
    // texts(): a decoded block may name indexes past the list, which are filled in only then.
    QStringList sendTexts;
    QString firmwareVersion;
    uint vidPid;

    // sendTexts, padded with empty texts to every index a decoded record named.
    QStringList &texts();
    // Its size, without padding it.
    qsizetype textCount() const { return qMax(sendTexts.size(), paddedSize); }
    // The text of a decoded record naming index: a placeholder for an index past every one
    // named so far, the one already there otherwise (empty between named indexes).
    QString decodedText(int index);

private:
    // Indexes are 16 bits: a block of other bytes names tens of thousands, and padding the
    // list at every record was most of its decoding (and a megabyte), for a list that is
    // then mostly not used.
    QMap<int, QString> pastEnd;
    qsizetype paddedSize = 0;
};

class TolmSleep : public CmdSleep
{
    Q_OBJECT
public:
    explicit TolmSleep(int ms, QObject *parent = nullptr);
    const uchar *output(int *length) override;

protected:
    QByteArray bytes;
};

class TolmMouseMove : public CmdMouseMove
{
    Q_OBJECT
public:
    TolmMouseMove(int x, int y, bool relative, const QString &firmwareVersion, uint vidPid,
                  QObject *parent = nullptr);
    const uchar *output(int *length) override;

    QString firmwareVersion;
    uint vidPid;

private:
    QByteArray bytes;
};

class TolmSend : public CmdSend
{
    Q_OBJECT
public:
    // A text send of the macro's text number textIndex.
    TolmSend(const QString &text, int textIndex, QObject *parent = nullptr);
    // A key form.
    TolmSend(const QString &keyName, int mode, int modifiers, QObject *parent = nullptr);
    const uchar *output(int *length) override;

    int textIndex = 0;

protected:
    QByteArray bytes;
};

class Tolm : public Cmds
{
    Q_OBJECT
public:
    // vidPid: vendor id in the upper 16 bits. A repeat count outside 0..0xFFFF (read as
    // unsigned) is stored as 0xFFFF.
    Tolm(const QString &firmwareVersion, uint vidPid, int repeatCount, QObject *parent = nullptr);
    ~Tolm() override;

    // The block, zero-filled to 128 bytes; a longer one is returned whole. *length on entry is
    // not used.
    const uchar *output(uint *length) override;
    // Reads the repeat count and appends the decoded commands. Never reads at or past length:
    // a record cut by it ends the decoding.
    void parse(const uchar *data, uint length) override;

    QStringList &getSendStrings();
    // getSendStrings().size(), without filling the list in.
    qsizetype sendStringCount() const;
    // Key names of the last output that have no key code; their commands wrote nothing.
    QStringList skippedKeyNames() const { return skipped; }

    int repeatCount;

protected:
    // For codecs built on this one: they bring their own factory (owned from here on).
    Tolm(CmdFactory *ownFactory, int repeatCount, QObject *parent);
    QStringList skipped;

private:
    QStringList noTexts;
};

// Length of the records of a block (the block without its header, count record bytes), up to and
// including the end record or chaining mark; count + 2 when there is none.
uint tolmMacroLength(const uchar *records, uint count);

// The keyboard key codes: the mouse table and "Europe2" (0x64). 0 and "" for unknown ones.
uchar tolmKeyCode(const QString &keyName);
QString tolmKeyName(uchar code);

} // namespace Macro
