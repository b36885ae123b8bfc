// The keyboard's macro memory (chains of 128-byte blocks on the shared keyboard engine) and the
// macro files the keys are assigned.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardmacrofiles.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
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

constexpr int HeaderSize = 2;

const QString ZoomIn = QStringLiteral("ZoomIn");
const QString ZoomOut = QStringLiteral("ZoomOut");
const QString KelmDownload = QStringLiteral("KelmDownload");

bool isBuiltIn(const QString &name)
{
    return name == ZoomIn || name == ZoomOut || name == KelmDownload;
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

void Tolm::makeMacroMemory(int blockCount)
{
    static_assert(Keyboard::MacroLayouts::tolm().blockSize == MacroBlockSize
                  && Keyboard::MacroLayouts::tolm().macroKind == MacroKind);
    memory = std::make_unique<Keyboard::MacroMemory>(
        Keyboard::MacroLayouts::tolm(blockCount),
        [this](int index, uchar *into) {
            const bool read = readBlock(TolmCommands::readMacroBlock(quint8(index)), into, MacroBlockSize);
            closeCommandInterface();
            return read;
        },
        [this](int index, const uchar *bytes) {
            return writeBlock(TolmCommands::writeMacroBlock(quint8(index)), bytes, MacroBlockSize);
        });
}

int Tolm::macroBlockCount() const
{
    return memory->layout().blockCount;
}

uchar *Tolm::macroBlock(int index)
{
    return memory->block(index);
}

uchar *Tolm::loadedMacroBlock(int index)
{
    memory->load(index);
    return memory->block(index);
}

bool Tolm::storeMacroBlock(int index, const uchar *bytes)
{
    return memory->store(index, bytes);
}

void Tolm::walkMacroChain(const uchar *bytes, uint length, QList<int> &blocks)
{
    memory->followRecords(bytes, int(qMin(length, uint(MacroBlockSize))), blocks);
}

QList<int> Tolm::usedMacroBlocks()
{
    QList<int> list;
    auto add = [&](const uchar *d) {
        if (d[0] != MacroKind || list.contains(d[2]))
            return;
        if (d[2] >= macroBlockCount()) {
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

    if (memory->loadFirstBlocks(list))
        closeCommandInterface();
    return memory->usedBlocks(list);
}

QList<int> Tolm::usedMacroBlocksRereading(int block)
{
    return memory->usedRereading(block, [this] { return usedMacroBlocks(); });
}

int Tolm::freeMacroBlock(const QList<int> &used) const
{
    return memory->chooseFreeBlock(used, lcTolm());
}

void Tolm::readMacroChain(uchar firstBlock, QByteArray &macro)
{
    memory->assemble(firstBlock, &macro);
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

std::optional<QList<int>> Tolm::planMacroChain(Macro::Tolm &codec) const
{
    uint whole = 0;
    codec.output(&whole); // fills in the move an empty macro is given
    if (!memory->fits(codec))
        return std::nullopt;
    return memory->plan(codec, true);
}

bool Tolm::writeMacroChain(Macro::Tolm &codec, int firstBlock, QList<int> used)
{
    if (!memory->writeMacro(codec, firstBlock, used))
        return false;
    closeCommandInterface();
    return true;
}

int Tolm::macroSpaceUsed()
{
    return macroBlockCount() > 0 ? int(usedMacroBlocks().size()) * 100 / macroBlockCount() : 0;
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

    // Checked before any block is written: blocks for a key that keeps its old definition
    // would be taken from every other macro for nothing.
    if (!canTakeDefinition(uchar(key), definition)) {
        qCWarning(lcTolm) << "key" << key << "keeps its definition: all define keys are in use";
        shell->showMessage(6, defineKeysFullText());
        return false;
    }

    // What other keys use is counted from the keyboard's copy of this block.
    const QList<int> used = owner->usedMacroBlocksRereading(first);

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
            if (d[0] != MacroKind || d[2] >= macroBlockCount())
                continue;
            // Only a macro key's file name is read from the settings: reading every key's
            // arguments took most of the check.
            const std::optional<QString> macroFile = p->firstKeyArgument(uchar(k));
            if (!macroFile)
                continue;
            if (Keyboard::isBuiltInMacro(loadedMacroBlock(d[2])))
                continue;
            const QString file = appDirPath() + QLatin1Char('/') + *macroFile;
            if (!QFileInfo::exists(file))
                continue;
            QByteArray device;
            readMacroChain(d[2], device);
            Macro::Tolm codec(firmwareVersionText, vidPid, 1);
            if (!codec.load(file))
                continue;
            if (!Keyboard::encodesTo(codec, device)) {
                qCDebug(lcTolm) << "profile" << p->number() << "key" << k << "differs from" << *macroFile
                                << device.toHex(' ');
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
            if (d[0] != MacroKind || arguments.isEmpty() || Keyboard::isBuiltInMacroName(arguments.first()))
                continue;
            const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
            if (!QFileInfo::exists(file))
                continue;
            const int first = d[2];
            if (first >= macroBlockCount()) {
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
            const auto splits = planMacroChain(codec);
            if (!splits)
                continue;
            if (!splits->isEmpty()) {
                if (writeMacroChain(codec, first, usedMacroBlocksRereading(first)))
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
    Keyboard::followRenamedMacroFile(profileList, keyCount(), appDirPath(), absolutePathFrom, absolutePathTo);
    closeCommandInterface();
}

void Tolm::macroFileRemoved(const QString &absolutePath)
{
    Keyboard::forEachKeyOfMacroFile(profileList, keyCount(), appDirPath(), absolutePath,
                                    [](TolmProfile *p, int k, QStringList &) { p->restoreDefaultKey(uchar(k)); });
    closeCommandInterface();
}

// Device macros without a file of their own get one, so the window can show and edit them.
void Tolm::copyDeviceMacrosToFiles()
{
    for (TolmProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < KeyTableEntries; ++k) {
            const uchar *d = p->keyDefinition(k);
            if (d[0] != MacroKind || d[2] >= macroBlockCount())
                continue;
            const int b = d[2];
            if (Keyboard::isBuiltInMacro(loadedMacroBlock(b)))
                continue;
            QByteArray device;
            readMacroChain(uchar(b), device);
            if (!Keyboard::hasMacroRecords(device))
                continue;
            const QStringList arguments = p->keyArguments(uchar(k));
            if (!arguments.isEmpty()) {
                const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
                Macro::Tolm codec(firmwareVersionText, vidPid, 1);
                if (QFileInfo::exists(file) && codec.load(file) && Keyboard::encodesTo(codec, device))
                    continue;
            }
            Macro::Tolm decoded(firmwareVersionText, vidPid, 1);
            decoded.parse(reinterpret_cast<const uchar *>(device.constData()), uint(device.size()));
            const QString name = Keyboard::deviceMacroFileName(p->number(), k, now());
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
    // The Tolm names its extra Europe key itself.
    return recordedMacroLines(recordedEvents, option, ignoreMouse, dropLast, &Tolm::macroKeyName);
}

QStringList Tolm::macroRecordStop(int option, bool ignoreMouse, bool dropLast)
{
    stopRecording();
    return parseMacroRecords(option, ignoreMouse, dropLast);
}
