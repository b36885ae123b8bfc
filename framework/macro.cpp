#include "framework/macro.h"

#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/wellformedtext.h"

#include "framework/keynames.h"
#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <charconv>
#include <climits>
#include <cstring>
#include <optional>

Q_LOGGING_CATEGORY(lcMacro, "kelm.macro")

namespace Macro {

Cmd::Cmd(QObject *parent) : QObject(parent) {}

Cmd::~Cmd() = default;

QString Cmd::toString() const
{
    return QString();
}

CmdSleep::CmdSleep(int ms, QObject *parent) : Cmd(parent), ms(ms) {}

QString CmdSleep::toString() const
{
    // One allocation: a saved macro has a line per command.
    char digits[12];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, ms);
    QString line;
    line.reserve(7 + qsizetype(end.ptr - digits));
    line += QLatin1String("Sleep, ");
    line += QLatin1String(digits, qsizetype(end.ptr - digits));
    return line;
}

CmdMouseMove::CmdMouseMove(int x, int y, bool relative, QObject *parent)
    : Cmd(parent), x(x), y(y), relative(relative)
{
}

QString CmdMouseMove::toString() const
{
    QString line = QStringLiteral("MouseMove, ") + QString::number(x) + QStringLiteral(", ")
            + QString::number(y);
    if (relative)
        line += QStringLiteral(", 0, R");
    return line;
}

CmdSend::CmdSend(const QString &text, QObject *parent)
    : Cmd(parent), mode(TextMode), text(text), modifiers(0), textSend(true)
{
}

CmdSend::CmdSend(const QString &keyName, int mode, int modifiers, QObject *parent)
    : Cmd(parent), mode(mode), keyName(keyName), modifiers(modifiers), textSend(false)
{
}

QString CmdSend::toString() const
{
    if (textSend)
        return QStringLiteral("Send ") + text;
    // Sized once: a macro file has a line per command.
    QString line;
    line.reserve(keyName.size() + 24);
    line += QLatin1String("Send ");
    if (modifiers & Alt)
        line += u'!';
    if (modifiers & Shift)
        line += u'+';
    if (modifiers & Ctrl)
        line += u'^';
    if (modifiers & Win)
        line += u'#';
    line += u'{';
    line += keyName;
    line += u' ';
    if (mode >= 1)
        line += QString::number(mode);
    else if (mode == KeyDown)
        line += QLatin1String("down");
    else if (mode == KeyUp)
        line += QLatin1String("up");
    line += u'}';
    return line;
}

CmdFactory::CmdFactory(QObject *parent) : QObject(parent) {}

CmdFactory::~CmdFactory() = default;

namespace {

enum class NumberRead { Fits, TooLarge, NoNumber };

// The number rule of the loader (sign, digits, blanks around), and whether it stays within
// -limit..limit; digits beyond the 64-bit range are too large as well. The value when it fits.
NumberRead readBounded(QStringView s, qint64 limit, qint64 *read = nullptr)
{
    s = s.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return NumberRead::NoNumber;
    qint64 value = 0;
    bool tooLarge = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return NumberRead::NoNumber;
        if (!tooLarge)
            value = value * 10 + (c - u'0');
        tooLarge = tooLarge || value > limit + 1;
    }
    if (tooLarge || value > limit + (negative ? 1 : 0))
        return NumberRead::TooLarge;
    if (read)
        *read = negative ? -value : value;
    return NumberRead::Fits;
}

// A decimal integer with optional sign and blanks around it, nothing else; none when it does
// not fit an int.
std::optional<int> readInt(QStringView s)
{
    qint64 value = 0;
    if (readBounded(s, INT_MAX, &value) != NumberRead::Fits)
        return std::nullopt;
    return int(value);
}

Cmd *sleepFromLine(const QString &line, CmdFactory &factory)
{
    const std::optional<int> ms = readInt(QStringView(line).mid(6));
    return ms ? factory.newSleep(*ms) : nullptr;
}

Cmd *mouseMoveFromLine(const QString &line, CmdFactory &factory)
{
    const qsizetype first = 9; // the comma of "MouseMove,"
    const qsizetype second = line.indexOf(u',', first + 1);
    if (second < 0)
        return nullptr;
    const std::optional<int> x = readInt(QStringView(line).mid(first + 1, second - first - 1));
    if (!x)
        return nullptr;
    const qsizetype third = line.indexOf(u',', second + 1);
    const bool relative = third >= 0;
    const QStringView yText = relative ? QStringView(line).mid(second + 1, third - second - 1)
                                       : QStringView(line).mid(second + 1);
    const std::optional<int> y = readInt(yText);
    return y ? factory.newMouseMove(*x, *y, relative) : nullptr;
}

Cmd *sendFromLine(const QString &line, CmdFactory &factory)
{
    static const QString keyFormStarts = QStringLiteral("{!+^#");
    if (line.size() == 5 || !keyFormStarts.contains(line.at(5)))
        return factory.newSendText(line.mid(5));

    const qsizetype brace = line.indexOf(u'{', 5);
    if (brace < 0)
        return nullptr;
    int modifiers = 0;
    for (qsizetype i = 5; i < brace; ++i) {
        switch (line.at(i).unicode()) {
        case u'!': modifiers |= Alt; break;
        case u'+': modifiers |= Shift; break;
        case u'^': modifiers |= Ctrl; break;
        case u'#': modifiers |= Win; break;
        default: break;
        }
    }
    const qsizetype blank = line.indexOf(u' ', brace + 1);
    if (blank < 0)
        return nullptr;
    const qsizetype close = line.indexOf(u'}', blank + 1);
    if (close < 0)
        return nullptr;
    const QString keyName = line.mid(brace + 1, blank - brace - 1);
    // A lone carriage return is written back as a blank, which would split the name into a
    // name and a word of another command: such a name is no key.
    if (keyName.contains(u'\r'))
        return nullptr;
    // The word ends at the brace or at a further blank: "{Europe 2 down}" is "Europe" and "2".
    QStringView word = QStringView(line).mid(blank + 1, close - blank - 1);
    const qsizetype wordEnd = word.indexOf(u' ');
    if (wordEnd >= 0)
        word = word.first(wordEnd);
    int mode;
    if (word == u"down") {
        mode = KeyDown;
    } else if (word == u"up") {
        mode = KeyUp;
    } else {
        const std::optional<int> count = readInt(word);
        // A count of 0 would be taken for a text send that has no text.
        if (!count || *count == 0)
            return nullptr;
        mode = *count;
    }
    return factory.newSend(keyName, mode, modifiers);
}

// One line of the file: no line break inside (it would split the command) and well-formed
// UTF-16.
QString fileLine(QString line)
{
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return wellFormedText(line);
}

} // namespace

Cmd *commandFromLine(const QString &line, CmdFactory &factory)
{
    if (line.startsWith(QLatin1String("Sleep,")))
        return sleepFromLine(line, factory);
    if (line.startsWith(QLatin1String("MouseMove,")))
        return mouseMoveFromLine(line, factory);
    if (line.startsWith(QLatin1String("Send ")))
        return sendFromLine(line, factory);
    return nullptr;
}

namespace {

LineProblem numberProblem(QStringView s, qint64 limit)
{
    switch (readBounded(s, limit)) {
    case NumberRead::Fits: return LineProblem::None;
    case NumberRead::TooLarge: return LineProblem::NumberTooLarge;
    case NumberRead::NoNumber: break;
    }
    return LineProblem::BadNumber;
}

LineProblem moveProblem(const QString &line)
{
    const qsizetype first = 9;
    const qsizetype second = line.indexOf(u',', first + 1);
    if (second < 0)
        return LineProblem::BadNumber;
    const LineProblem x = numberProblem(QStringView(line).mid(first + 1, second - first - 1), MaxMoveDistance);
    if (x != LineProblem::None)
        return x;
    const qsizetype third = line.indexOf(u',', second + 1);
    return numberProblem(third >= 0 ? QStringView(line).mid(second + 1, third - second - 1)
                                    : QStringView(line).mid(second + 1),
                         MaxMoveDistance);
}

LineProblem sendProblem(const QString &line)
{
    static const QString keyFormStarts = QStringLiteral("{!+^#");
    if (line.size() == 5 || !keyFormStarts.contains(line.at(5)))
        return LineProblem::None;
    const qsizetype brace = line.indexOf(u'{', 5);
    const qsizetype blank = brace < 0 ? -1 : line.indexOf(u' ', brace + 1);
    const qsizetype close = blank < 0 ? -1 : line.indexOf(u'}', blank + 1);
    if (close < 0 || line.mid(brace + 1, blank - brace - 1).contains(u'\r'))
        return LineProblem::BadKeyForm;
    QStringView word = QStringView(line).mid(blank + 1, close - blank - 1);
    const qsizetype wordEnd = word.indexOf(u' ');
    if (wordEnd >= 0)
        word = word.first(wordEnd);
    if (word == u"down" || word == u"up")
        return LineProblem::None;
    const NumberRead count = readBounded(word, INT_MAX);
    if (count == NumberRead::TooLarge)
        return LineProblem::NumberTooLarge;
    if (count == NumberRead::NoNumber || readInt(word) == 0)
        return LineProblem::BadKeyForm;
    return LineProblem::None;
}

// The first line with a problem (only too large numbers when asked), from 1; 0 when none.
int firstProblem(const QStringList &lines, bool tooLargeOnly, LineProblem *kind)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineProblem p = lineProblem(lines.at(i));
        if (p == LineProblem::None || (tooLargeOnly && p != LineProblem::NumberTooLarge))
            continue;
        *kind = p;
        return int(i + 1);
    }
    return 0;
}

QString problemText(int line, LineProblem kind)
{
    switch (kind) {
    case LineProblem::NumberTooLarge:
        return QCoreApplication::translate("Macro", "Line %1: the number is too large.").arg(line);
    case LineProblem::BadNumber:
        return QCoreApplication::translate("Macro", "Line %1: the number cannot be read.").arg(line);
    case LineProblem::BadKeyForm:
        return QCoreApplication::translate("Macro", "Line %1: the key command cannot be read.").arg(line);
    case LineProblem::NoCommand:
        return QCoreApplication::translate("Macro", "Line %1 is not a macro command.").arg(line);
    case LineProblem::None:
        break;
    }
    return QString();
}

} // namespace

LineProblem lineProblem(const QString &line)
{
    if (line.trimmed().isEmpty() || line.startsWith(u';'))
        return LineProblem::None;
    if (line.startsWith(QLatin1String("Sleep,")))
        return numberProblem(QStringView(line).mid(6), INT_MAX);
    if (line.startsWith(QLatin1String("MouseMove,")))
        return moveProblem(line);
    if (line.startsWith(QLatin1String("Send ")))
        return sendProblem(line);
    return LineProblem::NoCommand;
}

QString firstLineProblem(const QStringList &lines)
{
    LineProblem kind = LineProblem::None;
    const int line = firstProblem(lines, false, &kind);
    return line ? problemText(line, kind) : QString();
}

QString firstTooLargeNumber(const QStringList &lines)
{
    LineProblem kind = LineProblem::None;
    const int line = firstProblem(lines, true, &kind);
    return line ? problemText(line, kind) : QString();
}

bool playsAnything(Cmds &codec)
{
    for (Cmd *cmd : std::as_const(codec.commands)) {
        if (!cmd || qobject_cast<CmdSleep *>(cmd))
            continue;
        int length = 0;
        if (cmd->output(&length) && length > 0)
            return true;
    }
    return false;
}

QString bindRefusal(const QString &fileName, Player player, const PlayCheck &plays)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(fileName).fileName();
    LineProblem kind = LineProblem::None;
    if (const int line = firstProblem(decodeMacroText(bytes), true, &kind)) {
        qCWarning(lcMacro) << "macro file" << fileName << "line" << line << "has a number too large for its command";
        return QCoreApplication::translate("Macro", "%1, line %2: the number is too large; the key keeps its function.")
            .arg(name)
            .arg(line);
    }
    if (plays && plays(bytes))
        return QString();
    qCWarning(lcMacro) << "macro file" << fileName << "holds nothing the device can play";
    return player == Player::Mouse
        ? QCoreApplication::translate("Macro", "%1 holds no key or button the mouse can play; the key keeps its function.")
              .arg(name)
        : QCoreApplication::translate("Macro", "%1 holds no key or button the keyboard can play; the key keeps its function.")
              .arg(name);
}

bool toldBindRefusal(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    if (DeviceShell *shell = DeviceShell::instance())
        shell->showMessage(6, refusal);
    return true;
}

Cmds::Cmds(QObject *parent) : QObject(parent) {}

Cmds::~Cmds()
{
    clear();
}

void Cmds::clear()
{
    for (qsizetype i = commands.size() - 1; i >= 0; --i)
        delete commands.at(i);
    commands.clear();
}

void Cmds::append(Cmd *cmd)
{
    if (cmd)
        commands.append(cmd);
}

const uchar *Cmds::output(uint *length)
{
    for (Cmd *cmd : std::as_const(commands)) {
        if (!cmd)
            continue;
        int n = 0;
        const uchar *bytes = cmd->output(&n);
        if (bytes && n > 0)
            buffer.append(reinterpret_cast<const char *>(bytes), n);
    }
    *length = uint(buffer.size());
    return reinterpret_cast<const uchar *>(buffer.constData());
}

const uchar *Cmds::outputBlock(uint *length, uint headerSize, uint blockSize, int repeatCount)
{
    buffer = QByteArray(int(headerSize), '\0');
    buffer.reserve(int(blockSize));
    Cmds::output(length);
    buffer[0] = char((repeatCount >> 8) & 0xFF);
    buffer[1] = char(repeatCount & 0xFF);
    if (uint(buffer.size()) < blockSize)
        buffer.append(qsizetype(blockSize) - buffer.size(), '\0');
    *length = uint(buffer.size());
    return reinterpret_cast<const uchar *>(buffer.constData());
}

QStringList Cmds::keysWithoutCode(bool (*hasNoCode)(const CmdSend *send)) const
{
    QStringList names;
    for (const Cmd *cmd : std::as_const(commands)) {
        const auto *send = qobject_cast<const CmdSend *>(cmd);
        if (send && hasNoCode(send) && !names.contains(send->keyName))
            names << send->keyName;
    }
    if (!names.isEmpty())
        qCWarning(lcMacro) << "keys without a device key code left out:" << names;
    return names;
}

bool Cmds::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcMacro) << "cannot open macro file" << fileName << file.errorString();
        return false;
    }
    loadFileBytes(file.readAll());
    return true;
}

void Cmds::loadFileBytes(const QByteArray &data)
{
    const QStringList lines = decodeMacroText(data);
    if (!factory)
        return;
    for (const QString &line : lines)
        append(commandFromLine(line, *factory));
}

bool Cmds::save(const QString &fileName) const
{
    return saveFileBytes(fileName, fileBytes());
}

QByteArray Cmds::fileBytes() const
{
    return encodeMacroText(toStringList());
}

bool Cmds::saveFileBytes(const QString &fileName, const QByteArray &data)
{
    QString error;
    if (!writeFileAtomically(fileName, data, &error)) {
        qCWarning(lcMacro) << "cannot write macro file" << fileName << error;
        return false;
    }
    return true;
}

QStringList Cmds::toStringList() const
{
    QStringList lines;
    lines.reserve(commands.size());
    for (const Cmd *cmd : commands) {
        if (cmd)
            lines << cmd->toString();
    }
    return lines;
}

QStringList decodeMacroText(const QByteArray &data)
{
    struct Bom
    {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    // UTF-32 first: its little-endian mark begins with the UTF-16 one.
    static const Bom boms[] = {
        { QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE },
        { QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE },
        { QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8 },
        { QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE },
        { QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE },
    };
    QStringConverter::Encoding encoding = QStringConverter::System;
    qsizetype skip = 0;
    for (const Bom &bom : boms) {
        if (data.startsWith(bom.bytes)) {
            encoding = bom.encoding;
            skip = bom.bytes.size();
            break;
        }
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(data).sliced(skip));

    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // what follows the last line end is no line
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray encodeMacroText(const QStringList &lines)
{
    QString text;
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    text.reserve(length);
    for (const QString &line : lines) {
        text += fileLine(line);
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray data = encoder.encode(text);
    if (data.isEmpty())
        data = QByteArray("\xFF\xFE", 2); // an empty macro is still a marked file
    return data;
}

// Built-in macros.

namespace {

const QString downloadAddressKey = QStringLiteral("macro/downloadAddress");

constexpr uchar Press = 0x01;
constexpr uchar Release = 0x81;
constexpr uchar LCtrlCode = 0xE0;
constexpr uchar LShiftCode = 0xE1;
constexpr uchar LWinCode = 0xE3;
constexpr uchar RCode = 0x15;
constexpr uchar EnterCode = 0x28;
constexpr uchar SemicolonCode = 0x33;
constexpr uchar SlashCode = 0x38;
constexpr uchar HCode = 0x0B;
constexpr uchar TCode = 0x17;
constexpr uchar PCode = 0x13;
constexpr uchar WheelUpCode = 0xF7;
constexpr uchar WheelDownCode = 0xF8;
// Header, Win+R, Enter and the end record around the typed address.
constexpr int DownloadFixedSize = 16;
// The scheme typed before the address of the legacy form ("http://").
constexpr int LegacySchemeSize = 32;

// The keyboard usage that types a character, 0 for none. An upper-case letter types as its key.
uchar characterCode(QChar c)
{
    // The first usage of each one-character name; searched per character of every address
    // this file builds or compares, which the key-table checks do for every macro key.
    static const QHash<char16_t, uchar> codes = [] {
        QHash<char16_t, uchar> h;
        const QStringList &usages = hidUsageKeyNames();
        for (int i = 0; i < 112; ++i) {
            if (usages.at(i).size() == 1 && !h.contains(usages.at(i).at(0).unicode()))
                h.insert(usages.at(i).at(0).unicode(), uchar(0x04 + i));
        }
        return h;
    }();
    const QChar key = c.isUpper() && c.unicode() < 0x80 ? c.toLower() : c;
    return codes.value(key.unicode(), 0);
}

void appendPair(QByteArray &bytes, uchar code)
{
    bytes.append(char(Press)).append(char(code)).append(char(Release)).append(char(code));
}

QByteArray zoomBytes(uchar wheelCode)
{
    QByteArray b;
    b.append('\0').append('\0');
    b.append(char(Press)).append(char(LCtrlCode));
    b.append(char(Press)).append(char(wheelCode));
    b.append(char(Release)).append(char(wheelCode));
    b.append(char(Release)).append(char(LCtrlCode));
    b.append('\0').append('\0');
    return b;
}

QByteArray downloadBytes(bool legacy, uint blockSize, const QString &address)
{
    const uint fixedSize = DownloadFixedSize + (legacy ? LegacySchemeSize : 0);
    if (blockSize < fixedSize) {
        qCWarning(lcMacro) << "macro block of" << blockSize << "bytes too small for the download macro";
        return QByteArray();
    }
    QByteArray b;
    b.append('\0').append('\x01');
    b.append('\x0A').append(char(LWinCode));
    b.append(char(Press)).append(char(RCode));
    b.append('\x8A').append(char(RCode));
    b.append(char(Release)).append(char(LWinCode));
    if (legacy) {
        for (uchar c : { HCode, TCode, TCode, PCode })
            appendPair(b, c);
        b.append(char(Press)).append(char(LShiftCode));
        appendPair(b, SemicolonCode);
        b.append(char(Release)).append(char(LShiftCode));
        appendPair(b, SlashCode);
        appendPair(b, SlashCode);
    }
    uint room = (blockSize - fixedSize) / 4;
    for (const QChar c : address) {
        const uchar code = characterCode(c);
        if (code == 0) {
            qCWarning(lcMacro) << "download address character without key code skipped:" << c;
            continue;
        }
        if (room == 0) {
            qCWarning(lcMacro) << "download address cut to fit a" << blockSize << "byte block";
            break;
        }
        appendPair(b, code);
        --room;
    }
    appendPair(b, EnterCode);
    b.append('\0').append('\0');
    return b;
}

void writeBlock(uchar *block, const QByteArray &bytes)
{
    if (block && !bytes.isEmpty())
        memcpy(block, bytes.constData(), size_t(bytes.size()));
}

bool blockBegins(const uchar *block, const QByteArray &bytes)
{
    return block && !bytes.isEmpty() && memcmp(block, bytes.constData(), size_t(bytes.size())) == 0;
}

} // namespace

QString defaultDownloadAddress()
{
    return QStringLiteral("www.brellic.com");
}

QString downloadAddress()
{
    // A device made on a thread of its own checks its blocks for the download macro there: the
    // program's settings object is the GUI thread's, so that thread reads the file through one of
    // its own.
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        const QSettings own(ProgramFolder::settingsFilePath(), QSettings::IniFormat);
        return own.value(downloadAddressKey, defaultDownloadAddress()).toString();
    }
    return ProgramFolder::settings()->value(downloadAddressKey, defaultDownloadAddress()).toString();
}

void setDownloadAddress(const QString &address)
{
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(downloadAddressKey, address);
    FileWrite::saveSettings(*settings);
}

QByteArray zoomInMacroBytes()
{
    return zoomBytes(WheelUpCode);
}

QByteArray zoomOutMacroBytes()
{
    return zoomBytes(WheelDownCode);
}

QByteArray downloadMacroBytes(uint blockSize)
{
    return downloadBytes(false, blockSize, downloadAddress());
}

QByteArray legacyDownloadMacroBytes(uint blockSize)
{
    return downloadBytes(true, blockSize, downloadAddress());
}

void zoomInMacro(uchar *block)
{
    writeBlock(block, zoomInMacroBytes());
}

void zoomOutMacro(uchar *block)
{
    writeBlock(block, zoomOutMacroBytes());
}

void downloadMacro(uchar *block, uint blockSize)
{
    writeBlock(block, downloadMacroBytes(blockSize));
}

void legacyDownloadMacro(uchar *block, uint blockSize)
{
    writeBlock(block, legacyDownloadMacroBytes(blockSize));
}

bool isZoomInMacro(const uchar *block)
{
    static const QByteArray bytes = zoomInMacroBytes();
    return blockBegins(block, bytes);
}

bool isZoomOutMacro(const uchar *block)
{
    static const QByteArray bytes = zoomOutMacroBytes();
    return blockBegins(block, bytes);
}

// Every download macro, whatever its address, begins with the header and Win+R: a block that
// does not is none, without reading the address setting (the key-table checks ask for every
// macro key).
namespace {
bool beginsLikeDownloadMacro(const uchar *block)
{
    static const QByteArray head = downloadBytes(false, BuiltInBlockSize, QString()).left(10);
    return blockBegins(block, head);
}
} // namespace

// Blocks written before the address setting changed still type the built-in address.
bool isDownloadMacro(const uchar *block)
{
    static const QByteArray builtIn = downloadBytes(false, BuiltInBlockSize, defaultDownloadAddress());
    return beginsLikeDownloadMacro(block) && (blockBegins(block, downloadMacroBytes()) || blockBegins(block, builtIn));
}

bool isLegacyDownloadMacro(const uchar *block)
{
    static const QByteArray builtIn = downloadBytes(true, BuiltInBlockSize, defaultDownloadAddress());
    return beginsLikeDownloadMacro(block)
        && (blockBegins(block, legacyDownloadMacroBytes()) || blockBegins(block, builtIn));
}

} // namespace Macro
