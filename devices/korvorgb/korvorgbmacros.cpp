// Key assignments and macro memory: key k of profile p plays device macro block 8p + 1 + k.
#include "devices/drask/drask.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/keynames.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace C = KorvoRGBCommands;

namespace {

constexpr quint8 MacroKind = 0x09;
const char ZoomIn[] = "ZoomIn";
const char ZoomOut[] = "ZoomOut";
const char KelmDownload[] = "KelmDownload";

bool isBuiltInName(const QString &file)
{
    return file == QLatin1String(ZoomIn) || file == QLatin1String(ZoomOut) || file == QLatin1String(KelmDownload);
}

bool holdsBuiltInMacro(const QByteArray &block)
{
    const auto *b = reinterpret_cast<const uchar *>(block.constData());
    return Macro::isZoomInMacro(b) || Macro::isZoomOutMacro(b) || Macro::isDownloadMacro(b);
}

// Bytes 2 .. L - 1 that count when a macro file and a block are compared.
int comparedLength(const QByteArray &encoded)
{
    const auto *records = reinterpret_cast<const uchar *>(encoded.constData()) + 2;
    return int(qMin<uint>(Macro::draskMacroLength(records, C::BlockSize - 2) + 2, C::BlockSize));
}

// What a block holds of a macro: one longer than the block keeps the whole commands that fit,
// with room for the end record.
QByteArray encodeBlock(Macro::Drask &codec)
{
    return Drask::fitMacro(codec, C::BlockSize).block.left(C::BlockSize);
}

// True when the file's macro matches the block.
bool fileMatchesBlock(const QByteArray &encoded, const QByteArray &block)
{
    const int l = comparedLength(encoded);
    return l <= 2 || encoded.mid(2, l - 2) == block.mid(2, l - 2);
}

QString relativeToProgram(const QString &path)
{
    return QDir(ProgramFolder::path()).relativeFilePath(path);
}

QString absoluteInProgram(const QString &path)
{
    return QDir::cleanPath(QDir(ProgramFolder::path()).absoluteFilePath(path));
}

} // namespace

bool KorvoRGBProfile::setMacroKey(int k, QString file, int mode, int count)
{
    if (k < 0 || k >= KorvoRGB::KeyCount)
        return false;
    if (!isBuiltInName(file) && QFileInfo(file).suffix() != QLatin1String("ahk"))
        file += QStringLiteral(".ahk");
    qDebug("@@@@ setMacroKey %d macroFile=\"%s\" mode=%d arg1=%d", k, qPrintable(file), mode, count);
    // A file of nothing the mouse plays would leave the key doing nothing.
    if (!isBuiltInName(file)
        && Macro::toldBindRefusal(owner->bindRefusal(absoluteInProgram(file))))
        return false;
    const quint8 block = quint8(firstMacroBlock() + k);
    const int repeat = mode == 1 ? count : 0;
    const quint8 modeByte = mode == 2 ? 1 : mode == 3 ? 2 : 0;
    const std::array<quint8, 4> record{MacroKind, modeByte, block, 0x00};
    const QStringList arguments{isBuiltInName(file) ? file : relativeToProgram(absoluteInProgram(file))};

    QByteArray data(BlockSize, '\0');
    QStringList texts;
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    if (isBuiltInName(file)) {
        if (file == QLatin1String(ZoomIn))
            Macro::zoomInMacro(bytes);
        else if (file == QLatin1String(ZoomOut))
            Macro::zoomOutMacro(bytes);
        else
            Macro::downloadMacro(bytes);
    } else {
        Macro::Drask codec(owner->moveForms(), repeat);
        if (!codec.load(absoluteInProgram(file)))
            return false;
        const Drask::EncodedMacro fitted = Drask::fitMacro(codec, BlockSize);
        if (!Drask::acceptCutMacro(fitted, BlockSize))
            return false;
        data = fitted.block.left(BlockSize);
        texts = codec.getSendStrings();
    }
    // The key is given the macro only once its block is on the mouse; a refused block leaves
    // the key, its file and the copy of the block as the mouse has them.
    bool taken = owner->writeBlock(C::writeMacro(block), data);
    if (taken) {
        taken = setKeyDefinition(quint8(k), record, &arguments);
        if (!isBuiltInName(file))
            setMacroTexts(block, texts);
    }
    const size_t index = macroBlockIndex(block);
    macrosLoaded[index] = owner->readBlock(C::readMacro(block), macros[index].data());
    owner->closeCommandInterface();
    if (!taken)
        DeviceShell::instance()->showMessage(6, tr("The mouse did not take the macro; the key keeps its function."));
    return taken;
}

bool KorvoRGBProfile::writeToDevice(bool defaultLighting, Written *written)
{
    Written took;
    owner->sendCommand(C::selectDpiStage(profileIndex, dpiStage));
    // Only blocks the copy holds whole are written: one never read would go over the mouse's
    // keys or macros as zeros.
    bool whole = loadKeys();
    if (whole) {
        const QByteArray block = C::fixedKeyBlock(keyBlock());
        std::copy(block.cbegin(), block.cend(), keys.begin());
        took.keys = owner->writeBlock(C::writeKeys(profileIndex), block);
    }
    for (int i = 0; i < MacroBlocks; ++i) {
        const quint8 m = quint8(firstMacroBlock() + i);
        if (loadMacroBlock(m))
            took.macros[size_t(i)] = owner->writeBlock(C::writeMacro(m), bytes(macros[size_t(i)]));
        else
            whole = false;
    }
    if (written)
        *written = took;
    if (defaultLighting) {
        const quint8 effect = profileIndex < owner->profileCount() ? quint8(profileIndex + 1) : 1;
        setLedModel(quint32(effect) | 0x32u << 8 | 0x05u << 16);
        if (profileIndex == 0)
            setLedColor(0, 0x0055FF);
    } else {
        setLedModel(quint32(ledModel[0]) | quint32(ledModel[1]) << 8 | quint32(ledModel[2]) << 16
                    | quint32(ledModel[3]) << 24);
        setLedColorByDefaultSequence(false);
    }
    owner->closeCommandInterface();
    if (!whole)
        qCWarning(lcKorvoRGB) << "profile" << profileIndex << ": blocks never read were left as the mouse has them";
    return whole;
}

bool KorvoRGBProfile::loadMacroBlock(quint8 m)
{
    const size_t i = macroBlockIndex(m);
    if (!macrosLoaded[i])
        macrosLoaded[i] = owner->readBlock(C::readMacro(m), macros[i].data());
    return macrosLoaded[i];
}

bool KorvoRGBProfile::updateMacroBlock(quint8 m, const QByteArray &encoded)
{
    if (!loadMacroBlock(m)) {
        qCWarning(lcKorvoRGB) << "macro block" << m << "not loaded, nothing written";
        return false;
    }
    Block &copy = macros[macroBlockIndex(m)];
    const Block had = copy;
    bool differed = false;
    for (int i = 2; i < BlockSize && i < encoded.size(); ++i) {
        if (copy[size_t(i)] != quint8(encoded.at(i))) {
            copy[size_t(i)] = quint8(encoded.at(i));
            differed = true;
        }
    }
    if (differed) {
        // A block the mouse did not take keeps what it plays: the macro stays marked as not applied.
        if (!owner->writeBlock(C::writeMacro(m), bytes(copy))) {
            copy = had;
            return false;
        }
        owner->readBlock(C::readMacro(m), copy.data());
    }
    return differed;
}

namespace {

// A macro key of a profile: its record and argument strings.
struct MacroKey
{
    KorvoRGBProfile *profile;
    quint8 key;
    std::array<quint8, 4> record;
    QStringList arguments;
    quint8 block() const { return record[2]; }
};

// Every key of every profile whose record plays a device macro, in profile and key order.
QList<MacroKey> macroKeys(const QList<KorvoRGBProfile *> &profiles)
{
    QList<MacroKey> found;
    for (KorvoRGBProfile *p : profiles) {
        for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k) {
            MacroKey m{p, k, {}, {}};
            m.record = p->keyDefinition(k, &m.arguments);
            if (m.record[0] == MacroKind)
                found.append(m);
        }
    }
    return found;
}

// The macro file the key names, empty for none.
QString keyFile(const MacroKey &m)
{
    return m.arguments.isEmpty() ? QString() : ProgramFolder::path() + QLatin1Char('/') + m.arguments.first();
}

// The key's macro file loaded into codec; false when it names none or it does not load.
bool loadKeyFile(const MacroKey &m, Macro::Drask &codec)
{
    const QString path = keyFile(m);
    return !path.isEmpty() && QFileInfo(path).isFile() && codec.load(path);
}

} // namespace

QString KorvoRGB::bindRefusal(const QString &path) const
{
    return Macro::bindRefusalFor<Macro::Drask>(path, Macro::Player::Mouse, moveForms(), 0);
}

void KorvoRGB::applyMacros()
{
    Macro::BindRefusals refusals;
    for (const MacroKey &m : macroKeys(profileList)) {
        Macro::Drask codec(moveForms(), 1);
        if (!loadKeyFile(m, codec))
            continue;
        const QByteArray encoded = encodeBlock(codec);
        // The codec leaves out a line the mouse cannot hold: written, the key would play a
        // macro that is not the file's. An unedited file has nothing to write.
        if (const QString refusal = bindRefusal(keyFile(m)); !refusal.isEmpty()) {
            if (!fileMatchesBlock(encoded, m.profile->macroBlock(m.block())))
                refusals.add(refusal);
            continue;
        }
        m.profile->updateMacroBlock(m.block(), encoded);
        m.profile->setMacroTexts(m.block(), codec.getSendStrings());
    }
    closeCommandInterface();
    refusals.tell();
}

bool KorvoRGB::isMacroModified()
{
    for (const MacroKey &m : macroKeys(profileList)) {
        const QByteArray block = m.profile->macroBlock(m.block());
        if (holdsBuiltInMacro(block))
            continue;
        Macro::Drask codec(moveForms(), 1);
        if (loadKeyFile(m, codec) && !fileMatchesBlock(encodeBlock(codec), block))
            return true;
    }
    return false;
}

void KorvoRGB::reconcileMacros()
{
    for (const MacroKey &m : macroKeys(profileList)) {
        // A block the mouse did not give says nothing of the macro it plays.
        if (!m.profile->loadMacroBlock(m.block()))
            continue;
        const QByteArray block = m.profile->macroBlock(m.block());
        if (holdsBuiltInMacro(block))
            continue;
        Macro::Drask codec(moveForms(), 1);
        if (loadKeyFile(m, codec) && fileMatchesBlock(encodeBlock(codec), block))
            continue;
        // The mouse wins: its macro becomes a new file the key names.
        Macro::Drask decoded(moveForms(), 0);
        decoded.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
        const QString relative = macroFolder() + QStringLiteral("/P%1K%2_").arg(m.profile->index() + 1).arg(m.key + 1)
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".ahk");
        if (!decoded.save(ProgramFolder::filePath(relative))) {
            qCWarning(lcKorvoRGB) << "cannot write" << relative;
            continue;
        }
        m.profile->setKeyArguments(m.key, {relative});
        m.profile->setMacroTexts(m.block(), decoded.getSendStrings());
    }
}

void KorvoRGB::renameMacroFile(const QString &oldPath, const QString &newPath)
{
    const QString from = QDir::cleanPath(oldPath);
    for (MacroKey m : macroKeys(profileList)) {
        if (m.arguments.isEmpty() || absoluteInProgram(m.arguments.first()) != from)
            continue;
        m.arguments[0] = relativeToProgram(newPath);
        m.profile->setKeyArguments(m.key, m.arguments);
    }
}

void KorvoRGB::forgetMacroFile(const QString &path)
{
    const QString gone = QDir::cleanPath(path);
    for (const MacroKey &m : macroKeys(profileList)) {
        if (!m.arguments.isEmpty() && absoluteInProgram(m.arguments.first()) == gone)
            m.profile->restoreDefaultKey(m.key);
    }
}

QStringList KorvoRGB::macroRecordsToText(int delay, bool skipMouseButtons, bool dropLast)
{
    // Dropping the last event also takes it out of the recording here.
    if (dropLast && !recordedEvents.isEmpty())
        recordedEvents.removeLast();
    return recordedMacroLines(recordedEvents, delay, skipMouseButtons, false);
}
