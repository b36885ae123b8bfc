// The keyboard's macro memory: chains of 128-byte blocks linked by continuation records, the
// cached copy of the area, and the macro files the keys are assigned.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/macrotolm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

using namespace TolmKeys;
using TolmCommands::MacroBlockSize;

namespace {

enum MacroAlertLine {
    MacroKeyBeyondArea = 553,
    ApplyBeyondArea = 3300,
    UsedDefineKeyBeyondTable = 4054,
    UsedProfileKeyBeyondTable = 4067,
};

constexpr uchar EndCode = 0x00;
constexpr uchar ChainCode = 0xFC;
// Allocation reaches blocks below this only when all above are taken; the keyboard's own
// on-the-fly recording uses them.
constexpr int OnTheFlyRange = 90;
constexpr int HeaderSize = 2;
// Room for records in a block before its continuation record.
constexpr int SplitAt = 126;
constexpr int ChainRecordSize = 2;

const QString ZoomIn = QStringLiteral("ZoomIn");
const QString ZoomOut = QStringLiteral("ZoomOut");
const QString KelmDownload = QStringLiteral("KelmDownload");

bool isBuiltIn(const QString &name)
{
    return name == ZoomIn || name == ZoomOut || name == KelmDownload;
}

// The length of the record whose code byte is at i (its first byte at i - 1).
uint recordStep(const uchar *bytes, uint i)
{
    const uchar code = bytes[i];
    if (code >= 0x01 && code <= 0x03)
        return bytes[i - 1] == 0x00 ? 4 : 2;
    if (code == 0xF9 || code == 0xFA)
        return 6;
    if (code == 0xFB)
        return 4;
    return 2;
}

bool isLoaded(const uchar *block)
{
    return block[0] || block[1] || block[2] || block[3];
}

// The record bytes of a codec's commands, one entry per command.
QList<QByteArray> commandBytes(Macro::Tolm &codec)
{
    uint whole = 0;
    codec.output(&whole); // fills in the move an empty macro is given
    QList<QByteArray> pieces;
    for (Macro::Cmd *cmd : std::as_const(codec.commands)) {
        int length = 0;
        const uchar *bytes = cmd->output(&length);
        pieces.append(bytes && length > 0 ? QByteArray(reinterpret_cast<const char *>(bytes), length) : QByteArray());
    }
    return pieces;
}

// The commands before which a new block starts; nothing when one command alone fills a block.
std::optional<QList<int>> planBlocks(const QList<QByteArray> &pieces)
{
    QList<int> splits;
    int counter = HeaderSize;
    for (int i = 0; i < pieces.size(); ++i) {
        const int length = int(pieces.at(i).size());
        // A record this long would never leave room for its block's link.
        if (length >= SplitAt)
            return std::nullopt;
        counter += length;
        const bool fillsLast = i == pieces.size() - 1 && counter == MacroBlockSize;
        if (counter >= SplitAt && !fillsLast) {
            splits.append(i);
            counter = length;
        }
    }
    return splits;
}

bool sameContent(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

int playModeByte(int mode)
{
    switch (mode) {
    case 2: return 0x81;
    case 3: return 0x02;
    default: return 0x80;
    }
}

} // namespace

// --- chains ---

uchar *Tolm::loadedMacroBlock(int index)
{
    uchar *block = macroBlock(index);
    if (block && !isLoaded(block)) {
        readBlock(TolmCommands::readMacroBlock(quint8(index)), block, MacroBlockSize);
        closeCommandInterface();
    }
    return block;
}

bool Tolm::storeMacroBlock(int index, const uchar *bytes)
{
    uchar *block = macroBlock(index);
    if (!block)
        return false;
    const bool written = writeBlock(TolmCommands::writeMacroBlock(quint8(index)), bytes, MacroBlockSize);
    // The read-back makes the cache hold what the keyboard took, whatever happened.
    if (!readBlock(TolmCommands::readMacroBlock(quint8(index)), block, MacroBlockSize) && written)
        std::memcpy(block, bytes, MacroBlockSize);
    return written;
}

void Tolm::walkMacroChain(const uchar *bytes, uint length, QList<int> &blocks)
{
    if (!bytes || length < 2)
        return;
    uint i = 1;
    while (i < length) {
        const uchar code = bytes[i];
        if (code == EndCode)
            return;
        if (code == ChainCode) {
            const int next = bytes[i - 1];
            if (next >= macroBlocks || blocks.contains(next))
                return;
            blocks.append(next);
            walkMacroChain(loadedMacroBlock(next), MacroBlockSize, blocks);
            return;
        }
        i += recordStep(bytes, i);
    }
}

QList<int> Tolm::usedMacroBlocks()
{
    QList<int> list;
    auto add = [&](const uchar *d) {
        if (d[0] != MacroKind || list.contains(d[2]))
            return;
        if (d[2] >= macroBlocks) {
            qCWarning(lcTolm) << "macro key names block" << d[2] << "beyond the area - ignored";
            return;
        }
        list.append(d[2]);
    };
    for (int k = 0; k < KeyTableEntries; ++k) {
        const uchar *e = keyTable() + k * DefinitionSize;
        if (e[0] == ReferenceKind && e[1] == DefineKeyReference) {
            if (e[2] >= DefineKeyCount) {
                alert(UsedDefineKeyBeyondTable);
                continue;
            }
            for (TolmProfile *p : std::as_const(profileList))
                add(p->defineKeys() + e[2] * DefinitionSize);
        } else if (e[0] == ReferenceKind && e[1] == ProfileKeyReference) {
            if (e[2] >= ProfileKeyEntries) {
                alert(UsedProfileKeyBeyondTable);
                continue;
            }
            for (TolmProfile *p : std::as_const(profileList))
                add(p->profileKeyTable() + e[2] * DefinitionSize);
        } else {
            add(e);
        }
    }
    qCDebug(lcTolm) << "macros: " << list;

    const qsizetype firstBlocks = list.size();
    for (qsizetype i = 0; i < firstBlocks; ++i) {
        uchar *block = macroBlock(list.at(i));
        if (isLoaded(block))
            continue;
        loadedMacroBlock(list.at(i));
        if (Macro::isLegacyDownloadMacro(block)) {
            uchar current[MacroBlockSize] = {};
            Macro::downloadMacro(current, MacroBlockSize);
            std::memcpy(block, current, MacroBlockSize);
            writeBlock(TolmCommands::writeMacroBlock(quint8(list.at(i))), block, MacroBlockSize);
            closeCommandInterface();
        }
    }
    for (qsizetype i = 0; i < firstBlocks; ++i)
        walkMacroChain(macroBlock(list.at(i)) + HeaderSize, MacroBlockSize - HeaderSize, list);
    return list;
}

int Tolm::freeMacroBlock(const QList<int> &used) const
{
    int n = macroBlocks - 1;
    while (n >= 0 && used.contains(n))
        --n;
    if (n < 0)
        qCDebug(lcTolm) << "Macro Key full ALERT!!!!!!";
    else if (n < OnTheFlyRange)
        qCDebug(lcTolm) << "Macro Index OTF Key conflict ALERT!!!!!!";
    return n;
}

void Tolm::readMacroChain(uchar firstBlock, QByteArray &macro)
{
    macro.clear();
    QList<int> taken;
    int b = firstBlock;
    bool first = true;
    bool ended = false;
    while (b < macroBlocks && !taken.contains(b)) {
        taken.append(b);
        const uchar *block = loadedMacroBlock(b);
        const int start = first ? HeaderSize : 0;
        const uint length = Macro::tolmMacroLength(block + start, uint(MacroBlockSize - start));
        if (length > uint(MacroBlockSize - start)) {
            // No end and no link: the block is taken whole and the chain ends.
            macro.append(reinterpret_cast<const char *>(block), MacroBlockSize);
            break;
        }
        macro.append(reinterpret_cast<const char *>(block), int(start + length));
        if (block[start + length - 1] != ChainCode) {
            ended = true;
            break;
        }
        b = block[start + length - 2];
        macro.chop(ChainRecordSize);
        first = false;
    }
    // A chain cut short still ends as a macro does; an end record is 00 00 whatever its first
    // byte held.
    if (!ended)
        macro.append(QByteArray(ChainRecordSize, '\0'));
    else
        macro[macro.size() - 2] = '\0';
}

bool Tolm::isMacroBlockShared(int block, const TolmProfile *owner, int key)
{
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < KeyTableEntries; ++k) {
            if (p == owner && k == key)
                continue;
            const uchar *e = keyTable() + k * DefinitionSize;
            const uchar *d = e;
            if (e[0] == ReferenceKind && e[1] == DefineKeyReference)
                d = e[2] < DefineKeyCount ? p->defineKeys() + e[2] * DefinitionSize : nullptr;
            else if (e[0] == ReferenceKind && e[1] == ProfileKeyReference)
                d = e[2] < ProfileKeyEntries ? p->profileKeyTable() + e[2] * DefinitionSize : nullptr;
            if (d && d[0] == MacroKind && d[2] == block)
                return true;
        }
    }
    return false;
}

bool Tolm::writeMacroChain(Macro::Tolm &codec, int firstBlock, QList<int> used)
{
    const QList<QByteArray> pieces = commandBytes(codec);
    const auto splits = planBlocks(pieces);
    if (!splits)
        return false;
    // The first block is the key's own; it counts once.
    used.removeAll(firstBlock);
    if (used.size() + 1 + splits->size() > macroBlocks)
        return false;
    used.append(firstBlock);

    uchar buffer[MacroBlockSize] = {};
    buffer[0] = uchar(codec.repeatCount >> 8);
    buffer[1] = uchar(codec.repeatCount);
    int pos = HeaderSize;
    int current = firstBlock;
    for (int i = 0; i < pieces.size(); ++i) {
        if (splits->contains(i)) {
            const int next = freeMacroBlock(used);
            if (next < 0) {
                closeCommandInterface();
                return false;
            }
            buffer[pos] = uchar(next);
            buffer[pos + 1] = ChainCode;
            storeMacroBlock(current, buffer);
            used.append(next);
            current = next;
            std::memset(buffer, 0, MacroBlockSize);
            pos = 0;
        }
        const QByteArray &bytes = pieces.at(i);
        if (pos + bytes.size() > MacroBlockSize)
            break;
        std::memcpy(buffer + pos, bytes.constData(), size_t(bytes.size()));
        pos += int(bytes.size());
    }
    // The zero filling is the end record.
    storeMacroBlock(current, buffer);
    closeCommandInterface();
    return true;
}

int Tolm::macroSpaceUsed()
{
    return macroBlocks > 0 ? int(usedMacroBlocks().size()) * 100 / macroBlocks : 0;
}

// --- macro files ---

bool TolmProfile::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    qCDebug(lcTolm) << "setMacroKey: " << key << QLatin1Char('"') + macroFile + QLatin1Char('"') << mode << arg1;
    if (key < 0 || key >= KeyTableEntries) {
        owner->alert(MacroKeyBeyondArea);
        return false;
    }
    const bool builtIn = isBuiltIn(macroFile);
    if (!builtIn && QFileInfo(macroFile).suffix() != QLatin1String("ahk"))
        macroFile += QStringLiteral(".ahk");

    DeviceShell *shell = DeviceShell::instance();
    const QString noSpace = tr("Macro space is not enough.");
    const uchar *current = keyDefinition(key);
    int first = -1;
    // A block that another profile or key also plays is left to it: the key gets its own.
    if (current[0] == MacroKind && !owner->isMacroBlockShared(current[2], this, key))
        first = current[2];
    else
        first = owner->freeMacroBlock(owner->usedMacroBlocks());
    if (first < 0) {
        shell->showMessage(6, noSpace);
        return false;
    }
    if (first >= owner->macroBlockCount()) {
        owner->alert(MacroKeyBeyondArea);
        return false;
    }

    const int repeat = mode == 1 ? arg1 : 0;
    uchar definition[DefinitionSize] = {MacroKind, uchar(playModeByte(mode)), uchar(first), 0};
    const QDir app(owner->appDirPath());
    QStringList arguments{builtIn ? macroFile
                                  : (QFileInfo(macroFile).isRelative() ? QDir::cleanPath(macroFile)
                                                                        : app.relativeFilePath(macroFile))};

    // What other keys use is counted from the keyboard's copy of this block.
    uchar *cached = owner->macroBlock(first);
    uchar kept[MacroBlockSize];
    std::memcpy(kept, cached, MacroBlockSize);
    std::memset(cached, 0, MacroBlockSize);
    const QList<int> used = owner->usedMacroBlocks();
    std::memcpy(cached, kept, MacroBlockSize);

    if (builtIn) {
        uchar block[MacroBlockSize] = {};
        if (macroFile == ZoomIn)
            Macro::zoomInMacro(block);
        else if (macroFile == ZoomOut)
            Macro::zoomOutMacro(block);
        else
            Macro::downloadMacro(block, MacroBlockSize);
        owner->storeMacroBlock(first, block);
        setKeyDefinition(uchar(key), definition, &arguments);
        owner->closeCommandInterface();
        return true;
    }

    Macro::Tolm codec(owner->firmwareVersion(), owner->deviceId(), repeat);
    if (!codec.load(app.filePath(arguments.first()))) {
        shell->showMessage(6, tr("Macro file is not compatible."));
        return false;
    }
    if (!owner->writeMacroChain(codec, first, used)) {
        shell->showMessage(6, noSpace);
        return false;
    }
    setKeyDefinition(uchar(key), definition, &arguments);
    owner->closeCommandInterface();
    setMacroTexts(uchar(first), codec.getSendStrings());
    return true;
}

bool Tolm::isMacroModified()
{
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            const uchar *d = p->keyDefinition(k);
            if (d[0] != MacroKind || d[2] >= macroBlocks)
                continue;
            // Only a macro key's file name is read from the settings: reading every key's
            // arguments took most of the check.
            const std::optional<QString> macroFile = p->firstKeyArgument(uchar(k));
            if (!macroFile)
                continue;
            const uchar *first = loadedMacroBlock(d[2]);
            if (Macro::isZoomInMacro(first) || Macro::isZoomOutMacro(first) || Macro::isDownloadMacro(first))
                continue;
            const QString file = appDirPath() + QLatin1Char('/') + *macroFile;
            if (!QFileInfo::exists(file))
                continue;
            QByteArray device;
            readMacroChain(d[2], device);
            Macro::Tolm codec(firmwareVersionText, vidPid, 1);
            if (!codec.load(file))
                continue;
            uint length = 0;
            const uchar *encoded = codec.output(&length);
            const uint encodedLength = Macro::tolmMacroLength(encoded + HeaderSize, length - HeaderSize) + HeaderSize;
            bool differs = encodedLength != uint(device.size());
            for (uint i = HeaderSize; !differs && i + 2 < encodedLength; ++i)
                differs = encoded[i] != uchar(device.at(int(i)));
            if (differs) {
                qCDebug(lcTolm) << "profile" << p->number() << "key" << k << "differs from" << *macroFile
                                << device.toHex(' ') << QByteArray(reinterpret_cast<const char *>(encoded), int(encodedLength)).toHex(' ');
                closeCommandInterface();
                return true;
            }
        }
    }
    closeCommandInterface();
    return false;
}

void Tolm::applyMacros()
{
    qCDebug(lcTolm) << "applyMacros";
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            const uchar *d = p->keyDefinition(k, &arguments);
            if (d[0] != MacroKind || arguments.isEmpty() || arguments.first() == ZoomIn
                || arguments.first() == ZoomOut)
                continue;
            const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
            if (!QFileInfo::exists(file))
                continue;
            const int first = d[2];
            if (first >= macroBlocks) {
                alert(ApplyBeyondArea);
                continue;
            }
            const uchar *block = loadedMacroBlock(first);
            const int repeat = int(block[0]) << 8 | block[1];
            if (isMacroBlockShared(first, p, k)) {
                // Keys that play one block from different files each get a block of their own.
                bool sameFile = true;
                for (TolmProfile *q : std::as_const(profileList)) {
                    for (int j = 0; j < keyCount() && sameFile; ++j) {
                        QStringList other;
                        const uchar *e = q->keyDefinition(j, &other);
                        if ((q != p || j != k) && e[0] == MacroKind && e[2] == first)
                            sameFile = !other.isEmpty() && sameContent(file, appDirPath() + QLatin1Char('/') + other.first());
                    }
                }
                if (!sameFile) {
                    const int mode = d[1] == 0x81 ? 2 : d[1] == 0x02 ? 3 : repeat > 0 ? 1 : 0;
                    p->setMacroKey(k, file, mode, repeat);
                    continue;
                }
            }
            // A repeat count of 0 is the keyboard's own play mode; it stays.
            Macro::Tolm codec(firmwareVersionText, vidPid, repeat);
            if (!codec.load(file))
                continue;
            const QList<QByteArray> pieces = commandBytes(codec);
            const auto splits = planBlocks(pieces);
            if (!splits)
                continue;
            if (!splits->isEmpty()) {
                uchar *cached = macroBlock(first);
                uchar kept[MacroBlockSize];
                std::memcpy(kept, cached, MacroBlockSize);
                std::memset(cached, 0, MacroBlockSize);
                const QList<int> used = usedMacroBlocks();
                std::memcpy(cached, kept, MacroBlockSize);
                if (writeMacroChain(codec, first, used))
                    p->setMacroTexts(uchar(first), codec.getSendStrings());
                continue;
            }
            uint length = 0;
            const uchar *encoded = codec.output(&length);
            uchar *cached = macroBlock(first);
            bool differs = false;
            for (int i = HeaderSize; i < MacroBlockSize && uint(i) < length; ++i) {
                if (cached[i] != encoded[i]) {
                    cached[i] = encoded[i];
                    differs = true;
                }
            }
            if (differs) {
                uchar bytes[MacroBlockSize];
                std::memcpy(bytes, cached, MacroBlockSize);
                storeMacroBlock(first, bytes);
            }
            p->setMacroTexts(uchar(first), codec.getSendStrings());
        }
    }
    closeCommandInterface();
}

void Tolm::macroFileRenamed(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    const QDir app(appDirPath());
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            const uchar *d = p->keyDefinition(k, &arguments);
            if (d[0] != MacroKind || arguments.isEmpty() || arguments.first() == ZoomIn
                || arguments.first() == ZoomOut)
                continue;
            if (appDirPath() + QLatin1Char('/') + arguments.first() == absolutePathFrom) {
                arguments[0] = app.relativeFilePath(absolutePathTo);
                p->setKeyArguments(uchar(k), arguments);
            }
        }
    }
    closeCommandInterface();
}

void Tolm::macroFileRemoved(const QString &absolutePath)
{
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            const uchar *d = p->keyDefinition(k, &arguments);
            if (d[0] != MacroKind || arguments.isEmpty() || arguments.first() == ZoomIn
                || arguments.first() == ZoomOut)
                continue;
            if (appDirPath() + QLatin1Char('/') + arguments.first() == absolutePath)
                p->restoreDefaultKey(uchar(k));
        }
    }
    closeCommandInterface();
}

// Device macros without a file of their own get one, so the window can show and edit them.
void Tolm::copyDeviceMacrosToFiles()
{
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < KeyTableEntries; ++k) {
            const uchar *d = p->keyDefinition(k);
            if (d[0] != MacroKind || d[2] >= macroBlocks)
                continue;
            const int b = d[2];
            const uchar *first = loadedMacroBlock(b);
            if (Macro::isZoomInMacro(first) || Macro::isZoomOutMacro(first) || Macro::isDownloadMacro(first))
                continue;
            QByteArray device;
            readMacroChain(uchar(b), device);
            // An empty macro has nothing to edit, and its file would never read back as empty.
            if (device.size() <= HeaderSize + ChainRecordSize)
                continue;
            const QStringList arguments = p->keyArguments(uchar(k));
            if (!arguments.isEmpty()) {
                const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
                Macro::Tolm codec(firmwareVersionText, vidPid, 1);
                if (QFileInfo::exists(file) && codec.load(file)) {
                    uint length = 0;
                    const uchar *encoded = codec.output(&length);
                    const uint encodedLength =
                        Macro::tolmMacroLength(encoded + HeaderSize, length - HeaderSize) + HeaderSize;
                    if (encodedLength == uint(device.size())
                        && std::memcmp(encoded + HeaderSize, device.constData() + HeaderSize,
                                       size_t(device.size() - HeaderSize))
                            == 0)
                        continue;
                }
            }
            Macro::Tolm decoded(firmwareVersionText, vidPid, 1);
            decoded.parse(reinterpret_cast<const uchar *>(device.constData()), uint(device.size()));
            QString stamp = now().toString(Qt::ISODate);
            stamp.replace(QLatin1Char('T'), QLatin1Char('_'));
            stamp.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
            const QString name = QStringLiteral("/P%1K%2_").arg(p->number() + 1).arg(k + 1) + stamp.left(15)
                + QStringLiteral(".ahk");
            if (!decoded.save(appDirPath() + QLatin1Char('/') + macroPath() + name)) {
                qCWarning(lcTolm) << "cannot save the keyboard's macro of key" << k << "as" << name;
                continue;
            }
            p->setKeyArguments(uchar(k), {macroPath() + name});
            p->setMacroTexts(uchar(b), decoded.getSendStrings());
        }
    }
    closeCommandInterface();
}

// --- recording ---

bool Tolm::macroRecordStart()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList Tolm::parseMacroRecords(int option, bool ignoreMouse, bool dropLast)
{
    QList<TolmRecordedEvent> events = recordedEvents;
    if (dropLast && !events.isEmpty())
        events.removeLast();
    QStringList lines;
    bool emitted = false;
    bool mouseSeen = false;
    qint64 lastTime = 0;
    QPoint lastMouse;
    for (const TolmRecordedEvent &e : std::as_const(events)) {
        const QString name = macroKeyName(e.msVirtualKeyCode);
        if (name.isEmpty())
            continue;
        const uint vk = e.msVirtualKeyCode;
        const bool mouse = vk == 1 || vk == 2 || vk == 4 || vk == 5 || vk == 6;
        if (mouse && ignoreMouse)
            continue;
        if (mouse) {
            if (!mouseSeen) {
                lines << QStringLiteral("MouseMove, %1, %2").arg(e.cursorPos.x()).arg(e.cursorPos.y());
            } else if (e.cursorPos != lastMouse) {
                const QPoint d = e.cursorPos - lastMouse;
                lines << QStringLiteral("MouseMove, %1, %2, 0, R").arg(d.x()).arg(d.y());
            }
            mouseSeen = true;
            lastMouse = e.cursorPos;
        }
        if (emitted) {
            if (option > 0)
                lines << QStringLiteral("Sleep, %1").arg(option);
            else if (option == 0)
                lines << QStringLiteral("Sleep, %1").arg(e.time - lastTime);
        }
        lines << QStringLiteral("Send {%1 %2}").arg(name, e.isKeyDown ? QStringLiteral("down") : QStringLiteral("up"));
        emitted = true;
        lastTime = e.time;
    }
    return lines;
}

QStringList Tolm::macroRecordStop(int option, bool ignoreMouse, bool dropLast)
{
    stopRecording();
    return parseMacroRecords(option, ignoreMouse, dropLast);
}
