// Macros of the Vellin Lite: one pool of six 128-byte blocks for the whole mouse, filled from
// macro text files or with the built-in macros, and kept in step with the files.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeys.h"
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

bool isZoomName(const QString &name)
{
    return name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut");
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
    return tr("Macro space is full. There is only allowed to be 6 maximum macros per mouse.");
}

std::optional<Drask::EncodedMacro> VellinLite::encodeMacroFile(const QString &filePath, int repeatCount) const
{
    Macro::Drask codec(model.moves, repeatCount);
    if (!codec.load(filePath))
        return std::nullopt;
    return fitMacro(codec);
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
    // An on-the-fly recording is assigned with no window to ask through: it is cut.
    if (!DeviceShell::instance()->settingsWindowId())
        return true;
    const QString question =
        tr("The macro length exceeds %1 maximum, the last few actions will not execute. Do you want to continue?")
            .arg(uint(macro.content) * 100 / uint(model.macroBlockSize));
    return DeviceShell::instance()->showMessage(6, question, tr("Yes"), tr("No")) <= 0;
}

bool VellinLite::isBuiltInMacro(const QByteArray &block)
{
    if (block.size() < int(Macro::BuiltInBlockSize))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    return Macro::isZoomInMacro(bytes) || Macro::isZoomOutMacro(bytes) || Macro::isDownloadMacro(bytes)
        || Macro::isLegacyDownloadMacro(bytes);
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

    // One pool for the mouse: a block is taken when any key of any profile names it; the key
    // being assigned may keep its own.
    const std::array<bool, MacroBlocks> used = device->blocksInUse(profileNumber, key);
    int last = value(QStringLiteral("/lastMacroId"), 0).toInt() % MacroBlocks;
    if (last < 0)
        last += MacroBlocks;
    int block = -1;
    for (int i = 1; i <= MacroBlocks && block < 0; ++i) {
        const int m = (last + i) % MacroBlocks;
        if (!used[size_t(m)])
            block = m;
    }
    if (block < 0) {
        if (DeviceShell::instance()->settingsWindowId())
            DeviceShell::instance()->showMessage(6, device->macroSpaceFullText(), QString(), QString(), QString());
        return false;
    }
    store(QStringLiteral("/lastMacroId"), block);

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
    if (!writeMacroBlock(block, bytes)) {
        if (device->hasCommandInterface()) {
            qCWarning(lcVellinLite) << "macro block" << block + 1 << "not written";
            return false;
        }
        // Without the mouse the settings still record the choice.
        takeMacroBlock(block, bytes);
    }
    const QByteArray stored = setKeyDefinition(quint8(key), definition, &arguments);
    if (!builtIn)
        setMacroTexts(block + 1, sendTexts);
    return stored == definition;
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

// --- keeping the blocks in step with their files ---

void VellinLite::applyMacros()
{
    const DraskTransport::Scope scope(*transport);
    for (VellinLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            QStringList arguments;
            p->keyDefinition(k, &arguments);
            const int m = p->macroBlockOfKey(k);
            if (m < 0 || arguments.isEmpty() || isZoomName(arguments.first()))
                continue;
            const QString file = ProgramFolder::path() + QLatin1Char('/') + arguments.first();
            if (!QFile::exists(file))
                continue;
            const std::optional<Drask::EncodedMacro> encoded = encodeMacroFile(file);
            if (!encoded)
                continue;
            p->updateMacroBlock(m, encoded->block);
            p->setMacroTexts(m + 1, encoded->sendTexts);
        }
    }
}

namespace {

// Whether the records of an encoding match a block, from byte 2 up to the encoding's end.
bool recordsMatch(const QByteArray &encoded, const QByteArray &block)
{
    const uint records = Macro::draskMacroLength(reinterpret_cast<const uchar *>(encoded.constData()) + 2, 126);
    const int n = qMin<int>(int(qMin<uint>(records, 126)) + 2, 128);
    return encoded.mid(2, n - 2) == block.mid(2, n - 2);
}

} // namespace

bool VellinLite::isMacroModified()
{
    for (VellinLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            QStringList arguments;
            p->keyDefinition(k, &arguments);
            const int m = p->macroBlockOfKey(k);
            if (m < 0 || isBuiltInMacro(p->macroBlock(m)) || arguments.isEmpty())
                continue;
            const QString file = ProgramFolder::path() + QLatin1Char('/') + arguments.first();
            if (!QFile::exists(file))
                continue;
            const std::optional<Drask::EncodedMacro> encoded = encodeMacroFile(file);
            if (encoded && !recordsMatch(encoded->block, p->macroBlock(m)))
                return true;
        }
    }
    return false;
}

QString VellinLite::timeStampedName(const QString &prefix) const
{
    return prefix + now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".ahk");
}

void VellinLite::reconcileMacros()
{
    for (VellinLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            QStringList arguments;
            const QByteArray d = p->keyDefinition(k, &arguments);
            if (quint8(d.at(0)) != DraskKeys::MacroKey)
                continue;
            const int m = p->macroBlockOfKey(k);
            if (m < 0) {
                qCWarning(lcVellinLite) << "profile" << p->number() << "key" << k << "names macro block"
                                        << quint8(d.at(2)) << "- skipped";
                continue;
            }
            const QByteArray block = p->macroBlock(m);
            if (isBuiltInMacro(block))
                continue;
            if (!arguments.isEmpty()) {
                const QString file = ProgramFolder::path() + QLatin1Char('/') + arguments.first();
                if (QFile::exists(file)) {
                    const std::optional<Drask::EncodedMacro> encoded = encodeMacroFile(file);
                    if (encoded && recordsMatch(encoded->block, block))
                        continue;
                }
            }
            const QString relative = macroFolder() + QLatin1Char('/')
                + timeStampedName(QStringLiteral("P%1K%2_").arg(p->number() + 1).arg(k + 1));
            Macro::Drask codec(model.moves, 1);
            codec.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
            if (!codec.save(ProgramFolder::path() + QLatin1Char('/') + relative)) {
                qCWarning(lcVellinLite) << "cannot write" << relative;
                continue;
            }
            p->setKeyArguments(k, {relative});
            p->setMacroTexts(m + 1, codec.getSendStrings());
        }
    }
}

void VellinLite::renameMacroReferences(const QString &absolutePathFrom, const QString &absolutePathTo)
{
    const QDir folder(ProgramFolder::path());
    for (VellinLiteProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            QStringList arguments;
            p->keyDefinition(k, &arguments);
            if (p->macroBlockOfKey(k) < 0 || arguments.isEmpty() || isZoomName(arguments.first()))
                continue;
            if (ProgramFolder::path() + QLatin1Char('/') + arguments.first() != absolutePathFrom)
                continue;
            arguments[0] = folder.relativeFilePath(absolutePathTo);
            p->setKeyArguments(k, arguments);
        }
    }
}

void VellinLite::removeMacroReferences(const QString &absolutePath)
{
    for (VellinLiteProfile *p : std::as_const(profileList)) {
        for (quint8 k = 0; k < VellinLiteProfile::UserKeyCount; ++k) {
            QStringList arguments;
            p->keyDefinition(k, &arguments);
            if (p->macroBlockOfKey(k) < 0 || arguments.isEmpty() || isZoomName(arguments.first()))
                continue;
            if (ProgramFolder::path() + QLatin1Char('/') + arguments.first() == absolutePath)
                p->resetKeyDefinition(k);
        }
    }
}

// --- recording from the computer ---

void VellinLite::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    if (isRecording())
        recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

bool VellinLite::startMacroRecording()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList VellinLite::stopMacroRecording(int option, bool ignoreMouse, bool dropLast)
{
    stopRecording();
    return parseMacroRecords(option, ignoreMouse, dropLast);
}

QStringList VellinLite::parseMacroRecords(int option, bool ignoreMouse, bool dropLast) const
{
    return recordedMacroLines(recordedEvents, option, ignoreMouse, dropLast);
}
