#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcMacro)

// A macro is a list of commands. It has three forms: the macro text file (one command per
// line, ".ahk"), the list of command objects, and the byte block a device keeps. Each device
// codec and the software player brings its own factory, so one text file turns into the bytes
// of any device or plays on the computer.
namespace Macro {

// Modifier bits of a key command.
enum Modifier {
    Alt = 1,
    Shift = 2,
    Ctrl = 4,
    Win = 8,
};

// Modes of a send command: n >= 1 presses and releases the key n times.
enum SendMode {
    TextMode = 0,
    KeyDown = -1,
    KeyUp = -2,
};

class Cmd : public QObject
{
    Q_OBJECT
public:
    explicit Cmd(QObject *parent = nullptr);
    ~Cmd() override;

    // The command's line in a macro text file.
    virtual QString toString() const;
    // A codec's command encodes itself into a buffer it owns, valid until its next output or
    // its destruction; a player's command carries itself out instead.
    virtual const uchar *output(int *length) = 0;
};

class CmdSleep : public Cmd
{
    Q_OBJECT
public:
    explicit CmdSleep(int ms, QObject *parent = nullptr);
    QString toString() const override;

    // Codecs read it as an unsigned 32-bit count.
    int ms;
};

class CmdMouseMove : public Cmd
{
    Q_OBJECT
public:
    CmdMouseMove(int x, int y, bool relative, QObject *parent = nullptr);
    QString toString() const override;

    int x;
    int y;
    bool relative;
};

class CmdSend : public Cmd
{
    Q_OBJECT
public:
    // A text send (mode 0).
    explicit CmdSend(const QString &text, QObject *parent = nullptr);
    // A key form.
    CmdSend(const QString &keyName, int mode, int modifiers, QObject *parent = nullptr);
    QString toString() const override;

    bool isText() const { return textSend; }

    int mode;
    QString text;
    QString keyName;
    int modifiers;

private:
    // A key form whose mode is 0 (made directly, not by the loader) is still not a text send.
    bool textSend;
};

// Every creator returns a new command that the caller owns, or null when the codec has no such
// command.
class CmdFactory : public QObject
{
    Q_OBJECT
public:
    explicit CmdFactory(QObject *parent = nullptr);
    ~CmdFactory() override;

    virtual Cmd *newSleep(int ms) = 0;
    virtual Cmd *newMouseMove(int x, int y, bool relative) = 0;
    virtual Cmd *newSend(QString keyName, int mode, int modifiers) = 0;
    virtual Cmd *newSendText(QString text) = 0;
};

// One line of a macro text file, made by the factory; null for a line that is no command or a
// command the factory does not make.
Cmd *commandFromLine(const QString &line, CmdFactory &factory);

class Cmds : public QObject
{
    Q_OBJECT
public:
    explicit Cmds(QObject *parent = nullptr);
    // Deletes the commands, the last first.
    ~Cmds() override;

    // Base form: appends every command's bytes to the buffer, behind what it already holds.
    // Codecs set the buffer to their header first, then call this.
    virtual const uchar *output(uint *length);
    // Appends the commands decoded from device bytes.
    virtual void parse(const uchar *data, uint length) = 0;

    // Appends one command per understood line, made by this macro's factory; the list is not
    // cleared first. False, with the list unchanged, when the file cannot be read.
    bool load(const QString &fileName);
    // The same from the bytes of such a file.
    void loadFileBytes(const QByteArray &data);
    // Replaces the file with toStringList() as UTF-16LE with byte-order mark and CR LF.
    bool save(const QString &fileName) const;
    // The bytes save() writes, and the save of such bytes (one text written to several files
    // is made once).
    QByteArray fileBytes() const;
    static bool saveFileBytes(const QString &fileName, const QByteArray &data);
    QStringList toStringList() const;

    // Takes ownership; a null command is ignored.
    void append(Cmd *cmd);
    // Deletes every command, the last first.
    void clear();
    CmdFactory *cmdFactory() const { return factory; }

    QList<Cmd *> commands;

protected:
    // One device block: a header of headerSize zero bytes whose first two hold the repeat count
    // big-endian, every command's bytes, zero-filled up to blockSize (a longer macro stays whole).
    const uchar *outputBlock(uint *length, uint headerSize, uint blockSize, int repeatCount);
    // The key names of the key commands the codec has no code for, each once; logged as left out.
    QStringList keysWithoutCode(bool (*hasNoCode)(const CmdSend *send)) const;

    // Made by the subclass constructor, deleted by the subclass destructor.
    CmdFactory *factory = nullptr;
    QByteArray buffer;
};

// What plays a macro from its own memory; a refusal names it.
enum class Player { Mouse, Keyboard };

// Why a line of macro text gives no command, by kind.
enum class LineProblem {
    None,           // a command, a blank line or a comment (";")
    NoCommand,      // begins like no command
    NumberTooLarge, // a number beyond what its command holds
    BadNumber,      // a delay, move or press count that is no number
    BadKeyForm,     // a key form without its "{", blank or "}", or with a word that is no mode
};
// The largest cursor move on either axis: no screen is wider, and the codecs cut or fold longer ones.
constexpr int MaxMoveDistance = 32767;

LineProblem lineProblem(const QString &line);
// The first line of the text that gives no command, told as "Line 3: the number is too large.";
// empty when every line reads. Lines count from 1.
QString firstLineProblem(const QStringList &lines);
// The first line whose number is too large for its command, told the same way; empty when none.
// Such a line would be left out without a word, or fill the device's memory with one command.
QString firstTooLargeNumber(const QStringList &lines);

// Whether the loaded macro plays anything: a command other than a delay that writes records
// (a key or button with a code in the codec, a cursor move, a text the codec keeps).
bool playsAnything(Cmds &codec);
// The device's reading of a macro file's bytes: true when it would play anything.
using PlayCheck = std::function<bool(const QByteArray &fileBytes)>;
// Why the macro file cannot be bound to a key, empty when it can: a line whose number is too
// large, or nothing in it that the device plays. A file that cannot be read is left to the
// caller (empty). Asked before anything is written; the text names the file.
QString bindRefusal(const QString &fileName, Player player, const PlayCheck &plays);
// Shows a refusal (message box type 6); true when there was one.
bool toldBindRefusal(const QString &refusal);
// The refusals met while the edited macro files of every key are written again: each is told
// once (tell()), however many keys play its file.
class BindRefusals
{
public:
    void add(const QString &refusal)
    {
        if (!refusal.isEmpty() && !texts.contains(refusal))
            texts << refusal;
    }
    void tell() const
    {
        for (const QString &text : texts)
            toldBindRefusal(text);
    }

private:
    QStringList texts;
};
// The same, with the codec type the device loads the file with (a new one per check).
template <class Codec, class... Args>
QString bindRefusalFor(const QString &fileName, Player player, const Args &...args)
{
    return bindRefusal(fileName, player, [&](const QByteArray &bytes) {
        Codec codec(args...);
        codec.loadFileBytes(bytes);
        return playsAnything(codec);
    });
}

// Text of a macro file in memory: the byte-order mark decides the encoding, a file without one
// is in the system's 8-bit code page. Lines end at LF; a CR before it is dropped.
QStringList decodeMacroText(const QByteArray &data);
// The bytes save() writes: UTF-16LE, byte-order mark, every line ended by CR LF.
QByteArray encodeMacroText(const QStringList &lines);

// Built-in device macros. The caller passes a zeroed block of the device's macro size; at most
// blockSize bytes are written (the smallest macro block of any device is 128 bytes).
constexpr uint BuiltInBlockSize = 128;
constexpr int ZoomMacroSize = 12;

// The web address the download macro types; a setting, with the maker's page as default.
QString downloadAddress();
void setDownloadAddress(const QString &address);
QString defaultDownloadAddress();

void zoomInMacro(uchar *block);
void zoomOutMacro(uchar *block);
void downloadMacro(uchar *block, uint blockSize = BuiltInBlockSize);
void legacyDownloadMacro(uchar *block, uint blockSize = BuiltInBlockSize);
// The built-in macros as bytes (header included, no zero filling).
QByteArray zoomInMacroBytes();
QByteArray zoomOutMacroBytes();
QByteArray downloadMacroBytes(uint blockSize = BuiltInBlockSize);
QByteArray legacyDownloadMacroBytes(uint blockSize = BuiltInBlockSize);

// True when the block begins with exactly what the matching writer produces.
bool isZoomInMacro(const uchar *block);
bool isZoomOutMacro(const uchar *block);
bool isDownloadMacro(const uchar *block);
bool isLegacyDownloadMacro(const uchar *block);

} // namespace Macro
