// The keyboard's macro memory (chains of 128-byte blocks on the shared keyboard engine) and the
// macro files the keys are assigned.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmdesign.h"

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
    UsedDefineKeyBeyondTable = 4054,
    UsedProfileKeyBeyondTable = 4067,
};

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
    memory->setLog(&lcTolm());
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
    return TolmKeyboard::Design<Tolm>::usedBlocks(*this, list);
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
    return TolmKeyboard::Design<Tolm>::isMacroBlockShared(*this, block, owner, key, nullptr);
}

int Tolm::macroSpaceUsed()
{
    return macroBlockCount() > 0 ? int(usedMacroBlocks().size()) * 100 / macroBlockCount() : 0;
}

// --- macro files ---

bool TolmProfile::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    if (key < 0 || key >= KeyTableEntries) {
        owner->alert(MacroKeyBeyondArea);
        return false;
    }
    return TolmKeyboard::Design<Tolm>::setMacroKey(*owner, *this, key, macroFile, mode, arg1, false);
}

bool Tolm::isMacroModified()
{
    return TolmKeyboard::Design<Tolm>::isMacroModified(*this);
}

bool Tolm::applyMacros()
{
    return TolmKeyboard::Design<Tolm>::applyMacros(*this);
}

void Tolm::macroFileRenamed(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    TolmKeyboard::Design<Tolm>::followRenamedMacroFile(*this, absolutePathFrom, absolutePathTo);
}

void Tolm::macroFileRemoved(const QString &absolutePath)
{
    TolmKeyboard::Design<Tolm>::forEachKeyOfMacroFile(
        *this, absolutePath, [](TolmProfile *p, int k, bool) { p->restoreDefaultKey(uchar(k)); });
}

// Device macros without a file of their own get one, so the window can show and edit them.
void Tolm::copyDeviceMacrosToFiles()
{
    TolmKeyboard::Design<Tolm>::copyDeviceMacrosToFiles(*this);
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
