#pragma once

#include "devices/drask/drask.h"
#include "devices/drask/draskkeys.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <optional>

// The walks over the macro keys of a Drask-design mouse's profiles, written once for both
// families. A profile has keyDefinition(k, &arguments), setKeyArguments, setMacroTexts and
// resetKeyDefinition; blockOf(profile, m) gives the image of macro block m (from 0), encode(file)
// the file's encoding for the mouse.
namespace DraskMacroWalk {

inline bool isZoomName(const QString &name)
{
    return name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut");
}

// The records of an encoding against a block; the repeat count in bytes 0-1 may differ. The
// block plays the same records and ends where they end: one that plays on past them holds a
// longer macro (a file shortened since).
inline bool recordsMatch(const Drask::EncodedMacro &encoded, const QByteArray &block)
{
    const int n = encoded.length;
    const qsizetype room = qMin(encoded.block.size(), block.size()) - 2;
    if (room <= 0)
        return encoded.block.mid(2, n - 2) == block.mid(2, n - 2);
    const auto played = [room](const QByteArray &b) {
        return Macro::draskMacroLength(reinterpret_cast<const uchar *>(b.constData()) + 2, uint(room));
    };
    return played(encoded.block) == played(block) && encoded.block.mid(2, n - 2) == block.mid(2, n - 2);
}

// f(profile, key, block, arguments) for every key of every profile that plays macro block 1 to
// blocks (block counted from 0).
template <class Profile, class F>
void forEachMacroKey(const QList<Profile *> &profiles, int keys, int blocks, F f)
{
    for (Profile *p : profiles) {
        for (int k = 0; k < keys; ++k) {
            QStringList arguments;
            const QByteArray d = p->keyDefinition(k, &arguments);
            if (quint8(d.at(0)) != DraskKeys::MacroKey)
                continue;
            const int number = quint8(d.at(2));
            if (number >= 1 && number <= blocks)
                f(p, k, number - 1, arguments);
        }
    }
}

// The existing macro file a key's arguments name; empty for none or a built-in macro.
inline QString existingFile(const QStringList &arguments)
{
    if (arguments.isEmpty() || isZoomName(arguments.first()))
        return QString();
    const QString file = ProgramFolder::filePath(arguments.first());
    return QFile::exists(file) ? file : QString();
}

// True when a macro file of a macro key now encodes differently from its block. Reads files only.
template <class Profile, class Block, class Encode>
bool isMacroModified(const QList<Profile *> &profiles, int keys, int blocks, Block blockOf, Encode encode)
{
    bool modified = false;
    forEachMacroKey(profiles, keys, blocks, [&](Profile *p, int, int m, const QStringList &arguments) {
        const QByteArray block = blockOf(p, m);
        const QString file = existingFile(arguments);
        if (modified || Drask::isBuiltInMacro(block) || file.isEmpty())
            return;
        const std::optional<Drask::EncodedMacro> encoded = encode(file);
        modified = encoded && !recordsMatch(*encoded, block);
    });
    return modified;
}

// Every block of a macro file gets the file's records: update(profile, block, encoding) writes
// them where they differ. encode(file) is the plain encoding, accept(encoding) asks about a cut
// one; refusal(file) is the bind's check, and a file it refuses is not written but told once,
// as the bind tells it.
template <class Profile, class Block, class Encode, class Refuse, class Accept, class Update>
void applyMacroFiles(const QList<Profile *> &profiles, int keys, int blocks, Block blockOf, Encode encode,
                     Refuse refusal, Accept accept, Update update)
{
    Macro::BindRefusals refusals;
    forEachMacroKey(profiles, keys, blocks, [&](Profile *p, int, int m, const QStringList &arguments) {
        const QString file = existingFile(arguments);
        if (file.isEmpty())
            return;
        const std::optional<Drask::EncodedMacro> encoded = encode(file);
        if (!encoded)
            return;
        // The codec leaves out a line the mouse cannot hold: written, the key would play a
        // macro that is not the file's. An unedited file has nothing to write.
        if (const QString refused = refusal(file); !refused.isEmpty()) {
            if (!recordsMatch(*encoded, blockOf(p, m)))
                refusals.add(refused);
            return;
        }
        if (!accept(*encoded))
            return;
        update(p, m, *encoded);
        p->setMacroTexts(m + 1, encoded->sendTexts);
    });
    refusals.tell();
}

// A device macro with no macro file that encodes to it becomes a new file, named by
// fileName(profile, key) relative to the program folder; decode(block, path) writes it and gives
// its send-texts.
template <class Profile, class Block, class Encode, class Name, class Decode>
void recoverDeviceMacros(const QList<Profile *> &profiles, int keys, int blocks, Block blockOf, Encode encode,
                         Name fileName, Decode decode)
{
    forEachMacroKey(profiles, keys, blocks, [&](Profile *p, int k, int m, const QStringList &arguments) {
        const QByteArray block = blockOf(p, m);
        if (Drask::isBuiltInMacro(block))
            return;
        const QString file = existingFile(arguments);
        if (!file.isEmpty()) {
            const std::optional<Drask::EncodedMacro> encoded = encode(file);
            if (encoded && recordsMatch(*encoded, block))
                return;
        }
        const QString relative = fileName(p, k);
        if (const std::optional<QStringList> texts = decode(block, ProgramFolder::filePath(relative))) {
            p->setKeyArguments(k, {relative});
            p->setMacroTexts(m + 1, *texts);
        }
    });
}

// After a macro file was renamed: the macro keys naming it follow.
template <class Profile>
void renameReferences(const QList<Profile *> &profiles, int keys, int blocks, const QString &from, const QString &to)
{
    forEachMacroKey(profiles, keys, blocks, [&](Profile *p, int k, int, QStringList arguments) {
        if (arguments.isEmpty() || isZoomName(arguments.first()) || ProgramFolder::path() + QLatin1Char('/') + arguments.first() != from)
            return;
        arguments[0] = QDir(ProgramFolder::path()).relativeFilePath(to);
        p->setKeyArguments(k, arguments);
    });
}

// After a macro file was removed: the macro keys naming it get their factory functions.
template <class Profile>
void removeReferences(const QList<Profile *> &profiles, int keys, int blocks, const QString &path)
{
    forEachMacroKey(profiles, keys, blocks, [&](Profile *p, int k, int, const QStringList &arguments) {
        if (!arguments.isEmpty() && !isZoomName(arguments.first()) && ProgramFolder::path() + QLatin1Char('/') + arguments.first() == path)
            p->resetKeyDefinition(quint8(k));
    });
}

} // namespace DraskMacroWalk
