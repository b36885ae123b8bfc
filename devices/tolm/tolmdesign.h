#pragma once

#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmstatisticsblock.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/macrotolm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// The Tolm design's key and macro code, shared by the keyboards built on it (the Tolm, the
// Quaril Lite and its N5 edition): one key table for every profile, each profile's define keys
// and two-layer entries, macros in chains of 128-byte blocks. A family's device class gives its
// profiles, its macro memory and a few hooks: HasSecondLayer, keyShape(), log(), macroFileTime(),
// keyTableBytes(), keyEntry(), isKeyTableLoaded(), writeKeyTable(), usedDefineKeys(),
// keepsDefineKey(), reservedDefineKeys(), settingsSyncDeferred and syncSettings(); for the
// firmware update firmwareName(), writeProfileBackup(), restoreProfileBackup(), backupStatistics(),
// restoreStatistics() and backupAwaitsUpdate; a profile gives entry(table, index),
// writeDefineKeyBlock(), writeLayerBlock() and blockLoaded(table).
namespace TolmKeyboard {

using namespace Keyboard::KeyTables;

inline const QString ZoomIn = QStringLiteral("ZoomIn");
inline const QString ZoomOut = QStringLiteral("ZoomOut");
inline const QString KelmDownload = QStringLiteral("KelmDownload");

inline bool isBuiltIn(const QString &name)
{
    return name == ZoomIn || name == ZoomOut || name == KelmDownload;
}

inline quint8 playModeByte(int mode)
{
    switch (mode) {
    case 2: return 0x81;
    case 3: return 0x02;
    default: return 0x80;
    }
}

// The page's play mode of a macro key's definition and its block's repeat count.
inline int playModeOf(const uchar *definition, int repeat)
{
    return definition[1] == 0x81 ? 2 : definition[1] == 0x02 ? 3 : repeat > 0 ? 1 : 0;
}

// The texts of a macro read from the keyboard. The program numbers a macro's texts from 0 in
// their order; a text record naming a number past the macro's own texts (a block of other
// bytes) would make tens of thousands of empty texts, so such a macro brings none.
inline QStringList namedTexts(Macro::Tolm &decoded)
{
    const auto isText = [](const Macro::Cmd *c) {
        const auto *send = qobject_cast<const Macro::CmdSend *>(c);
        return send && send->isText();
    };
    const qsizetype records = std::count_if(decoded.commands.cbegin(), decoded.commands.cend(), isText);
    return decoded.sendStringCount() <= records ? decoded.getSendStrings() : QStringList();
}

// The definitions a key change overwrote and the tables it wrote. When a table did not
// reach the keyboard the bytes are given back and every table tried is written again, so the
// keyboard goes on doing what the program shows.
struct TableChanges
{
    bool written = true;

    void set(uchar *entry, const uchar *definition)
    {
        Kept k{entry, {}};
        std::memcpy(k.bytes.data(), entry, k.bytes.size());
        kept.push_back(k);
        std::memcpy(entry, definition, k.bytes.size());
    }
    // Writes a table unless one before it failed.
    void write(std::function<bool()> table)
    {
        if (!written)
            return;
        tables.push_back(table);
        written = table();
    }
    void undo()
    {
        for (auto k = kept.rbegin(); k != kept.rend(); ++k)
            std::memcpy(k->entry, k->bytes.data(), k->bytes.size());
        for (const std::function<bool()> &table : tables)
            table();
    }

private:
    struct Kept
    {
        uchar *entry;
        std::array<uchar, DefinitionSize> bytes;
    };
    std::vector<Kept> kept;
    std::vector<std::function<bool()>> tables;
};

template <class D>
struct Design
{
    using Profile = std::remove_pointer_t<typename std::decay_t<decltype(std::declval<D &>().profiles())>::value_type>;
    static constexpr int KeyEntries = 160;

    // The layers a walk over a key visits, first then second: a range over a fixed pair, as
    // a walk asks for it for every key of every profile.
    struct Layers
    {
        static constexpr bool Both[2] = {false, true};
        int count = 1;
        const bool *begin() const { return Both; }
        const bool *end() const { return Both + count; }
        int size() const { return count; }
    };

    // The layers a walk over key k visits: the second only on a two-layer key of a family
    // that has one.
    static Layers layers(D &device, int k)
    {
        if constexpr (D::HasSecondLayer) {
            const Place place = locate(D::keyShape(), device.keyTableBytes(), k, true);
            if (place.table == Place::LayerEntries)
                return {2};
        }
        return {1};
    }

    // What a walk that writes no block learns of each macro block, read and assembled at most
    // once: keyboards whose keys share blocks had them assembled once per key and layer.
    class Blocks
    {
    public:
        explicit Blocks(D &device) : device(device), known(size_t(device.macroMemory().layout().blockCount)) {}

        bool isUser(int block)
        {
            Known &k = at(block);
            if (k.user < 0)
                k.user = isUserMacroBlock(device, block) ? 1 : 0;
            return k.user == 1;
        }
        const QByteArray &assembled(int block)
        {
            Known &k = at(block);
            if (!k.assembled) {
                device.macroMemory().assemble(block, &k.bytes);
                k.assembled = true;
            }
            return k.bytes;
        }

    private:
        struct Known
        {
            signed char user = -1;
            bool assembled = false;
            QByteArray bytes;
        };
        Known &at(int block) { return block >= 0 && size_t(block) < known.size() ? known[size_t(block)] : outside; }

        D &device;
        std::vector<Known> known;
        Known outside;
    };

    static const uchar *definition(Profile *p, int k, bool second, QStringList *arguments = nullptr)
    {
        if constexpr (D::HasSecondLayer)
            return p->keyDefinition(k, arguments, second);
        else
            return p->keyDefinition(k, arguments);
    }


    // Calls f(profile, key, second layer, definition) for every macro key whose first block is
    // in the memory, second layers included. f may change keys.
    template <class F>
    static void forEachMacroKeyChanging(D &device, F &&f)
    {
        Keyboard::MacroMemory &memory = device.macroMemory();
        // The layers depend on the shared key table alone: found once, not once per profile.
        std::array<Layers, KeyEntries> keyLayers;
        for (int k = 0; k < KeyEntries; ++k)
            keyLayers[size_t(k)] = layers(device, k);
        for (Profile *p : device.profiles())
            for (int k = 0; k < KeyEntries; ++k)
                for (bool second : keyLayers[size_t(k)]) {
                    const uchar *d = definition(p, k, second);
                    if (d[0] == MacroKind && memory.isBlock(d[2]))
                        f(p, k, second, d);
                }
    }

    // As forEachMacroKeyChanging, for an f that changes no key: where each key's layers lead
    // depends on the shared key table alone, so it is found once for every profile (the start-up
    // walks ask it of every key of every profile, several times).
    template <class F>
    static void forEachMacroKey(D &device, F &&f)
    {
        Keyboard::MacroMemory &memory = device.macroMemory();
        const uchar *table = device.keyTableBytes();
        // The layers each profile's walk visits, in key order. A layer that lives in the shared
        // table is the same in every profile: one that plays no macro is left out once for all.
        struct Visit
        {
            int key;
            bool second;
            Place place;
        };
        std::array<Visit, 2 * KeyEntries> visits;
        int count = 0;
        for (int k = 0; k < KeyEntries; ++k) {
            for (bool second : layers(device, k)) {
                const Place place = locate(D::keyShape(), table, k, second);
                if (place.table == Place::KeyTable) {
                    const uchar *d = table + k * DefinitionSize;
                    if (d[0] != MacroKind || !memory.isBlock(d[2]))
                        continue;
                }
                visits[size_t(count++)] = {k, second, place};
            }
        }
        for (Profile *p : device.profiles())
            for (int i = 0; i < count; ++i) {
                const Visit &v = visits[size_t(i)];
                // The shared table's entries are the same in every profile; a reference outside
                // its table takes the profile's own answer (and its alert).
                const uchar *d = v.place.table == Place::KeyTable ? table + v.key * DefinitionSize
                                 : v.place.table == Place::Invalid ? definition(p, v.key, v.second)
                                                                   : p->entry(v.place.table, v.place.index);
                if (d[0] == MacroKind && memory.isBlock(d[2]))
                    f(p, v.key, v.second, d);
            }
    }

    // Another (profile, key) than the one given plays the macro starting in block; with sameFile,
    // keys whose file is that one do not count.
    static bool isMacroBlockShared(D &device, int block, const Profile *owner, int key, const QString *sameFile)
    {
        bool shared = false;
        forEachMacroKey(device, [&](Profile *p, int k, bool second, const uchar *d) {
            if (shared || (p == owner && k == key) || d[2] != block)
                return;
            shared = !(sameFile && macroFileOf(device, p, k, second) == *sameFile);
        });
        return shared;
    }

    // Calls act(profile, key, second layer) for every macro key, second layers included, whose
    // file below the program folder is absolutePath (exact text); the built-in macros are left.
    template <class Act>
    static void forEachKeyOfMacroFile(D &device, const QString &absolutePath, Act &&act)
    {
        forEachMacroKeyChanging(device, [&](Profile *p, int k, bool second, const uchar *) {
            const std::optional<QString> file = macroFileOf(device, p, k, second);
            if (file && !Keyboard::isBuiltInMacroName(*file)
                && device.appDirPath() + QLatin1Char('/') + *file == absolutePath)
                act(p, k, second);
        });
        device.closeCommandInterface();
    }

    // The macro keys whose file was absolutePathFrom name absolutePathTo, relative to the program
    // folder.
    static void followRenamedMacroFile(D &device, const QString &absolutePathFrom, const QString &absolutePathTo)
    {
        const QString name = QDir(device.appDirPath()).relativeFilePath(absolutePathTo);
        forEachKeyOfMacroFile(device, absolutePathFrom, [&](Profile *p, int k, bool) {
            QStringList arguments = p->keyArguments(uchar(k));
            arguments[0] = name;
            p->setKeyArguments(uchar(k), arguments);
        });
    }

    // Whether the key's file encodes to the macro starting in block (assembled into device);
    // nothing when there is no such file or it does not load.
    static std::optional<bool> macroMatchesFile(D &device, int block, const std::optional<QString> &file,
                                                QByteArray *bytes, Blocks *blocks = nullptr)
    {
        if (blocks)
            *bytes = blocks->assembled(block);
        else
            device.macroMemory().assemble(block, bytes);
        if (!file)
            return std::nullopt;
        const QString path = device.appDirPath() + QLatin1Char('/') + *file;
        Macro::Tolm codec(device.firmwareVersion(), device.deviceId(), 1);
        if (!QFileInfo::exists(path) || !codec.load(path))
            return std::nullopt;
        return Keyboard::encodesTo(codec, *bytes);
    }

    // Whether the layer's macro is the one the key's argument list names. Both layers of a key
    // share one list: where both play macros of their own, it names the one its file encodes
    // to, else the first layer's.
    static bool ownsArguments(D &device, Profile *p, int k, bool second, const QString &file,
                              Blocks *blocks = nullptr)
    {
        if constexpr (D::HasSecondLayer) {
            const uchar *mine = definition(p, k, second);
            const uchar *other = definition(p, k, !second);
            if (layers(device, k).size() == 2 && other[0] == MacroKind && mine[0] == MacroKind && other[2] != mine[2]) {
                QByteArray bytes;
                const bool mineMatches = macroMatchesFile(device, mine[2], file, &bytes, blocks) == true;
                return mineMatches || (!second && macroMatchesFile(device, other[2], file, &bytes, blocks) != true);
            }
        }
        return true;
    }

    // The file a macro key's layer plays; none when the key's list names the other layer's.
    static std::optional<QString> macroFileOf(D &device, Profile *p, int k, bool second, Blocks *blocks = nullptr)
    {
        const QStringList arguments = p->keyArguments(uchar(k));
        if (arguments.isEmpty() || !ownsArguments(device, p, k, second, arguments.first(), blocks))
            return std::nullopt;
        return arguments.first();
    }

    static bool isUserMacroBlock(D &device, int block)
    {
        Keyboard::MacroMemory &memory = device.macroMemory();
        return memory.load(block) && !Keyboard::isBuiltInMacro(memory.block(block));
    }

    static bool isMacroModified(D &device)
    {
        bool modified = false;
        Blocks blocks(device);
        forEachMacroKey(device, [&](Profile *p, int k, bool second, const uchar *d) {
            if (modified || !blocks.isUser(d[2]))
                return;
            QByteArray bytes;
            if (macroMatchesFile(device, d[2], macroFileOf(device, p, k, second, &blocks), &bytes, &blocks) == false) {
                qCDebug(D::log()) << "profile" << p->number() << "key" << k << "differs from its file"
                                  << bytes.toHex(' ');
                modified = true;
            }
        });
        device.closeCommandInterface();
        return modified;
    }

    // Every macro key whose macro has no file that encodes to it gets a new file made from the
    // keyboard's bytes.
    static void copyDeviceMacrosToFiles(D &device)
    {
        {
            // A keyboard whose every block holds a macro gives hundreds of keys a file: the
            // settings file is written once for all of them, not once per key.
            const QScopedValueRollback<bool> oneWrite(device.settingsSyncDeferred, true);
            // No block is written here: each is read and assembled once for all its keys.
            Blocks blocks(device);
            // A block several keys play (a key of the common table plays it in every
            // profile) is decoded into its file's bytes and texts once.
            struct Made
            {
                int block;
                QByteArray fileBytes;
                QStringList texts;
            };
            std::vector<Made> made;
            forEachMacroKey(device, [&](Profile *p, int k, bool second, const uchar *d) {
                const int block = d[2];
                QByteArray bytes;
                // A macro that could not be read whole is no text to make a file of, and an
                // empty one has nothing to edit.
                // The other layer's macro keeps the key's list, so a list that is left names
                // this layer's file.
                if (!blocks.isUser(block))
                    return;
                // The key's list is read only for a macro that may become a file.
                const QStringList arguments = p->keyArguments(uchar(k));
                if (!arguments.isEmpty() && !ownsArguments(device, p, k, second, arguments.first(), &blocks))
                    return;
                const std::optional<QString> file =
                    arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.first());
                if (macroMatchesFile(device, block, file, &bytes, &blocks) == true || !Keyboard::hasMacroRecords(bytes))
                    return;
                auto m = std::find_if(made.begin(), made.end(), [&](const Made &e) { return e.block == block; });
                if (m == made.end()) {
                    Macro::Tolm decoded(device.firmwareVersion(), device.deviceId(), 1);
                    decoded.parse(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
                    m = made.insert(made.end(), Made{block, decoded.fileBytes(), namedTexts(decoded)});
                }
                const QString name =
                    device.macroPath() + Keyboard::deviceMacroFileName(p->number(), k, device.macroFileTime());
                if (!Macro::Cmds::saveFileBytes(device.appDirPath() + QLatin1Char('/') + name, m->fileBytes)) {
                    qCWarning(D::log()) << "cannot save the keyboard's macro of key" << k << "as" << name;
                    return;
                }
                p->setKeyArguments(uchar(k), {name});
                // The texts go under the block, where the keyboard's text events and the key's
                // own writes look for them.
                p->setMacroTexts(uchar(block), m->texts);
            });
        }
        device.syncSettings();
        device.closeCommandInterface();
    }

    // Writes again every macro whose file changed; a one-block macro only when a byte differs.
    // False when a write did not reach the keyboard, or a macro could not be written (a command
    // longer than a block, no room for its chain, a file a bind would refuse, told as the bind
    // tells it): a read-back after a block it took, and the closing of the command interface,
    // are no failure of the macros.
    static bool applyMacros(D &device)
    {
        qCDebug(D::log()) << "applyMacros";
        Keyboard::MacroMemory &memory = device.macroMemory();
        const int failedBefore = device.failedWrites();
        int notCounted = 0;
        bool allWritable = true;
        const auto uncounted = [&](const auto &step) {
            const int failed = device.failedWrites();
            step();
            notCounted += device.failedWrites() - failed;
        };
        const int blockSize = memory.layout().blockSize;
        const int header = memory.layout().headerSize;
        Macro::BindRefusals refusals;
        forEachMacroKeyChanging(device, [&](Profile *p, int k, bool second, const uchar *d) {
            const std::optional<QString> name = macroFileOf(device, p, k, second);
            if (!name || Keyboard::isBuiltInMacroName(*name))
                return;
            const QString file = device.appDirPath() + QLatin1Char('/') + *name;
            const int first = d[2];
            if (!QFileInfo::exists(file) || !memory.load(first))
                return;
            // The codec leaves out a line the keyboard cannot hold: written, the key would play
            // a macro that is not the file's. An unedited file has nothing to write.
            if (const QString refusal = bindRefusal(device, file); !refusal.isEmpty()) {
                QByteArray bytes;
                if (macroMatchesFile(device, first, name, &bytes) == true)
                    return;
                allWritable = false;
                refusals.add(refusal);
                return;
            }
            const int repeat = memory.repeatCount(first);
            // Keys that play this block from another file keep it: a key whose own file
            // changed gets a block of its own.
            if (isMacroBlockShared(device, first, p, k, &*name)) {
                QByteArray bytes;
                if (macroMatchesFile(device, first, name, &bytes) != false)
                    return;
                setMacroKey(device, *p, k, file, playModeOf(d, repeat), repeat, second);
                return;
            }
            // A repeat count of 0 is the keyboard's own play mode; it stays.
            Macro::Tolm codec(device.firmwareVersion(), device.deviceId(), repeat);
            if (!codec.load(file) || !memory.fits(codec)) {
                allWritable = false;
                return;
            }
            if (!memory.plan(codec, true).isEmpty()) {
                if (memory.writeMacro(codec, first, device.usedMacroBlocksRereading(first), false)) {
                    uncounted([&] { memory.reload(first); });
                    p->setMacroTexts(uchar(first), codec.getSendStrings());
                } else {
                    allWritable = false;
                }
                uncounted([&] { device.closeCommandInterface(); });
                return;
            }
            // One block: only bytes that differ are taken, and only a changed block is written.
            uint length = 0;
            const uchar *encoded = codec.output(&length);
            std::vector<uchar> bytes(memory.block(first), memory.block(first) + blockSize);
            bool differs = false;
            for (int i = header; i < blockSize; ++i) {
                const uchar wanted = uint(i) < length ? encoded[i] : 0;
                differs = differs || bytes[size_t(i)] != wanted;
                bytes[size_t(i)] = wanted;
            }
            if (!differs) {
                p->setMacroTexts(uchar(first), codec.getSendStrings());
            } else if (memory.put(first, bytes.data())) {
                uncounted([&] { memory.reload(first); });
                p->setMacroTexts(uchar(first), codec.getSendStrings());
            }
        });
        uncounted([&] { device.closeCommandInterface(); });
        refusals.tell();
        return allWritable && device.failedWrites() - failedBefore == notCounted;
    }

    // Every block the macros starting in firsts occupy (see MacroMemory::usedBlocksRenewing).
    static QList<int> usedBlocks(D &device, const QList<int> &firsts)
    {
        qCDebug(D::log()) << "macros: " << firsts;
        bool wrote = false;
        const QList<int> used = device.macroMemory().usedBlocksRenewing(firsts, &wrote);
        if (wrote)
            device.closeCommandInterface();
        return used;
    }

    static bool writeMacroChain(D &device, Macro::Tolm &codec, int first, const QList<int> &used)
    {
        const bool written = device.macroMemory().writeMacro(codec, first, used);
        device.closeCommandInterface();
        return written;
    }

    static bool tablesLoaded(D &device)
    {
        for (const Profile *p : device.profiles())
            if (!p->blockLoaded(Place::DefineKeys) || !p->blockLoaded(Place::LayerEntries))
                return false;
        return device.isKeyTableLoaded();
    }

    // Why a key keeps its definition: its tables never came whole from the keyboard, or no
    // define key is free.
    static QString refusal(D &device)
    {
        if (!tablesLoaded(device))
            return Profile::tr("The key tables could not be read from the keyboard: no key is changed until they are. "
                               "Plug the keyboard in again.");
        return defineKeysFull();
    }

    // Why the macro file at path cannot go to a key of this keyboard, empty when it can: asked
    // before a bind or an Apply writes anything of it.
    static QString bindRefusal(D &device, const QString &path)
    {
        return Macro::bindRefusalFor<Macro::Tolm>(path, Macro::Player::Keyboard, device.firmwareVersion(),
                                                  device.deviceId(), 0);
    }

    static QString defineKeysFull()
    {
        return Profile::tr("All %1 define keys are in use: the key keeps its definition.").arg(D::keyShape().defineKeys);
    }

    // Writes a macro file (or "ZoomIn", "ZoomOut", "KelmDownload") into the macro memory and
    // gives the key its definition; false, with a message and the key as it was, when the file
    // cannot be read, the memory is full, a block write failed or the key cannot take it.
    static bool setMacroKey(D &device, Profile &profile, int key, QString macroFile, int mode, int arg1, bool second)
    {
        qCDebug(D::log()) << "setMacroKey: " << key << QLatin1Char('"') + macroFile + QLatin1Char('"') << mode << arg1
                          << second;
        const bool builtIn = isBuiltIn(macroFile);
        if (!builtIn && QFileInfo(macroFile).suffix() != QLatin1String("ahk"))
            macroFile += QStringLiteral(".ahk");

        DeviceShell *shell = DeviceShell::instance();
        const QString noSpace = Profile::tr("Macro space is not enough.");
        const QString notWritten = Profile::tr("The keyboard did not take the macro: the key keeps its definition.");
        Keyboard::MacroMemory &memory = device.macroMemory();
        const uchar *current = definition(&profile, key, second);
        // A block that another profile or key also plays is left to it: the key gets its own.
        // So does a key whose play mode changes: its first block is written before the key, and
        // rewritten in place it would play the new macro in the old mode if the key's write did
        // not get through.
        const int first = current[0] == MacroKind && current[1] == playModeByte(mode) && memory.isBlock(current[2])
                && !device.isMacroBlockShared(current[2], &profile, key)
            ? current[2]
            : device.freeMacroBlock(device.usedMacroBlocks());
        if (first < 0) {
            shell->showMessage(6, noSpace);
            return false;
        }
        const uchar definition[DefinitionSize] = {MacroKind, playModeByte(mode), uchar(first), 0};
        // Checked before any block is written: blocks for a key that keeps its old definition
        // would be taken from every other macro for nothing.
        if (!canTake(profile, key, definition, second)) {
            qCWarning(D::log()) << "key" << key << "keeps its definition";
            shell->showMessage(6, refusal(device));
            return false;
        }
        // A file of nothing the keyboard plays would leave the key doing nothing; told before
        // the keyboard is asked or written anything.
        if (!builtIn) {
            const QString path = QFileInfo(macroFile).isRelative()
                ? QDir(device.appDirPath()).filePath(QDir::cleanPath(macroFile))
                : macroFile;
            if (Macro::toldBindRefusal(bindRefusal(device, path)))
                return false;
        }
        const QDir app(device.appDirPath());
        const QStringList arguments{builtIn ? macroFile
                                            : (QFileInfo(macroFile).isRelative() ? QDir::cleanPath(macroFile)
                                                                                  : app.relativeFilePath(macroFile))};
        // What other keys use is counted from the keyboard's copy of this block.
        const QList<int> used = device.usedMacroBlocksRereading(first);
        QStringList texts;
        if (builtIn) {
            std::vector<uchar> block(size_t(memory.layout().blockSize), 0);
            if (macroFile == ZoomIn)
                Macro::zoomInMacro(block.data());
            else if (macroFile == ZoomOut)
                Macro::zoomOutMacro(block.data());
            else
                Macro::downloadMacro(block.data(), uint(block.size()));
            if (!memory.put(first, block.data())) {
                shell->showMessage(6, notWritten);
                device.closeCommandInterface();
                return false;
            }
        } else {
            Macro::Tolm codec(device.firmwareVersion(), device.deviceId(), mode == 1 ? arg1 : 0);
            if (!codec.load(app.filePath(arguments.first()))) {
                shell->showMessage(6, Profile::tr("Macro file is not compatible."));
                return false;
            }
            uint whole = 0;
            codec.output(&whole); // fills in the move an empty macro is given
            const QList<int> breaks = memory.fits(codec) ? memory.plan(codec, true) : QList<int>{-1};
            if (breaks.contains(-1) || !memory.hasRoom(first, used, int(breaks.size()))) {
                shell->showMessage(6, noSpace);
                return false;
            }
            QList<int> taken = used;
            // The first block goes last: until it is written the key plays what it played.
            const bool written = memory.write(first, codec, codec.repeatCount, breaks, taken, D::ReadsBackBeforeKey);
            device.closeCommandInterface();
            if (!written) {
                shell->showMessage(6, notWritten);
                return false;
            }
            texts = codec.getSendStrings();
        }
        bool stored = false;
        {
            // The key's file and its texts reach the settings file together, in one write.
            const QScopedValueRollback<bool> oneWrite(device.settingsSyncDeferred, true);
            stored = setKeyDefinition(device, profile, uchar(key), definition, &arguments, second) != nullptr;
            if (stored && !builtIn)
                profile.setMacroTexts(uchar(first), texts);
        }
        device.syncSettings();
        // The block written last, the first, is read back once the key names the macro.
        memory.reload(first);
        device.closeCommandInterface();
        if (!stored)
            shell->showMessage(6, keptText(device, profile, key, definition, second));
        return stored;
    }

    static bool canTake(Profile &profile, int key, const uchar *definition, bool second)
    {
        if constexpr (D::HasSecondLayer)
            return profile.canTakeDefinition(uchar(key), definition, second);
        else
            return profile.canTakeDefinition(uchar(key), definition);
    }

    // Whether the key may take the definition: the tables it lives in came whole, and a key of
    // the shared table that changes in one profile finds a free define key.
    static bool canTakeDefinition(D &device, const Profile &profile, int key, const uchar *definition, bool second)
    {
        const uchar *table = device.keyTableBytes();
        const Place place = locate(D::keyShape(), table, key, second);
        if (place.table == Place::Invalid || !device.isKeyTableLoaded())
            return false;
        if (std::memcmp(table + key * DefinitionSize, definition, DefinitionSize) == 0)
            return true;
        if (place.table != Place::KeyTable)
            return profile.blockLoaded(place.table);
        // A key that leaves the shared table writes every profile's define keys.
        for (const Profile *p : device.profiles())
            if (!p->blockLoaded(Place::DefineKeys))
                return false;
        return device.usedDefineKeys().size() < D::keyShape().defineKeys;
    }

    // Gives the key the definition in this profile and writes only the table that changed;
    // null, with nothing changed or written, when the key cannot take it or a table did not
    // reach the keyboard (see keptText).
    static const uchar *setKeyDefinition(D &device, Profile &profile, uchar key, const uchar *definition,
                                         const QStringList *arguments, bool second)
    {
        if (!canTake(profile, key, definition, second)) {
            qCDebug(D::log()) << "key" << key << "keeps its definition: Define Key full ALERT!!!!!!";
            return nullptr;
        }
        const Shape &shape = D::keyShape();
        uchar *e = device.keyEntry(key);
        const Place place = locate(shape, device.keyTableBytes(), key, second);
        const uchar *result = e;
        TableChanges changes;
        if (std::memcmp(e, definition, DefinitionSize) == 0) {
            // Nothing changes.
        } else if (place.table == Place::DefineKeys) {
            uchar *slot = profile.entry(place.table, place.index);
            result = slot;
            if (std::memcmp(slot, definition, DefinitionSize) != 0) {
                changes.set(slot, definition);
                QList<const uchar *> blocks;
                for (Profile *p : device.profiles())
                    blocks.append(p->entry(Place::DefineKeys, 0));
                if (!device.keepsDefineKey(key) && isCommonDefineKey(blocks, place.index, device.macroMemory())) {
                    // Every profile does the same again: the key leaves its define key.
                    changes.set(e, definition);
                    result = e;
                    changes.write([&device] { return device.writeKeyTable(); });
                } else {
                    changes.write([&profile] { return profile.writeDefineKeyBlock(); });
                }
            }
        } else if (place.table == Place::LayerEntries) {
            changes.set(profile.entry(place.table, place.index), definition);
            result = profile.entry(place.table, place.index - (second ? shape.secondLayerOffset : 0));
            changes.write([&profile] { return profile.writeLayerBlock(); });
        } else {
            // A key of the shared table becomes a define key, so the other profiles keep what it did.
            const int d = freeDefineKey(shape, device.usedDefineKeys());
            if (d < device.reservedDefineKeys())
                qCDebug(D::log()) << "Define Key OTF Key conflict ALERT!!!!!!" << d;
            uchar present[DefinitionSize];
            std::memcpy(present, e, DefinitionSize);
            for (Profile *p : device.profiles()) {
                changes.set(p->entry(Place::DefineKeys, d), p == &profile ? definition : present);
                changes.write([p] { return p->writeDefineKeyBlock(); });
            }
            // The key names its define key only once every profile holds it.
            const uchar reference[DefinitionSize] = {ReferenceKind, DefineKeyReference, uchar(d), 0};
            changes.set(e, reference);
            changes.write([&device] { return device.writeKeyTable(); });
            result = profile.entry(Place::DefineKeys, d);
        }
        if (!changes.written) {
            qCWarning(D::log()) << "key" << key << "keeps its definition: a table did not reach the keyboard";
            changes.undo();
            device.closeCommandInterface();
            return nullptr;
        }
        device.closeCommandInterface();
        if (arguments)
            profile.setKeyArguments(key, *arguments);
        return result;
    }

    // What the page tells when setKeyDefinition kept the key's definition.
    static QString keptText(D &device, const Profile &profile, int key, const uchar *definition, bool second)
    {
        if (!canTakeDefinition(device, profile, key, definition, second))
            return refusal(device);
        return Profile::tr("The keyboard did not take the change: the key keeps its definition.");
    }

    // The current profile's name and every key it does not leave as delivered, with its function
    // as textOf gives it; empty without profiles. usages gives a key's code, names its name.
    static QString blueprint(D &device, const QMap<uchar, uchar> &usages, const QMap<uchar, QString> &names,
                             QString (D::*textOf)(uint, int))
    {
        Profile *p = device.currentProfile();
        if (!p)
            return QString();
        // The word "Profile" stays as it is in every language.
        QString text = QStringLiteral("Profile %1: ").arg(p->number() + 1) + p->name() + QStringLiteral("\n\n");
        // Sized for a table of changed keys: grown append by append it was copied some ten times.
        text.reserve(text.size() + device.keyCount() * 40);
        for (int k = 0; k < device.keyCount(); ++k) {
            if (p->isDefaultKey(k))
                continue;
            const auto usage = usages.constFind(uchar(k));
            // Appended piece by piece: the sums made three strings per key.
            text += usage != usages.constEnd() ? names.value(*usage) : QString();
            text += QLatin1String(":\n    ");
            text += (device.*textOf)(TolmKeys::value(p->keyDefinition(k)), k);
            text += QLatin1String("\n\n");
        }
        return text;
    }

    // --- the profile export file ---

    // The key records of a profile: definitions, arguments, and a macro key's texts and blocks.
    static void exportKeys(D &device, Profile &profile, Keyboard::ProfileFile::Contents &f)
    {
        Keyboard::MacroMemory &memory = device.macroMemory();
        for (int k = 0; k < device.keyCount(); ++k) {
            Keyboard::ProfileFile::KeyRecord r;
            const uchar *d = definition(&profile, k, false, &r.arguments);
            std::copy(d, d + r.definition.size(), r.definition.begin());
            // A macro without blocks: the reader leaves such a key as it is.
            if (r.isMacro() && memory.load(d[2])) {
                const int first = d[2];
                r.texts = profile.macroTexts(uchar(first));
                QList<int> chain{first};
                memory.followChain(first, memory.layout().headerSize, chain);
                for (int b : std::as_const(chain))
                    if (memory.load(b))
                        r.blocks.append(memory.blockBytes(b));
            }
            f.keys.append(r);
        }
        for (quint8 i = 0; i < Keyboard::ProfileFile::MatchEntries; ++i)
            f.matches[i] = profile.matchApplication(i);
        f.hotKey = profile.hotKey();
        for (int k = 0; k < device.keyCount(); ++k)
            f.notices.append(profile.notifier(uint(k)));
        device.closeCommandInterface();
    }

    // Why no profile file is made ("" when one can be): the key tables never came whole from
    // the keyboard, and a file would carry them as they were left, for a later import to write.
    static QString exportRefusal(D &device)
    {
        if (tablesLoaded(device))
            return QString();
        return Profile::tr("The key tables could not be read from the keyboard: the profile is not exported until "
                           "they are. Plug the keyboard in again.");
    }

    static bool writeFile(const Keyboard::ProfileFile::Contents &f, const QString &path)
    {
        QString error;
        if (!writeFileAtomically(path, Keyboard::ProfileFile::write(f), &error)) {
            qCWarning(D::log()) << "cannot write" << path << error;
            return false;
        }
        return true;
    }

    // The whole file read against this keyboard's shape, or nothing with the user told.
    static std::optional<Keyboard::ProfileFile::Contents> readFile(D &device, Profile &profile, QIODevice &file,
                                                                   int profileBytes)
    {
        const Keyboard::MacroLayout &layout = device.macroMemory().layout();
        auto parsed = Keyboard::ProfileFile::read(file, {profileBytes, device.keyCount(), layout.blockCount, layout.blockSize});
        // A block whose records run past its end would play on into another macro.
        const auto closes = [&](const Keyboard::ProfileFile::KeyRecord &r) {
            for (qsizetype i = 0; i < r.blocks.size(); ++i)
                if (!device.macroMemory().closesWithin(r.blocks.at(i), i == 0, i + 1 == r.blocks.size()))
                    return false;
            return true;
        };
        if (parsed && !std::all_of(parsed->keys.cbegin(), parsed->keys.cend(), closes))
            parsed.reset();
        if (!parsed) {
            DeviceShell::instance()->showMessage(6, Profile::tr("The file is not compatible."));
            return std::nullopt;
        }
        if (!device.isKeyTableLoaded() || !profile.blockLoaded(Place::DefineKeys)
            || !profile.blockLoaded(Place::LayerEntries)) {
            DeviceShell::instance()->showMessage(6, refusal(device));
            return std::nullopt;
        }
        return parsed;
    }

    // The file's keys into the profile. False when a key's definition or macro did not reach
    // the keyboard: the user is told. What lives only in the program (matches, hot key,
    // notices, the texts of keys the keyboard already had) waits in *later for keepFileSettings,
    // once the rest of the file reached the keyboard too.
    static bool importKeys(D &device, Profile &profile, const Keyboard::ProfileFile::Contents &f,
                           Keyboard::ProfileFile::UnchangedKeys *later)
    {
        bool refused = false;
        const QList<int> kept = Keyboard::ProfileFile::applyKeyRecords(device, profile, f.keys, &refused, later);
        if (!kept.isEmpty()) {
            qCWarning(D::log()) << "keys" << kept << "keep their definitions";
            DeviceShell::instance()->showMessage(6, refusal(device));
        }
        if (refused)
            DeviceShell::instance()->showMessage(
                6, Profile::tr("The keyboard did not take every key of the file: the profile is loaded in part."));
        return !refused;
    }

    // What of the file lives only in the program, kept once the keyboard took the file.
    static void keepFileSettings(Profile &profile, const Keyboard::ProfileFile::Contents &f,
                                 const Keyboard::ProfileFile::UnchangedKeys &unchanged)
    {
        Keyboard::ProfileFile::keepTexts(profile, f.keys, unchanged);
        for (quint8 i = 0; i < Keyboard::ProfileFile::MatchEntries; ++i)
            profile.setMatchApplication(i, f.matches[i]);
        profile.setHotKey(f.hotKey);
        for (int k = 0; k < f.notices.size(); ++k)
            profile.setNotifier(uint(k), f.notices.at(k));
    }

    // --- the firmware update ---

    // The backup: every profile's export file, then backup.bin with the statistics block, which
    // the next device object takes as the sign that a backup is there to restore.
    static void updateFirmware(D &device, const QString &archive)
    {
        class Steps : public FirmwareUpdate
        {
        public:
            explicit Steps(D &device) : d(device) {}

        protected:
            QString deviceName() const override { return d.firmwareName(); }
            QString updaterFolder() const override { return d.updaterFolder(); }
            QString updaterName(const QString &archiveName) const override { return exeOf(archiveName); }
            void releaseDevice() override { d.closeCommandInterface(); }
            bool writeBackup() override
            {
                for (Profile *p : d.profiles()) {
                    const bool saved = saveBackup(d.backupProfileFile(p->number() + 1), [this, p](const QString &file) {
                        return d.writeProfileBackup(*p, file);
                    });
                    d.closeCommandInterface();
                    if (!saved)
                        return false;
                }
                // A statistics block the keyboard never gave stays out: restored, it would be zeros.
                const std::optional<QByteArray> statistics = d.backupStatistics();
                d.closeCommandInterface();
                if (!statistics)
                    qCWarning(D::log()) << "the statistics block could not be read; the backup goes without it";
                return saveBackup(d.backupFile(), Backup::encode(statistics));
            }
            // From now on a change to the keyboard means the update did not happen.
            void started() override { d.backupAwaitsUpdate = true; }

        private:
            D &d;
        };
        Steps(device).fromArchive(archive);
    }

    // The keyboard is still here and changes after the backup: the update did not happen, and
    // restoring the backup later would undo what changed since.
    static void discardBackup(D &device)
    {
        if (!std::exchange(device.backupAwaitsUpdate, false))
            return;
        qCInfo(D::log()) << "the firmware update did not happen; its backup is dropped";
        QFile::remove(device.backupFile());
        for (int n = 1; n <= device.profileCount(); ++n)
            QFile::remove(device.backupProfileFile(n));
    }

    // Counting keys changes none of the keyboard's settings: a firmware update's backup stays
    // for the keyboard that comes back.
    template <class Write>
    static void writeKeepingBackup(D &device, Write &&write)
    {
        const bool awaiting = std::exchange(device.backupAwaitsUpdate, false);
        write();
        device.backupAwaitsUpdate = awaiting;
    }

    // What a firmware update saved, into the keyboard the next device object finds. A profile
    // or statistics block it did not take keeps the backup for the next start, and the user is
    // told.
    static void restoreBackup(D &device)
    {
        const QString notice = restoreBackupQuietly(device);
        if (!notice.isEmpty())
            DeviceShell::instance()->showMessage(6, notice);
    }

    // The same, off the GUI thread: what the user is to be told comes back (empty for nothing).
    static QString restoreBackupQuietly(D &device)
    {
        if (!QFile::exists(device.backupFile()))
            return {};
        const std::optional<Backup::Contents> backup = Backup::read(device.backupFile());
        if (!backup) {
            qCInfo(D::log()) << "backup.bin cannot be read or is not a backup of this program - left as it is";
            return {};
        }
        QStringList refused;
        for (Profile *p : device.profiles()) {
            const QString path = device.backupProfileFile(p->number() + 1);
            if (!QFile::exists(path))
                continue;
            // A file that was not taken over whole stays for the next try.
            if (device.restoreProfileBackup(*p, path))
                QFile::remove(path);
            else
                refused << QString::number(p->number() + 1);
            device.closeCommandInterface();
        }
        const bool statisticsRestored = !backup->statistics || device.restoreStatistics(*backup->statistics);
        device.closeCommandInterface();
        if (!refused.isEmpty() || !statisticsRestored) {
            qCWarning(D::log()) << "backup not fully restored; profiles refused:" << refused
                                << "statistics:" << statisticsRestored;
            return D::tr("The settings of %1 could not all be put back after the firmware update. The backup is kept in "
                         "%2 and tried again when the keyboard is next connected.")
                .arg(device.firmwareName(), QDir::toNativeSeparators(device.settingsPath()));
        }
        QFile::remove(device.backupFile());
        return {};
    }
};

} // namespace TolmKeyboard
