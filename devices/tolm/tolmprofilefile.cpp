// The profile export file: one profile's bytes, key definitions with their macros and
// arguments, match entries, hot key and notices, as a Qt 4 data stream.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "framework/boundedlists.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <cstring>

using namespace TolmKeys;
using TolmCommands::MacroBlockSize;

namespace {

// More items than any list of a profile file holds.
constexpr quint32 MostListItems = 4096;


enum FileAlertLine {
    ReadVersion0BeyondArea = 225,
    ReadBeyondArea = 344,
    WriteBeyondArea = 449,
};

constexpr qint8 FileVersion = 1;
constexpr int FileMatchEntries = 3;
// No profile needs more; a larger count comes from a damaged file.
constexpr qint32 MaxNoticeValues = 64;

struct KeyRecord
{
    std::array<uchar, DefinitionSize> definition{};
    QStringList arguments;
    QStringList texts;
    QList<QByteArray> blocks;
    bool isMacro() const { return definition[0] == MacroKind; }
};

struct ExportFile
{
    qint8 version = 0;
    qint8 value05 = 0;
    qint8 value06 = 0;
    qint8 ledMode = 0;
    qint8 ledOption = 0;
    std::array<uchar, 3> colour{};
    QList<KeyRecord> keys;
    QString matches[FileMatchEntries];
    QString hotKey;
    QList<QVariantList> notices;
};

bool readRaw(QDataStream &in, uchar *into, int length)
{
    return in.readRawData(reinterpret_cast<char *>(into), length) == length;
}

// The whole file or nothing: a profile is only changed from a file that reads to its end.
std::optional<ExportFile> parse(QDataStream &in, int keyCount, int blockCount)
{
    ExportFile f;
    in >> f.version;
    if (in.status() != QDataStream::Ok || (f.version != 0 && f.version != 1))
        return std::nullopt;
    in >> f.value05 >> f.value06 >> f.ledMode >> f.ledOption;
    if (!readRaw(in, f.colour.data(), 3))
        return std::nullopt;
    for (int k = 0; k < keyCount; ++k) {
        KeyRecord r;
        if (!readRaw(in, r.definition.data(), DefinitionSize))
            return std::nullopt;
        readBoundedList(in, r.arguments, MostListItems);
        if (r.isMacro()) {
            if (f.version == 1) {
                qint32 n = 0;
                readBoundedList(in, r.texts, MostListItems);
                in >> n;
                if (n < 0 || n > blockCount)
                    return std::nullopt;
                for (qint32 i = 0; i < n; ++i) {
                    QByteArray block(MacroBlockSize, '\0');
                    if (!readRaw(in, reinterpret_cast<uchar *>(block.data()), MacroBlockSize))
                        return std::nullopt;
                    r.blocks.append(block);
                }
            } else {
                QByteArray block(MacroBlockSize, '\0');
                if (!readRaw(in, reinterpret_cast<uchar *>(block.data()), MacroBlockSize))
                    return std::nullopt;
                r.blocks.append(block);
                readBoundedList(in, r.texts, MostListItems);
            }
        }
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        f.keys.append(r);
    }
    for (QString &m : f.matches)
        in >> m;
    in >> f.hotKey;
    for (int k = 0; k < keyCount; ++k) {
        qint32 count = 0;
        in >> count;
        if (count < 0 || count > MaxNoticeValues)
            return std::nullopt;
        QVariantList values;
        for (qint32 i = 0; i < count; ++i) {
            QVariant v;
            in >> v;
            values.append(v);
        }
        f.notices.append(values);
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return f;
}

} // namespace

bool TolmProfile::writeExportFile(const QString &path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << FileVersion << qint8(v05) << qint8(v06) << qint8(mode) << qint8(option);
        out.writeRawData(reinterpret_cast<const char *>(owner->colourBlock() + 3 * profileNumber), 3);
        for (int k = 0; k < owner->keyCount(); ++k) {
            QStringList arguments;
            const uchar *d = keyDefinition(k, &arguments);
            out.writeRawData(reinterpret_cast<const char *>(d), DefinitionSize);
            out << arguments;
            if (d[0] != MacroKind)
                continue;
            if (d[2] >= owner->macroBlockCount()) {
                owner->alert(WriteBeyondArea);
                // A macro without blocks: the reader leaves such a key as it is.
                out << QStringList() << qint32(0);
                continue;
            }
            const int first = d[2];
            out << macroTexts(uchar(first));
            QList<int> chain{first};
            owner->walkMacroChain(owner->loadedMacroBlock(first) + 2, MacroBlockSize - 2, chain);
            out << qint32(chain.size());
            for (int b : std::as_const(chain))
                out.writeRawData(reinterpret_cast<const char *>(owner->loadedMacroBlock(b)), MacroBlockSize);
        }
        for (uchar i = 0; i < FileMatchEntries; ++i)
            out << matchApplication(i);
        out << hotKey();
        for (int k = 0; k < owner->keyCount(); ++k) {
            const QVariantList values = notifier(uint(k));
            out << qint32(values.size());
            for (const QVariant &v : values)
                out << v;
        }
    }
    owner->closeCommandInterface();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcTolm) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

bool TolmProfile::readExportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readExportFile(file);
}

bool TolmProfile::readExportFile(QIODevice &file)
{
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    const auto parsed = parse(in, owner->keyCount(), owner->macroBlockCount());
    if (!parsed) {
        DeviceShell::instance()->showMessage(6, tr("The file is not compatible."));
        return false;
    }
    const ExportFile &f = *parsed;

    v05 = uchar(f.value05);
    v06 = uchar(f.value06);
    mode = uchar(f.ledMode);
    option = uchar(f.ledOption);
    std::memcpy(owner->colourBlock() + 3 * profileNumber, f.colour.data(), 3);

    // Keys that keep their own definition because no define key is free: nothing of theirs is
    // stored (no macro blocks for a key that would not play them), and the user is told.
    QList<int> kept;
    for (int k = 0; k < f.keys.size(); ++k) {
        const KeyRecord &r = f.keys.at(k);
        std::array<uchar, DefinitionSize> c{};
        std::memcpy(c.data(), keyDefinition(k), DefinitionSize);
        std::array<uchar, DefinitionSize> def = r.definition;
        if (!r.isMacro()) {
            if (def != c && !canTakeDefinition(uchar(k), def.data())) {
                kept << k;
                continue;
            }
            if (def != c)
                setKeyDefinition(uchar(k), def.data());
            setKeyArguments(uchar(k), r.arguments);
            continue;
        }
        const int n = int(r.blocks.size());
        if (n == 0)
            continue;
        // The key's own block is reused unless another key plays it too and the file would
        // change it under that key.
        const bool ownBlock = c[0] == MacroKind && c[2] < owner->macroBlockCount();
        const bool reuse = ownBlock
            && (!owner->isMacroBlockShared(c[2], this, k)
                || (n == 1 && std::memcmp(owner->loadedMacroBlock(c[2]), r.blocks.first().constData(), MacroBlockSize) == 0));
        QList<int> used;
        if (reuse) {
            used = owner->usedMacroBlocksRereading(c[2]);
            used.removeAll(c[2]);
        } else {
            used = owner->usedMacroBlocks();
        }
        if (used.size() + n > owner->macroBlockCount())
            continue;

        int t = reuse ? c[2] : owner->freeMacroBlock(used);
        if (t < 0 || t >= owner->macroBlockCount()) {
            owner->alert(f.version == 1 ? ReadBeyondArea : ReadVersion0BeyondArea);
            continue;
        }
        def[2] = uchar(t);
        if (def != c && !canTakeDefinition(uchar(k), def.data())) {
            kept << k;
            continue;
        }
        if (def != c)
            setKeyDefinition(uchar(k), def.data());
        setKeyArguments(uchar(k), r.arguments);
        setMacroTexts(uchar(t), r.texts);
        if (n == 1) {
            if (std::memcmp(owner->loadedMacroBlock(t), r.blocks.first().constData(), MacroBlockSize) != 0)
                owner->storeMacroBlock(t, reinterpret_cast<const uchar *>(r.blocks.first().constData()));
            continue;
        }
        // Each link points at a free block here; the chain ends with the blocks the file has.
        owner->macroMemory().writeRaw(t, r.blocks, used);
    }
    owner->closeCommandInterface();
    if (!kept.isEmpty()) {
        qCWarning(lcTolm) << "keys" << kept << "keep their definitions: all define keys are in use";
        DeviceShell::instance()->showMessage(6, defineKeysFullText());
    }

    for (uchar i = 0; i < FileMatchEntries; ++i)
        setMatchApplication(i, f.matches[i]);
    setHotKey(f.hotKey);
    for (int k = 0; k < f.notices.size(); ++k)
        setNotifier(uint(k), f.notices.at(k));
    return writeToDevice();
}
