// Macros of the Vellin Lite: one pool of six 128-byte blocks for the whole mouse, filled from
// macro text files or with the built-in macros, and kept in step with the files.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeys.h"
#include "devices/drask/draskmacrowalk.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

bool isBuiltInName(const QString &name)
{
    return name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut") || name == QLatin1String("KelmDownload");
}

QByteArray builtInMacro(const QString &name)
{
    if (name == QLatin1String("ZoomIn"))
        return Macro::zoomInMacroBytes();
    if (name == QLatin1String("ZoomOut"))
        return Macro::zoomOutMacroBytes();
    return Macro::downloadMacroBytes();
}

} // namespace

// --- the pool ---

std::array<bool, 6> VellinLite::blocksInUse(int exceptProfile, int exceptKey) const
{
    std::array<bool, 6> used{};
    for (VellinLiteProfile *p : profileList) {
        for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            if (p->number() == exceptProfile && (exceptKey < 0 || k == exceptKey))
                continue;
            const int m = p->macroBlockOfKey(k);
            if (m >= 0)
                used[size_t(m)] = true;
        }
    }
    return used;
}

void VellinLite::shareMacroBlock(int index, const QByteArray &block)
{
    for (VellinLiteProfile *p : std::as_const(profileList))
        p->takeMacroBlock(index, block);
}

QString VellinLite::macroSpaceFullText() const
{
    return tr("Macro space is full. There is only allowed to be %1 maximum macros per mouse.").arg(model.macroBlocks);
}

std::optional<Drask::EncodedMacro> VellinLite::encodeMacroFile(const QString &filePath, int repeatCount) const
{
    Macro::Drask codec(model.moves, repeatCount);
    if (!codec.load(filePath))
        return std::nullopt;
    return fitMacro(codec);
}

QString VellinLite::bindRefusal(const QString &filePath) const
{
    return Macro::bindRefusalFor<Macro::Drask>(filePath, Macro::Player::Mouse, model.moves, 0);
}

Drask::EncodedMacro VellinLite::fitMacro(Macro::Drask &codec) const
{
    Drask::EncodedMacro fitted = Drask::fitMacro(codec, model.macroBlockSize);
    fitted.block = fitted.block.left(model.macroBlockSize);
    return fitted;
}

bool VellinLite::acceptCutMacro(const Drask::EncodedMacro &macro) const
{
    if (!macro.cut)
        return true;
    if (Drask::refuseEmptyCut(macro))
        return false;
    // An on-the-fly recording is assigned with no window to ask through: it is cut.
    if (!DeviceShell::instance()->settingsWindowId())
        return true;
    const QString question =
        tr("The macro length exceeds %1 maximum, the last few actions will not execute. Do you want to continue?")
            .arg(uint(macro.content) * 100 / uint(model.macroBlockSize));
    return DeviceShell::instance()->showMessage(6, question, tr("Yes"), tr("No")) <= 0;
}

// --- a macro on a key ---

bool VellinLiteProfile::setMacroKey(int key, const QString &macroFile, int mode, int arg1)
{
    if (key < 0 || key >= UserKeyCount)
        return false;
    const bool builtIn = isBuiltInName(macroFile);
    QString file = macroFile;
    if (!builtIn && QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    // A file of nothing the mouse plays (unknown keys, pauses only) would be an empty macro.
    if (!builtIn
        && Macro::toldBindRefusal(device->bindRefusal(QDir(ProgramFolder::path()).absoluteFilePath(file))))
        return false;

    // One pool for the mouse: a block is taken when any key of any profile names it; the key
    // being assigned may keep its own.
    const std::array<bool, MacroBlocks> used = device->blocksInUse(profileNumber, key);
    int last = value(QStringLiteral("/lastMacroId"), 0).toInt() % MacroBlocks;
    if (last < 0)
        last += MacroBlocks;
    // The key's own block is written over only when no other is free: cut part way, that write
    // would leave the key playing a block not written whole.
    const int own = macroBlockOfKey(key);
    int block = -1;
    for (int pass = 0; pass < 2 && block < 0; ++pass) {
        for (int i = 1; i <= MacroBlocks && block < 0; ++i) {
            const int m = (last + i) % MacroBlocks;
            if (!used[size_t(m)] && (m != own || pass == 1))
                block = m;
        }
    }
    if (block < 0) {
        if (DeviceShell::instance()->settingsWindowId())
            DeviceShell::instance()->showMessage(6, device->macroSpaceFullText(), QString(), QString(), QString());
        return false;
    }
    // The next search starts after the block found, whether or not this macro is refused later;
    // only a mouse that did not take it leaves the settings file as it was.
    const QString lastKey = DraskProfileSettings::key(QStringLiteral("/lastMacroId"));
    const QVariant lastStored = settingsFile()->value(lastKey);
    store(QStringLiteral("/lastMacroId"), block);
    const auto notTaken = [&] {
        if (lastStored.isValid())
            settingsFile()->setValue(lastKey, lastStored);
        else
            settingsFile()->remove(lastKey);
        return false;
    };
    QByteArray definition(4, '\0');
    definition[0] = char(DraskKeys::MacroKey);
    definition[1] = char(DraskKeys::playModeByte(mode));
    definition[2] = char(block + 1);
    const QStringList arguments{builtIn ? file : QDir(ProgramFolder::path()).relativeFilePath(file)};

    QByteArray bytes;
    QStringList sendTexts;
    if (builtIn) {
        bytes = builtInMacro(file).leftJustified(MacroBlockSize, '\0').left(MacroBlockSize);
    } else {
        const std::optional<Drask::EncodedMacro> encoded =
            device->encodeMacroFile(QDir(ProgramFolder::path()).absoluteFilePath(file), mode == 1 ? arg1 : 0);
        if (!encoded) {
            qCWarning(lcVellinLite) << "cannot load macro file" << file;
            return false;
        }
        if (!device->acceptCutMacro(*encoded))
            return false;
        bytes = encoded->block;
        sendTexts = encoded->sendTexts;
    }

    const DraskTransport::Scope scope(device->commands());
    // A block that did not reach the mouse is not given to the key. The key block goes out
    // between the macro block and its read-back.
    if (!device->writeMacroBlock(quint8(block), bytes)) {
        qCWarning(lcVellinLite) << "macro block" << block + 1 << "not written";
        return notTaken();
    }
    const QByteArray stored = setKeyDefinition(quint8(key), definition, &arguments);
    // The block is in the mouse either way: the copies follow it.
    readBackMacroBlock(block, bytes);
    // The settings name the macro only once the key plays it.
    if (stored != definition)
        return notTaken();
    if (!builtIn)
        setMacroTexts(block + 1, sendTexts);
    return true;
}

bool VellinLiteProfile::updateMacroBlock(int index, const QByteArray &encoded)
{
    if (index < 0 || index >= MacroBlocks)
        return false;
    QByteArray block = macroBlock(index);
    bool differs = false;
    for (int i = 2; i < MacroBlockSize && i < encoded.size(); ++i) {
        if (block.at(i) != encoded.at(i)) {
            block[i] = encoded.at(i);
            differs = true;
        }
    }
    if (!differs)
        return false;
    return writeMacroBlock(index, block);
}

// --- keeping the blocks in step with their files: the Drask design's walks over one pool ---

namespace {

QByteArray poolBlock(VellinLiteProfile *p, int m)
{
    return p->macroBlock(m);
}

} // namespace

void VellinLite::applyMacros()
{
    const DraskTransport::Scope scope(*transport);
    DraskMacroWalk::applyMacroFiles(
        profileList, VellinLiteProfile::UserKeyCount, model.macroBlocks, poolBlock,
        [this](const QString &f) { return encodeMacroFile(f); }, [this](const QString &f) { return bindRefusal(f); },
        [this](const Drask::EncodedMacro &e) { return acceptCutMacro(e); },
        [](VellinLiteProfile *p, int m, const Drask::EncodedMacro &e) { p->updateMacroBlock(m, e.block); });
}

bool VellinLite::isMacroModified()
{
    return DraskMacroWalk::isMacroModified(profileList, VellinLiteProfile::UserKeyCount, model.macroBlocks, poolBlock,
                                           [this](const QString &f) { return encodeMacroFile(f); });
}

QString VellinLite::timeStampedName(const QString &prefix) const
{
    return prefix + now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".ahk");
}

void VellinLite::reconcileMacros()
{
    DraskMacroWalk::recoverDeviceMacros(
        profileList, VellinLiteProfile::UserKeyCount, model.macroBlocks, poolBlock,
        [this](const QString &f) { return encodeMacroFile(f); },
        [this](VellinLiteProfile *p, int k) {
            return macroFolder() + QLatin1Char('/') + timeStampedName(QStringLiteral("P%1K%2_").arg(p->number() + 1).arg(k + 1));
        },
        [this](const QByteArray &block, const QString &path) -> std::optional<QStringList> {
            Macro::Drask codec(model.moves, 1);
            codec.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
            if (!codec.save(path))
                return std::nullopt;
            return codec.getSendStrings();
        });
}

void VellinLite::renameMacroReferences(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    DraskMacroWalk::renameReferences(profileList, VellinLiteProfile::UserKeyCount, model.macroBlocks, absolutePathFrom,
                                     absolutePathTo);
}

void VellinLite::removeMacroReferences(const QString &absolutePath)
{
    DraskMacroWalk::removeReferences(profileList, VellinLiteProfile::UserKeyCount, model.macroBlocks, absolutePath);
}

// --- recording from the computer ---

void VellinLite::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recorder.take(*this, {msVirtualKeyCode, isKeyDown, time, cursorPos});
}

bool VellinLite::startMacroRecording()
{
    return recorder.start(*this);
}

QStringList VellinLite::stopMacroRecording(int option, bool ignoreMouse, bool dropLast)
{
    return recorder.stop(*this, option, ignoreMouse, dropLast);
}
