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
#include "devices/tolm/tolmdesign.h"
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

using Design = TolmKeyboard::Design<QuarilLite>;

// --- QuarilLite ---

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
    blocks.reserve(profileList.size());
    for (const QuarilLiteProfile *p : std::as_const(profileList))
        blocks.append(ProfileBlocks{reinterpret_cast<const uchar *>(p->defineKeys.constData()),
                       reinterpret_cast<const uchar *>(p->secondKeys.constData())});
    return Design::usedBlocks(
        *this, macroFirstBlocks(keyShape(), reinterpret_cast<const uchar *>(keys.constData()), blocks, macroBlockCount()));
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
    return Design::isMacroBlockShared(*this, block, owner, key, sameFile);
}



bool QuarilLite::isMacroModified()
{
    return Design::isMacroModified(*this);
}

void QuarilLite::copyDeviceMacrosToFiles()
{
    Design::copyDeviceMacrosToFiles(*this);
}

bool QuarilLite::applyMacros()
{
    return Design::applyMacros(*this);
}

// --- QuarilLiteProfile ---

bool QuarilLiteProfile::setMacroKey(int key, QString macroFile, int mode, int arg1, bool isDoubleKey)
{
    return key >= 0 && key < QuarilLite::KeyTableEntries
        && Design::setMacroKey(*owner, *this, key, macroFile, mode, arg1, isDoubleKey);
}

// --- macro files renamed or removed, the page's recorder, profile reset ---

void QuarilLite::updateMacroFileReferences(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    Design::followRenamedMacroFile(*this, absolutePathFrom, absolutePathTo);
}

void QuarilLite::clearMacroFileReferences(const QString &absolutePath)
{
    Design::forEachKeyOfMacroFile(*this, absolutePath, [](QuarilLiteProfile *p, int k, bool second) {
        p->resetKeyDefinition(uint(second ? KeyTableEntries + k : k));
    });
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

bool QuarilLiteProfile::reset()
{
    // The keyboard first, stopping at the first step it does not take (saveToDevice writes no
    // table never read); the settings follow only a reset it took whole.
    const auto refused = [this] {
        owner->closeCommandInterface();
        return false;
    };
    if (!saveToDevice())
        return refused();
    for (int k = 0; k < owner->keyCount(); ++k) {
        if (!isDefaultDefinition(uint(k)) && !resetKeyDefinition(uint(k)))
            return refused();
    }
    // The two keys with a second layer.
    for (uint k : {251u, 197u}) {
        if (!resetKeyDefinition(k))
            return refused();
    }
    if (!setLedModeSpeed(2, 0, 0))
        return refused();
    for (quint8 i = 0; i < MatchEntries; ++i)
        setMatchApplication(i, QString());
    setHotKey(QString());
    const QVariantList cleared{false, QString(), 0, false, false, QString(), 0};
    for (int k = 0; k < owner->keyCount(); ++k)
        setNotifier(uint(k), cleared);
    owner->closeCommandInterface();
    return true;
}

QString QuarilLiteProfile::resetRefusal() const
{
    if (!TolmKeyboard::Design<QuarilLite>::tablesLoaded(*owner))
        return TolmKeyboard::Design<QuarilLite>::refusal(*owner);
    return tr("The keyboard did not take the reset: %1 is not back to its defaults.").arg(name());
}
