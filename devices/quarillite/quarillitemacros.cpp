// The keyboard's macro memory (chains of 128-byte blocks on the shared keyboard engine) and the
// macro files the keys are assigned.
#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/macrotolm.h"
#include "framework/programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Keyboard::KeyTables;
using QuarilLiteCommands::MacroBlockSize;

namespace {

constexpr int HeaderSize = 2;

const QString ZoomIn = QStringLiteral("ZoomIn");
const QString ZoomOut = QStringLiteral("ZoomOut");
const QString KelmDownload = QStringLiteral("KelmDownload");

bool isBuiltIn(const QString &name)
{
    return name == ZoomIn || name == ZoomOut || name == KelmDownload;
}

quint8 playModeByte(int mode)
{
    switch (mode) {
    case 2: return 0x81;
    case 3: return 0x02;
    default: return 0x80;
    }
}

// The texts of a macro read from the keyboard. The program numbers a macro's texts from 0 in
// their order; a text record naming a number past the macro's own texts (a block of other
// bytes) would make tens of thousands of empty texts, so such a macro brings none.
QStringList namedTexts(Macro::Tolm &decoded)
{
    const QStringList &texts = decoded.getSendStrings();
    const auto isText = [](const Macro::Cmd *c) {
        const auto *send = qobject_cast<const Macro::CmdSend *>(c);
        return send && send->isText();
    };
    const qsizetype records = std::count_if(decoded.commands.cbegin(), decoded.commands.cend(), isText);
    return texts.size() <= records ? texts : QStringList();
}

} // namespace

// --- QuarilLite ---

QString QuarilLite::appDirPath() const
{
    return ProgramFolder::path();
}

int QuarilLite::macroBlockCount() const
{
    return memory->layout().blockCount;
}

int QuarilLite::macroRepeatCount(int block) const
{
    return memory->repeatCount(block);
}

QList<int> QuarilLite::usedMacroBlocks()
{
    QList<ProfileBlocks> blocks;
    for (const QuarilLiteProfile *p : std::as_const(profileList))
        blocks.append(ProfileBlocks{reinterpret_cast<const uchar *>(p->defineKeys.constData()),
                       reinterpret_cast<const uchar *>(p->secondKeys.constData())});
    const QList<int> first =
        macroFirstBlocks(keyShape(), reinterpret_cast<const uchar *>(keys.constData()), blocks, macroBlockCount());
    qCDebug(lcQuarilLite) << "macros: " << first;
    if (memory->loadFirstBlocks(first))
        closeCommandInterface();
    return memory->usedBlocks(first);
}

QList<int> QuarilLite::usedMacroBlocksRereading(int block)
{
    return memory->usedRereading(block, [this] { return usedMacroBlocks(); });
}

int QuarilLite::freeMacroBlock(const QList<int> &used) const
{
    return memory->chooseFreeBlock(used, lcQuarilLite());
}

bool QuarilLite::isMacroBlockShared(int block, const QuarilLiteProfile *owner, int key, const QString *sameFile)
{
    for (QuarilLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < KeyTableEntries; ++k) {
            for (bool second : {false, true}) {
                if (p == owner && k == key)
                    continue;
                const Place place = locate(keyShape(), reinterpret_cast<const uchar *>(keys.constData()), k, second);
                if (second && place.table != Place::LayerEntries)
                    continue;
                const uchar *d = p->entry(place.table, place.index);
                if (d && d[0] == MacroKind && d[2] == block
                    && !(sameFile && !second && p->keyArguments(uchar(k)).value(0) == *sameFile))
                    return true;
            }
        }
    }
    return false;
}

bool QuarilLite::writeMacroChain(Macro::Tolm &codec, int first, const QList<int> &used)
{
    const bool written = memory->writeMacro(codec, first, used);
    closeCommandInterface();
    return written;
}

std::optional<bool> QuarilLite::macroMatchesFile(int block, const QStringList &arguments, QByteArray *device)
{
    memory->assemble(block, device);
    if (arguments.isEmpty())
        return std::nullopt;
    const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
    Macro::Tolm codec(firmwareVersionText, vidPid, 1);
    if (!QFileInfo::exists(file) || !codec.load(file))
        return std::nullopt;
    return Keyboard::encodesTo(codec, *device);
}

bool QuarilLite::isUserMacroBlock(int block)
{
    if (!memory->isBlock(block))
        return false;
    memory->load(block);
    return !Keyboard::isBuiltInMacro(memory->block(block));
}

bool QuarilLite::isMacroModified()
{
    for (QuarilLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < KeyTableEntries; ++k) {
            QStringList arguments;
            const uchar *d = p->keyDefinition(k, &arguments);
            if (d[0] != MacroKind || arguments.isEmpty() || !isUserMacroBlock(d[2]))
                continue;
            QByteArray device;
            if (macroMatchesFile(d[2], arguments, &device) == false) {
                closeCommandInterface();
                return true;
            }
        }
    }
    closeCommandInterface();
    return false;
}

void QuarilLite::copyDeviceMacrosToFiles()
{
    {
        // A keyboard whose every block holds a macro gives hundreds of keys a file: the settings
        // file is written once for all of them, not once per key.
        const QScopedValueRollback<bool> oneWrite(settingsSyncDeferred, true);
        for (QuarilLiteProfile *p : std::as_const(profileList)) {
            for (int k = 0; k < KeyTableEntries; ++k) {
                // The settings are read only for the keys that play a macro: reading them for
                // every key of every profile was most of a start.
                const uchar *d = p->keyDefinition(k);
                if (d[0] != MacroKind || !isUserMacroBlock(d[2]))
                    continue;
                const QStringList arguments = p->keyArguments(uchar(k));
                const int block = d[2];
                QByteArray device;
                // A macro that could not be read whole is no text to make a file of, and an empty
                // one has nothing to edit.
                if (macroMatchesFile(block, arguments, &device) == true || !Keyboard::hasMacroRecords(device))
                    continue;
                Macro::Tolm decoded(firmwareVersionText, vidPid, 1);
                decoded.parse(reinterpret_cast<const uchar *>(device.constData()), uint(device.size()));
                const QString name =
                    macroPath() + Keyboard::deviceMacroFileName(p->number(), k, QDateTime::currentDateTime());
                if (!decoded.save(appDirPath() + QLatin1Char('/') + name)) {
                    qCWarning(lcQuarilLite) << "cannot save the keyboard's macro of key" << k << "as" << name;
                    continue;
                }
                p->setKeyArguments(uchar(k), {name});
                // The texts go under the block, where the keyboard's text events and the key's own
                // writes look for them.
                p->setMacroTexts(uchar(block), namedTexts(decoded));
            }
        }
    }
    syncSettings();
    closeCommandInterface();
}

void QuarilLite::applyMacros()
{
    qCDebug(lcQuarilLite) << "applyMacros";
    for (QuarilLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k) {
            QStringList arguments;
            const uchar *d = p->keyDefinition(k, &arguments);
            if (d[0] != MacroKind || arguments.isEmpty() || Keyboard::isBuiltInMacroName(arguments.first()))
                continue;
            const QString file = appDirPath() + QLatin1Char('/') + arguments.first();
            const int first = d[2];
            if (!QFileInfo::exists(file) || !memory->isBlock(first))
                continue;
            memory->load(first);
            const int repeat = memory->repeatCount(first);
            // Keys that play this block from another file keep it: a key whose own file changed
            // gets a block of its own.
            if (isMacroBlockShared(first, p, k, &arguments.first())) {
                QByteArray device;
                if (macroMatchesFile(first, arguments, &device) != false)
                    continue;
                const int mode = d[1] == 0x81 ? 2 : d[1] == 0x02 ? 3 : repeat > 0 ? 1 : 0;
                p->setMacroKey(k, file, mode, repeat);
                continue;
            }
            Macro::Tolm codec(firmwareVersionText, vidPid, repeat == 0 ? 1 : repeat);
            if (!codec.load(file))
                continue;
            uint length = 0;
            const uchar *encoded = codec.output(&length);
            if (!memory->fits(codec))
                continue;
            if (!memory->plan(codec, true).isEmpty()) {
                if (writeMacroChain(codec, first, usedMacroBlocksRereading(first)))
                    p->setMacroTexts(uchar(first), codec.getSendStrings());
                continue;
            }
            // One block: only bytes that differ are taken, and only a changed block is written.
            uchar bytes[MacroBlockSize];
            std::memcpy(bytes, memory->block(first), MacroBlockSize);
            bool differs = false;
            for (int i = HeaderSize; i < MacroBlockSize; ++i) {
                const uchar wanted = uint(i) < length ? encoded[i] : 0;
                differs = differs || bytes[i] != wanted;
                bytes[i] = wanted;
            }
            if (differs)
                memory->store(first, bytes);
            p->setMacroTexts(uchar(first), codec.getSendStrings());
        }
    }
    closeCommandInterface();
}

// --- QuarilLiteProfile ---

bool QuarilLiteProfile::setMacroKey(int key, QString macroFile, int mode, int arg1, bool isDoubleKey)
{
    qCDebug(lcQuarilLite) << "setMacroKey: " << key << QLatin1Char('"') + macroFile + QLatin1Char('"') << mode << arg1
                          << isDoubleKey;
    if (key < 0 || key >= QuarilLite::KeyTableEntries)
        return false;
    const bool builtIn = isBuiltIn(macroFile);
    if (!builtIn && QFileInfo(macroFile).suffix() != QLatin1String("ahk"))
        macroFile += QStringLiteral(".ahk");

    DeviceShell *shell = DeviceShell::instance();
    const QString noSpace = tr("Macro space is not enough.");
    const uchar *current = keyDefinition(key, nullptr, isDoubleKey);
    // A block that another profile or key also plays is left to it: the key gets its own.
    const int first = current[0] == MacroKind && owner->macroMemory().isBlock(current[2])
            && !owner->isMacroBlockShared(current[2], this, key)
        ? current[2]
        : owner->freeMacroBlock(owner->usedMacroBlocks());
    if (first < 0) {
        shell->showMessage(6, noSpace);
        return false;
    }

    const uchar definition[DefinitionSize] = {MacroKind, playModeByte(mode), uchar(first), 0};
    // Checked before any block is written: blocks for a key that keeps its old definition would
    // be taken from every other macro for nothing.
    if (!canTakeDefinition(uchar(key), definition, isDoubleKey)) {
        shell->showMessage(6, defineKeysFullText());
        return false;
    }
    const QDir app(owner->appDirPath());
    const QStringList arguments{builtIn ? macroFile : app.relativeFilePath(macroFile)};
    Keyboard::MacroMemory &memory = owner->macroMemory();

    if (builtIn) {
        uchar block[MacroBlockSize] = {};
        if (macroFile == ZoomIn)
            Macro::zoomInMacro(block);
        else if (macroFile == ZoomOut)
            Macro::zoomOutMacro(block);
        else
            Macro::downloadMacro(block, MacroBlockSize);
        memory.store(first, block);
    } else {
        // What other keys use is counted from the keyboard's copy of this block.
        const QList<int> used = owner->usedMacroBlocksRereading(first);
        Macro::Tolm codec(owner->firmwareVersion(), owner->deviceId(), mode == 1 ? arg1 : 0);
        if (!codec.load(app.filePath(arguments.first()))) {
            shell->showMessage(6, tr("Macro file is not compatible."));
            return false;
        }
        if (!owner->writeMacroChain(codec, first, used)) {
            shell->showMessage(6, noSpace);
            return false;
        }
        setMacroTexts(uchar(first), codec.getSendStrings());
    }
    const bool stored = setKeyDefinition(uchar(key), definition, &arguments, isDoubleKey) != nullptr;
    owner->closeCommandInterface();
    return stored;
}

// --- macro files renamed or removed, the page's recorder, profile reset ---

void QuarilLite::updateMacroFileReferences(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    Keyboard::followRenamedMacroFile(profileList, keyCount(), appDirPath(), absolutePathFrom, absolutePathTo);
    closeCommandInterface();
}

void QuarilLite::clearMacroFileReferences(const QString &absolutePath)
{
    Keyboard::forEachKeyOfMacroFile(profileList, keyCount(), appDirPath(), absolutePath,
                                    [](QuarilLiteProfile *p, int k, QStringList &) { p->resetKeyDefinition(uint(k)); });
    closeCommandInterface();
}

bool QuarilLite::macroRecordStart()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList QuarilLite::recordedMacro(int option, bool ignoreMouse, bool stop)
{
    if (stop) {
        stopRecording();
        // The last event of a stopped recording is the click that stopped it.
        if (!recordedEvents.isEmpty())
            recordedEvents.removeLast();
    }
    return recordedMacroLines(recordedEvents, option, ignoreMouse, false);
}

void QuarilLiteProfile::reset()
{
    saveToDevice();
    for (int k = 0; k < owner->keyCount(); ++k) {
        if (!isDefaultDefinition(uint(k)))
            resetKeyDefinition(uint(k));
    }
    // The two keys with a second layer.
    for (uint k : {251u, 197u})
        resetKeyDefinition(k);
    for (quint8 i = 0; i < MatchEntries; ++i)
        setMatchApplication(i, QString());
    setHotKey(QString());
    const QVariantList cleared{false, QString(), 0, false, false, QString(), 0};
    for (int k = 0; k < owner->keyCount(); ++k)
        setNotifier(uint(k), cleared);
    setLedModeSpeed(2, 0, 0);
    owner->closeCommandInterface();
}
