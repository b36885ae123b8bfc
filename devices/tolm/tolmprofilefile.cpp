// The profile export file: one profile's bytes, key definitions with their macros and
// arguments, match entries, hot key and notices, as a Qt 4 data stream.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

using namespace TolmKeys;
using TolmCommands::MacroBlockSize;

namespace {

enum FileAlertLine {
    WriteBeyondArea = 449,
};

constexpr int ProfileBytes = 4;

} // namespace

bool TolmProfile::writeExportFile(const QString &path)
{
    Keyboard::ProfileFile::Contents f;
    const char bytes[ProfileBytes] = {char(v05), char(v06), char(mode), char(option)};
    f.profileBytes = QByteArray(bytes, ProfileBytes);
    std::memcpy(f.colour.data(), owner->colourBlock() + 3 * profileNumber, 3);
    for (int k = 0; k < owner->keyCount(); ++k) {
        Keyboard::ProfileFile::KeyRecord r;
        const uchar *d = keyDefinition(k, &r.arguments);
        std::memcpy(r.definition.data(), d, DefinitionSize);
        if (r.isMacro() && d[2] >= owner->macroBlockCount()) {
            // A macro without blocks: the reader leaves such a key as it is.
            owner->alert(WriteBeyondArea);
        } else if (r.isMacro()) {
            const int first = d[2];
            r.texts = macroTexts(uchar(first));
            QList<int> chain{first};
            owner->walkMacroChain(owner->loadedMacroBlock(first) + 2, MacroBlockSize - 2, chain);
            for (int b : std::as_const(chain))
                r.blocks.append(QByteArray(reinterpret_cast<const char *>(owner->loadedMacroBlock(b)), MacroBlockSize));
        }
        f.keys.append(r);
    }
    for (uchar i = 0; i < Keyboard::ProfileFile::MatchEntries; ++i)
        f.matches[i] = matchApplication(i);
    f.hotKey = hotKey();
    for (int k = 0; k < owner->keyCount(); ++k)
        f.notices.append(notifier(uint(k)));
    owner->closeCommandInterface();
    const QByteArray content = Keyboard::ProfileFile::write(f);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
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
    const auto parsed =
        Keyboard::ProfileFile::read(file, {ProfileBytes, owner->keyCount(), owner->macroBlockCount(), MacroBlockSize});
    if (!parsed) {
        DeviceShell::instance()->showMessage(6, tr("The file is not compatible."));
        return false;
    }
    const Keyboard::ProfileFile::Contents &f = *parsed;
    v05 = uchar(f.profileBytes.at(0));
    v06 = uchar(f.profileBytes.at(1));
    mode = uchar(f.profileBytes.at(2));
    option = uchar(f.profileBytes.at(3));
    std::memcpy(owner->colourBlock() + 3 * profileNumber, f.colour.data(), 3);

    // Keys that keep their own definition because no define key is free: nothing of theirs is
    // stored (no macro blocks for a key that would not play them), and the user is told.
    const QList<int> kept = Keyboard::ProfileFile::applyKeyRecords(*owner, *this, f.keys);
    if (!kept.isEmpty()) {
        qCWarning(lcTolm) << "keys" << kept << "keep their definitions: all define keys are in use";
        DeviceShell::instance()->showMessage(6, defineKeysFullText());
    }

    for (uchar i = 0; i < Keyboard::ProfileFile::MatchEntries; ++i)
        setMatchApplication(i, f.matches[i]);
    setHotKey(f.hotKey);
    for (int k = 0; k < f.notices.size(); ++k)
        setNotifier(uint(k), f.notices.at(k));
    return writeToDevice();
}
