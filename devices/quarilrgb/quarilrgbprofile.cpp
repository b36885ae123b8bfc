#include "devices/quarilrgb/quarilrgbprofile.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "framework/atomicfile.h"
#include "framework/boundedlists.h"
#include "framework/deviceshell.h"
#include "framework/profilefilekinds.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "framework/macro.h"
#include "framework/macroquarilrgb.h"
#include "platform/hid/hidpacing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <iterator>

using namespace QuarilRGBCommands;

namespace {

// The lighting a profile reset gives the keyboard's current profile, by profile index.
constexpr uchar ResetModes[] = {8, 4, 5, 11, 6, 10};
constexpr int ProfileResetPauseMs = 32;

// A byte's decimal digits, as QString::number gives them, without a string of their own.
void appendDecimal(QString &text, uchar n)
{
    if (n >= 100)
        text += QLatin1Char(char('0' + n / 100));
    if (n >= 10)
        text += QLatin1Char(char('0' + n / 10 % 10));
    text += QLatin1Char(char('0' + n % 10));
}

bool isBuiltInMacroWord(const QString &file)
{
    return file == QLatin1String("ZoomIn") || file == QLatin1String("ZoomOut")
        || file == QLatin1String("KelmDownload");
}

} // namespace

QuarilRGBProfile::QuarilRGBProfile(QuarilRGB *device, uchar index)
    : QObject(device), owner(device), number(index)
{
    // In one string: six profiles are made for every keyboard plugged.
    groupPrefix.reserve(11);
    groupPrefix += QLatin1String("Profile");
    appendDecimal(groupPrefix, index);
    groupPrefix += QLatin1Char('/');
    std::copy(QuarilRGBKeys::defaultKeyTable().begin(), QuarilRGBKeys::defaultKeyTable().end(), keyTable());
}

// --- keyboard image ---

bool QuarilRGBProfile::loadFromKeyboard()
{
    Keyboard::Session session(owner->transport());
    bool ok = owner->readLedModel(image.data());
    ok = owner->readLedColor(image.data() + ColourOffset) && ok;
    keysRead = false;
    ok = isKeyTableRead() && ok;
    readWhole = ok;
    return ok;
}

bool QuarilRGBProfile::isKeyTableRead()
{
    if (keysRead)
        return true;
    std::array<uchar, KeyTableSize> table{};
    Keyboard::Session session(owner->transport());
    keysRead = owner->queryCommand(readKeyTable(number), nullptr, table.data(), KeyTableSize);
    if (keysRead)
        std::copy(table.begin(), table.end(), keyTable());
    return keysRead;
}

bool QuarilRGBProfile::applyToKeyboard()
{
    Keyboard::Session session(owner->transport());
    bool ok = owner->sendCommand(owner->ledModelPacket(image[0], image[1], image[2], image[3]));
    ok = owner->sendCommand(writeColour(image[4], image[5], image[6])) && ok;
    return writeKeyTable() && ok;
}

void QuarilRGBProfile::readLedModel(uchar out[4])
{
    Keyboard::Session session(owner->transport());
    owner->readLedModel(image.data());
    std::copy(image.begin(), image.begin() + 4, out);
}

bool QuarilRGBProfile::sendLedModel(uint model)
{
    Keyboard::Session session(owner->transport());
    const std::array<uchar, 4> bytes{{uchar(model), uchar(model >> 8), uchar(model >> 16), uchar(model >> 24)}};
    HidChange change;
    change.send([this, bytes] {
              return owner->sendCommand(owner->ledModelPacket(bytes[0], bytes[1], bytes[2], bytes[3]));
          })
        // Kept, so that a profile save, a file export or a profile switch carries what the user chose.
        .commit([this, bytes] { std::copy(bytes.begin(), bytes.end(), image.begin()); });
    return change.run() == HidChange::End::Taken;
}

HidChange QuarilRGBProfile::ledColorChange(uchar red, uchar green, uchar blue)
{
    HidChange change;
    change.send([this, red, green, blue] {
              Keyboard::Session session(owner->transport());
              return owner->sendCommand(writeColour(red, green, blue));
          })
        .commit([this, red, green, blue] {
            image[ColourOffset] = red;
            image[ColourOffset + 1] = green;
            image[ColourOffset + 2] = blue;
        })
        .readBack([this] { return confirmLedColor(); });
    return change;
}

bool QuarilRGBProfile::setLedColor(uchar red, uchar green, uchar blue)
{
    return ledColorChange(red, green, blue).run() == HidChange::End::Taken;
}

bool QuarilRGBProfile::confirmLedColor()
{
    Keyboard::Session session(owner->transport());
    return owner->readLedColor(image.data() + ColourOffset);
}

void QuarilRGBProfile::readLedColor(uchar out[3])
{
    Keyboard::Session session(owner->transport());
    owner->readLedColor(image.data() + ColourOffset);
    std::copy(image.begin() + ColourOffset, image.begin() + ColourOffset + 3, out);
}

bool QuarilRGBProfile::writeKeyTable()
{
    return owner->sendCommand(QuarilRGBCommands::writeKeyTable(number), keyTable(), KeyTableSize);
}

QString QuarilRGBProfile::text(const char *source) const
{
    return QCoreApplication::translate(owner->edition().profileContext, source);
}

// --- settings ---

QString QuarilRGBProfile::key(const QString &suffix) const
{
    return groupPrefix + suffix;
}

ProfileSettings QuarilRGBProfile::group() const
{
    return ProfileSettings(owner->settings(), groupPrefix, owner->appDirPath());
}

// Asked for every macro key of every walk over the keys: built with no format string.
QString QuarilRGBProfile::keyArgumentsPrefix(uchar k) const
{
    QString prefix;
    prefix.reserve(groupPrefix.size() + 6);
    prefix += groupPrefix;
    prefix += QLatin1String("key");
    appendDecimal(prefix, k);
    return prefix;
}

QVariant QuarilRGBProfile::value(const QString &suffix, const QVariant &defaultValue) const
{
    return group().value(suffix, defaultValue);
}

void QuarilRGBProfile::store(const QString &suffix, const QVariant &v)
{
    group().store(suffix, v);
}

QString QuarilRGBProfile::name() const
{
    return value(QStringLiteral("name"), text(QT_TR_NOOP("Profile")) + QLatin1Char(' ') + QString::number(number + 1)).toString();
}

void QuarilRGBProfile::setName(const QString &name)
{
    store(QStringLiteral("name"), name);
    FileWrite::saveSettings(*owner->settings());
}

QString QuarilRGBProfile::matchApplication(uchar i) const
{
    return value(QStringLiteral("matchAP%1").arg(i), QString()).toString();
}

void QuarilRGBProfile::setMatchApplication(uchar i, const QString &fileName)
{
    store(QStringLiteral("matchAP%1").arg(i), fileName);
    FileWrite::saveSettings(*owner->settings());
}

QStringList QuarilRGBProfile::keyArguments(uchar k) const
{
    return readSettingsList(*owner->settings(), keyArgumentsPrefix(k), KeyArgumentLimit);
}

void QuarilRGBProfile::setKeyArguments(uchar k, const QStringList &arguments)
{
    writeSettingsList(*owner->settings(), keyArgumentsPrefix(k), arguments);
}

QStringList QuarilRGBProfile::macroTexts(uchar block) const
{
    QStringList list;
    const int count = value(QStringLiteral("macro%1count").arg(block), 0).toInt();
    for (int i = 0; i < count; ++i)
        list << value(QStringLiteral("macro%1_%2").arg(block).arg(i), QString()).toString();
    return list;
}

QVariantList QuarilRGBProfile::defaultNotifier()
{
    return {false, QString(), 0, false, false, QString(), 0};
}

QVariantList QuarilRGBProfile::notifier(uint k) const
{
    const QString base = QStringLiteral("key%1_notifier").arg(k);
    const QString folder = owner->appDirPath() + QLatin1Char('/');
    QVariantList items;
    items << value(base + QLatin1Char('0'), false);
    items << QVariant(folder + value(base + QLatin1Char('1'), QString()).toString());
    items << value(base + QLatin1Char('2'), 0);
    items << value(base + QLatin1Char('3'), false);
    items << value(base + QLatin1Char('4'), false);
    items << QVariant(folder + value(base + QLatin1Char('5'), QString()).toString());
    items << value(base + QLatin1Char('6'), 0);
    for (int i : {1, 5}) {
        if (!QFileInfo(items.at(i).toString()).isFile())
            items[i] = folder;
    }
    return items;
}

// The Quaril RGB stores every item given and the program folder as ".", unlike ProfileSettings.
void QuarilRGBProfile::setNotifier(uchar k, const QVariantList &items)
{
    const QDir folder(owner->appDirPath());
    for (int i = 0; i < items.size(); ++i) {
        QVariant v = items.at(i);
        if (i == 1 || i == 5) {
            const QString path = v.toString();
            v = path.isEmpty() ? QString() : folder.relativeFilePath(path);
        }
        store(QStringLiteral("key%1_notifier%2").arg(k).arg(i), v);
    }
}

QString QuarilRGBProfile::soundNotifierFile(int k) const
{
    return group().notifierFile(k, ProfileSettings::SoundFileItem);
}

QString QuarilRGBProfile::timerNotifierFile(int k) const
{
    return group().notifierFile(k, ProfileSettings::TimerFileItem);
}

int QuarilRGBProfile::soundNotifierOption(int k) const
{
    return group().notifierOption(k, ProfileSettings::SoundOptionItem);
}

int QuarilRGBProfile::timerNotifierOption(int k) const
{
    return group().notifierOption(k, ProfileSettings::TimerOptionItem);
}

// The Quaril RGB wants a file here, where ProfileSettings takes any existing path.
bool QuarilRGBProfile::isNotifierOn(int k, int fileItem, int enableItem)
{
    const QString fileKey = QStringLiteral("key%1_notifier%2").arg(k).arg(fileItem);
    const QString stored = value(fileKey, QString()).toString();
    if (stored.isEmpty())
        return false;
    if (!QFileInfo(owner->appDirPath() + QLatin1Char('/') + stored).isFile()) {
        store(fileKey, QString());
        return false;
    }
    return value(QStringLiteral("key%1_notifier%2").arg(k).arg(enableItem), false).toBool();
}

bool QuarilRGBProfile::isSoundNotifierOn(int k)
{
    return isNotifierOn(k, 1, 0);
}

bool QuarilRGBProfile::isTimerNotifierOn(int k)
{
    return isNotifierOn(k, 5, 4);
}

bool QuarilRGBProfile::hasNotifier(int k)
{
    return isSoundNotifierOn(k) || isTimerNotifierOn(k);
}

// --- keys ---

const uchar *QuarilRGBProfile::keyDefinition(uchar k, QStringList *arguments)
{
    if (k >= owner->keyCount()) {
        owner->alert(514);
        return nullptr;
    }
    if (arguments)
        *arguments = keyArguments(k);
    return keyTable() + k * 4;
}

const uchar *QuarilRGBProfile::setKey(uchar k, const uchar definition[4], const QStringList *arguments)
{
    qCDebug(lcQuarilRGB) << "setKey" << k << "keyCode=" << definition[0] << definition[1] << definition[2]
                         << definition[3];
    if (k >= owner->keyCount()) {
        owner->alert(530);
        return nullptr;
    }
    uchar *stored = keyTable() + k * 4;
    if (!isKeyTableRead()) {
        qCWarning(lcQuarilRGB) << "profile" << number << "key" << k << ": the key table was not read";
        return nullptr;
    }
    if (!std::equal(definition, definition + 4, stored)) {
        uchar before[4];
        std::copy(stored, stored + 4, before);
        std::copy(definition, definition + 4, stored);
        Keyboard::Session session(owner->transport());
        // The copy stays what the keyboard holds.
        if (!writeKeyTable()) {
            std::copy(before, before + 4, stored);
            qCWarning(lcQuarilRGB) << "the keyboard did not take key" << k;
            return nullptr;
        }
    }
    if (arguments)
        setKeyArguments(k, *arguments);
    return stored;
}

const uchar *QuarilRGBProfile::setKey(uchar k, quint32 definition, const QStringList *arguments)
{
    const uchar d[4] = {uchar(definition >> 24), uchar(definition >> 16), uchar(definition >> 8), uchar(definition)};
    return setKey(k, d, arguments);
}

bool QuarilRGBProfile::isKeyDefault(uint k)
{
    if (k >= uint(owner->keyCount())) {
        owner->alert(594);
        return false;
    }
    return keyCode(int(k)) == QuarilRGBKeys::defaultDefinition(int(k));
}

bool QuarilRGBProfile::isKeyKnownDefault(uint k)
{
    return isKeyDefault(k) && (keysRead || keyArguments(uchar(k)).isEmpty());
}

bool QuarilRGBProfile::isKeyChanged(int k) const
{
    return k >= 0 && k < owner->keyCount() && keyCode(k) != QuarilRGBKeys::defaultDefinition(k);
}

bool QuarilRGBProfile::resetKey(int k)
{
    return k >= 0 && k < owner->keyCount() && setKey(uchar(k), QuarilRGBKeys::defaultDefinition(k));
}

bool QuarilRGBProfile::reset()
{
    const uchar mode = number < std::size(ResetModes) ? ResetModes[number] : 1;
    Keyboard::Session session(owner->transport());
    const std::optional<quint8> current = owner->readCurrentProfile();
    // The keyboard first, stopping at the first step it does not take; the notices follow only
    // a reset it took whole. Either way the copy is read again from the keyboard.
    bool taken = true;
    // What the keyboard took is the copy's even when it cannot be read back afterwards.
    bool keysWritten = false;
    if (current.value_or(0) == number) {
        const auto &defaults = QuarilRGBKeys::defaultKeyTable();
        keysWritten = owner->sendCommand(QuarilRGBCommands::writeKeyTable(number), defaults.data(), KeyTableSize);
        if (keysWritten)
            std::copy(defaults.begin(), defaults.begin() + KeyTableSize, keyTable());
        taken = keysWritten;
        HidPacing::pause(ProfileResetPauseMs);
        if (taken && owner->sendCommand(owner->ledModelPacket(mode, 5, 3, 1))) {
            const uchar model[4] = {mode, 5, 3, 1};
            std::copy(std::begin(model), std::end(model), image.begin());
        } else {
            taken = false;
        }
        HidPacing::pause(ProfileResetPauseMs);
        if (taken && owner->sendCommand(writeColour(0xFF, 0, 0))) {
            const uchar red[3] = {0xFF, 0, 0};
            std::copy(std::begin(red), std::end(red), image.begin() + ColourOffset);
        } else {
            taken = false;
        }
        HidPacing::pause(ProfileResetPauseMs);
    }
    if (taken) {
        const QVariantList off = defaultNotifier();
        for (int k = 0; k < owner->keyCount(); ++k)
            setNotifier(uchar(k), off);
    }
    if (!loadFromKeyboard() && keysWritten)
        keysRead = true;
    return taken;
}

// --- macros ---

bool QuarilRGBProfile::setMacroKey(uchar key, QString macroFile, int mode, int times)
{
    qCDebug(lcQuarilRGB) << "setMacroKey: " << key << macroFile << mode << times;
    const QString notWritten = text(QT_TR_NOOP("The keyboard did not take the macro: the key keeps its definition."));
    if (key >= owner->keyCount()) {
        owner->alert(530);
        return false;
    }
    if (!isBuiltInMacroWord(macroFile) && QFileInfo(macroFile).suffix() != QLatin1String("ahk"))
        macroFile += QStringLiteral(".ahk");
    if (!owner->areKeyTablesRead()) {
        DeviceShell::instance()->showMessage(6, owner->unreadKeyTablesText());
        return false;
    }
    // A file of nothing the keyboard plays would leave the key doing nothing.
    if (!isBuiltInMacroWord(macroFile)
        && Macro::toldBindRefusal(owner->bindRefusal(macroFile)))
        return false;
    Keyboard::MacroMemory &memory = owner->macroMemory();
    const uchar *current = keyTable() + key * 4;
    const uchar modeByte = uchar(mode == 1 ? 2 : 1);
    int block;
    // A first block that another key also plays is left to it: the key gets a block of its own.
    // So does a key whose play mode changes: its first block is written before the key, and
    // rewritten in place it would play the new macro in the old mode if the key's write did not
    // get through.
    if (current[0] == QuarilRGB::MacroKind && current[1] == modeByte && !owner->isMacroBlockShared(current[2], this, key)) {
        block = current[2];
    } else {
        block = memory.freeBlock(owner->readUsedMacroBlocks());
        if (block < 0) {
            DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("Macro space is not enough.")));
            return false;
        }
    }
    if (!memory.isBlock(block)) {
        owner->alert(372);
        return false;
    }
    const int repeat = mode == 0 ? times : 0;
    const uchar definition[4] = {QuarilRGB::MacroKind, modeByte, uchar(block), 0};
    const QStringList arguments{
        isBuiltInMacroWord(macroFile) ? macroFile : QDir(owner->appDirPath()).relativeFilePath(macroFile)};

    // The key's block and its current chain are read afresh.
    memory.forget(block);
    QList<int> used = owner->readUsedMacroBlocks();
    Keyboard::Session session(owner->transport());

    const bool zoom = macroFile == QLatin1String("ZoomIn") || macroFile == QLatin1String("ZoomOut");
    if (macroFile == QLatin1String("KelmDownload") || (zoom && owner->edition().zoomMacros)) {
        std::vector<uchar> buffer(size_t(memory.layout().blockSize), 0);
        if (macroFile == QLatin1String("KelmDownload"))
            Macro::downloadMacro(buffer.data(), uint(buffer.size()));
        else if (macroFile == QLatin1String("ZoomIn"))
            Macro::zoomInMacro(buffer.data());
        else
            Macro::zoomOutMacro(buffer.data());
        const bool ok = memory.put(block, buffer.data()) && setKey(key, definition, &arguments);
        // The block is read back once the key names it.
        memory.reload(block);
        if (!ok)
            DeviceShell::instance()->showMessage(6, notWritten);
        return ok;
    }

    std::unique_ptr<Macro::QuarilRGB> codec = owner->makeCodec(repeat);
    if (!codec->load(macroFile)) {
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("Macro file is not compatible.")));
        return false;
    }
    qCDebug(lcQuarilRGB) << "times=" << codec->repeatCount;
    // A command longer than a block holds cannot be written; found before any block is, so
    // the macro the key plays stays whole.
    if (!memory.fits(*codec)) {
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("Macro file is not compatible.")));
        return false;
    }
    const QList<int> breaks = memory.plan(*codec, false);
    if (used.size() + breaks.size() + (used.contains(block) ? 0 : 1) > memory.layout().blockCount) {
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("Macro space is not enough.")));
        return false;
    }
    // The first block goes last: until it is written the key plays what it played. It is read
    // back once the key names it.
    const bool ok = memory.write(block, *codec, codec->repeatCount, breaks, used, false)
        && setKey(key, definition, &arguments);
    memory.reload(block);
    if (!ok)
        DeviceShell::instance()->showMessage(6, notWritten);
    return ok;
}

// --- profile file ---

namespace {

// Whether a file's blocks of one macro close as the keyboard reads them: each ends in its
// continuation or in the end pair. One whose records run to its last byte with neither would be
// read as damaged at every start. A continuation past the last block carried is closed by the
// writer.
bool closesWhole(const Keyboard::MacroLayout &layout, const QList<QByteArray> &blocks)
{
    for (int i = 0; i < blocks.size(); ++i) {
        const QByteArray data = blocks.at(i).left(layout.blockSize).leftJustified(layout.blockSize, '\0');
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        int pos = i == 0 ? layout.headerSize : 0;
        // Records take two bytes at least: the walk ends within a block's length.
        for (int steps = 0; steps <= layout.blockSize; ++steps) {
            const Keyboard::MacroStep step = layout.walker(layout, bytes, pos, layout.blockSize);
            if (step.kind == Keyboard::MacroStep::End)
                return true;
            if (step.kind == Keyboard::MacroStep::Cut || step.size <= 0)
                return false;
            if (step.kind == Keyboard::MacroStep::Continue)
                break;
            pos += step.size;
        }
    }
    return true;
}

void writeRaw(QDataStream &out, const uchar *bytes, int length)
{
    out.writeRawData(reinterpret_cast<const char *>(bytes), length);
}

// Settings give absent texts as null strings; files carry them as empty ones.
void writeText(QDataStream &out, const QString &text)
{
    if (text.isEmpty())
        out << quint32(0);
    else
        out << text;
}

} // namespace

QString QuarilRGBProfile::exportRefusal() const
{
    // A file made from what did not read would later be written to the keyboard as its profile.
    return readWhole ? QString()
                     : text(QT_TR_NOOP("The profile could not be read from the keyboard: it is not saved to a file."));
}

bool QuarilRGBProfile::writeFile(const QString &path)
{
    if (const QString why = exportRefusal(); !why.isEmpty()) {
        DeviceShell::instance()->showMessage(6, why);
        return false;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(1);
    writeRaw(out, image.data(), ImageSize);
    Keyboard::MacroMemory &memory = owner->macroMemory();
    for (int k = 0; k < owner->keyCount(); ++k) {
        const uchar *d = keyTable() + k * 4;
        writeRaw(out, d, 4);
        const QStringList arguments = keyArguments(uchar(k));
        out << qint32(arguments.size());
        for (const QString &a : arguments)
            writeText(out, a);
        if (d[0] != QuarilRGB::MacroKind)
            continue;
        const int block = d[2];
        if (!memory.isBlock(block)) {
            owner->alert(309);
            out << qint32(0) << qint32(0);
            continue;
        }
        const QStringList texts = macroTexts(uchar(block));
        out << qint32(texts.size());
        for (const QString &t : texts)
            writeText(out, t);
        const QList<int> chain = owner->chainOf(block);
        out << qint32(chain.size());
        for (int n : chain)
            writeRaw(out, memory.block(n), memory.layout().blockSize);
    }
    for (uchar i = 0; i < 3; ++i)
        writeText(out, matchApplication(i));
    for (int k = 0; k < owner->keyCount(); ++k) {
        const QVariantList items = notifier(uint(k));
        out << qint32(items.size());
        for (const QVariant &v : items)
            out << v;
    }
    return out.status() == QDataStream::Ok && writeFileAtomically(path, bytes);
}

namespace {

struct FileKey
{
    std::array<uchar, 4> definition{};
    QStringList arguments;
    QList<QByteArray> blocks;
};

bool readRaw(QDataStream &in, uchar *into, int length)
{
    return in.readRawData(reinterpret_cast<char *>(into), length) == length;
}

bool readStrings(QDataStream &in, QStringList *list, int most)
{
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > most)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString s;
        readBoundedText(in, s);
        list->append(s);
    }
    return in.status() == QDataStream::Ok;
}

// The whole file, read before any of it is used; false for one that is cut, garbled or goes on
// after its last notice.
bool parseFile(QIODevice &file, int keyCount, const Keyboard::MacroLayout &layout,
               std::array<uchar, QuarilRGBProfile::ImageSize> &newImage, QList<FileKey> &keys, QStringList &matches,
               QList<QVariantList> &notifiers)
{
    qint8 format = 0;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    in >> format;
    if (in.status() != QDataStream::Ok || format != 1)
        return false;
    const int blockSize = layout.blockSize;
    const int blockCount = layout.blockCount;
    bool whole = readRaw(in, newImage.data(), QuarilRGBProfile::ImageSize);
    for (int k = 0; whole && k < keyCount; ++k) {
        FileKey key;
        whole = readRaw(in, key.definition.data(), 4) && readStrings(in, &key.arguments, 1024);
        if (whole && key.definition[0] == QuarilRGB::MacroKind) {
            QStringList texts;
            qint32 count = 0;
            whole = readStrings(in, &texts, 1 << 16);
            in >> count;
            whole = whole && in.status() == QDataStream::Ok && count >= 0 && count <= blockCount;
            for (qint32 i = 0; whole && i < count; ++i) {
                QByteArray b(blockSize, '\0');
                whole = in.readRawData(b.data(), blockSize) == blockSize;
                key.blocks.append(b);
            }
        }
        keys.append(key);
    }
    for (int i = 0; whole && i < 3; ++i) {
        QString m;
        readBoundedText(in, m);
        matches << m;
        whole = in.status() == QDataStream::Ok;
    }
    for (int k = 0; whole && k < keyCount; ++k) {
        qint32 count = 0;
        in >> count;
        whole = in.status() == QDataStream::Ok && count >= 0 && count <= 64;
        QVariantList items;
        for (qint32 i = 0; whole && i < count; ++i) {
            // Any other type may carry a count of its own, which Qt's operator reserves unchecked.
            whole = BoundedLists::isPlainVariant(in) && BoundedLists::variantTextFits(in);
            QVariant v;
            if (whole)
                in >> v;
            items << v;
            whole = whole && in.status() == QDataStream::Ok;
        }
        notifiers << items;
    }
    for (int k = 0; whole && k < keys.size(); ++k) {
        if (keys.at(k).definition[0] == QuarilRGB::MacroKind && !keys.at(k).blocks.isEmpty())
            whole = closesWhole(layout, keys.at(k).blocks);
    }
    // Bytes after the last notice: not a file this program wrote.
    return whole && in.atEnd();
}

// The layout of the design's files (the Quaril RGB's and the R7 RGB's), for the judgement of a
// file before it is loaded.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("quarilrgb"), [](const QByteArray &bytes) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        std::array<uchar, QuarilRGBProfile::ImageSize> image{};
        QList<FileKey> keys;
        QStringList matches;
        QList<QVariantList> notifiers;
        if (!parseFile(buffer, QuarilRGBModels[0].keyCount, Keyboard::MacroLayouts::quarilRGB(), image, keys, matches,
                       notifiers))
            return std::optional<QStringList>();
        return std::optional<QStringList>(matches);
    });
    return true;
}();

} // namespace

bool QuarilRGBProfile::readFile(const QString &path)
{
    QFile file(path);
    std::array<uchar, ImageSize> newImage{};
    QList<FileKey> keys;
    QStringList matches;
    QList<QVariantList> notifiers;
    if (!file.open(QIODevice::ReadOnly)
        || !parseFile(file, owner->keyCount(), owner->macroMemory().layout(), newImage, keys, matches, notifiers)) {
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("The file is not compatible.")));
        return false;
    }
    if (const char *field = ProfileFileChecks::outside(
            QuarilRGBLightingRanges, std::array<int, 4>{newImage[0], newImage[1], newImage[2], newImage[3]})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(path).fileName(), field));
        return false;
    }
    // The keyboard is sent the definitions as they stand: one it cannot play would leave the key dead.
    for (int k = 0; k < keys.size(); ++k) {
        if (!quarilRGBKeyPlayable(keys.at(k).definition.data())) {
            DeviceShell::instance()->showMessage(
                6, ProfileFileChecks::refusal(QFileInfo(path).fileName(),
                                              ProfileFileChecks::keyDefinitionField(QuarilRGBKeys::keyPositionName(k), k)));
            return false;
        }
    }
    if (const int k = Keyboard::ProfileFile::keyWithUnsoundChain(keys, owner->macroMemory().layout()); k >= 0) {
        DeviceShell::instance()->showMessage(
            6, ProfileFileChecks::refusal(QFileInfo(path).fileName(),
                                          ProfileFileChecks::macroChainField(QuarilRGBKeys::keyPositionName(k), k)));
        return false;
    }
    if (!owner->areKeyTablesRead()) {
        DeviceShell::instance()->showMessage(6, owner->unreadKeyTablesText());
        return false;
    }

    // What the profile holds, to go back to when the keyboard refuses the file.
    const auto imageBefore = image;
    QList<QStringList> argumentsBefore;
    QList<QVariantList> notifiersBefore;
    for (int k = 0; k < owner->keyCount(); ++k) {
        argumentsBefore << keyArguments(uchar(k));
        notifiersBefore << notifier(uint(k));
    }
    QStringList matchesBefore;
    for (int i = 0; i < 3; ++i)
        matchesBefore << matchApplication(uchar(i));
    const QMap<QString, QVariant> settingsBefore = group().snapshot();
    bool refused = false;
    QList<std::pair<int, QByteArray>> blocksBefore;
    QStringList keptKeys;

    // Keys keep their blocks until their own record is applied, so that no block another key
    // still plays is written over.
    std::copy(newImage.begin(), newImage.begin() + KeyTableOffset, image.begin());
    std::copy(newImage.begin() + KeyTableOffset + owner->keyCount() * 4, newImage.end(),
              image.begin() + KeyTableOffset + owner->keyCount() * 4);
    Keyboard::MacroMemory &memory = owner->macroMemory();
    for (int k = 0; k < owner->keyCount(); ++k) {
        FileKey &key = keys[k];
        uchar *entry = keyTable() + k * 4;
        if (key.definition[0] != QuarilRGB::MacroKind) {
            std::copy(key.definition.begin(), key.definition.end(), entry);
            setKeyArguments(uchar(k), key.arguments);
            continue;
        }
        QList<int> used = owner->usedMacroBlocksExcept(this, k);
        int target = entry[0] == QuarilRGB::MacroKind ? entry[2] : -1;
        if (!memory.isBlock(target) || used.contains(target))
            target = memory.freeBlock(used);
        if (key.blocks.isEmpty() || target < 0 || used.size() + key.blocks.size() > memory.layout().blockCount) {
            qCDebug(lcQuarilRGB) << "no room for the macro of key" << k << "- the key keeps its definition";
            keptKeys << QuarilRGBKeys::keyPositionName(k);
            continue;
        }
        Keyboard::Session session(owner->transport());
        // A key's own block is written in place: kept, so that a refused file can give it back.
        if (target == entry[2] && entry[0] == QuarilRGB::MacroKind && (memory.isLoaded(target) || memory.load(target)))
            blocksBefore.append({target, memory.blockBytes(target)});
        if (!memory.writeRaw(target, key.blocks, used)) {
            refused = true;
            continue;
        }
        key.definition[2] = uchar(target);
        std::copy(key.definition.begin(), key.definition.end(), entry);
        setKeyArguments(uchar(k), key.arguments);
    }
    for (int i = 0; i < 3; ++i)
        setMatchApplication(uchar(i), matches.at(i));
    for (int k = 0; k < owner->keyCount(); ++k)
        setNotifier(uchar(k), notifiers.at(k));
    file.close();
    if (!applyToKeyboard() || refused) {
        qCWarning(lcQuarilRGB) << "profile" << number << ": the keyboard refused the profile file" << path;
        image = imageBefore;
        for (int k = 0; k < owner->keyCount(); ++k) {
            setKeyArguments(uchar(k), argumentsBefore.at(k));
            setNotifier(uchar(k), notifiersBefore.at(k));
        }
        for (int i = 0; i < 3; ++i)
            setMatchApplication(uchar(i), matchesBefore.at(i));
        group().restore(settingsBefore);
        // As far as the keyboard takes it, it gets back what it held, its keys' blocks too.
        for (const auto &[block, bytes] : std::as_const(blocksBefore)) {
            Keyboard::Session session(owner->transport());
            memory.store(block, reinterpret_cast<const uchar *>(bytes.constData()));
        }
        applyToKeyboard();
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("The profile could not be written to the keyboard.")));
        return false;
    }
    if (!keptKeys.isEmpty())
        DeviceShell::instance()->showMessage(
            6, text(QT_TR_NOOP("%1 was loaded but for the macro of %2: the keyboard's macro memory has no room for it, "
                               "and the key keeps its definition."))
                   .arg(QFileInfo(path).fileName(), keptKeys.join(QStringLiteral(", "))));
    return true;
}
