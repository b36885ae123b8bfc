// The profile export file, in the format the keyboards with one key table share.
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/deviceshell.h"

#include <QFile>
#include <QSaveFile>

using namespace Keyboard;

namespace {

constexpr int ProfileBytes = 5;

} // namespace

bool QuarilLiteProfile::exportToFile(const QString &fileName)
{
    ProfileFile::Contents f;
    const char bytes[ProfileBytes] = {char(optionAByte), char(optionBByte), char(led[0]), char(led[1]), char(led[2])};
    f.profileBytes = QByteArray(bytes, ProfileBytes);
    const QByteArray colour = owner->colourTable().mid(3 * profileNo, 3);
    std::copy(colour.cbegin(), colour.cend(), f.colour.begin());
    MacroMemory &memory = owner->macroMemory();
    for (int k = 0; k < owner->keyCount(); ++k) {
        ProfileFile::KeyRecord r;
        const uchar *d = keyDefinition(k, &r.arguments);
        std::copy(d, d + r.definition.size(), r.definition.begin());
        if (r.isMacro() && memory.load(d[2])) {
            const int first = d[2];
            r.texts = macroTexts(uchar(first));
            QList<int> chain{first};
            memory.followChain(first, memory.layout().headerSize, chain);
            for (int b : std::as_const(chain))
                if (memory.load(b))
                    r.blocks.append(memory.blockBytes(b));
        }
        f.keys.append(r);
    }
    for (quint8 i = 0; i < ProfileFile::MatchEntries; ++i)
        f.matches[i] = matchApplication(i);
    f.hotKey = hotKey();
    for (int k = 0; k < owner->keyCount(); ++k)
        f.notices.append(notifier(uint(k)));
    owner->closeCommandInterface();

    const QByteArray content = ProfileFile::write(f);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        qCWarning(lcQuarilLite) << "cannot write" << fileName << file.errorString();
        return false;
    }
    return true;
}

bool QuarilLiteProfile::importFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        DeviceShell::instance()->showMessage(6, tr("The file is not compatible."));
        return false;
    }
    return importFromFile(file);
}

bool QuarilLiteProfile::importFromFile(QIODevice &file)
{
    const auto parsed = ProfileFile::read(
        file, {ProfileBytes, owner->keyCount(), owner->macroBlockCount(), owner->macroMemory().layout().blockSize});
    if (!parsed || !keyBlocksLoaded()) {
        DeviceShell::instance()->showMessage(6, tr("The file is not compatible."));
        return false;
    }
    const ProfileFile::Contents &f = *parsed;
    optionAByte = quint8(f.profileBytes.at(0));
    optionBByte = quint8(f.profileBytes.at(1));
    for (int i = 0; i < 3; ++i)
        led[i] = quint8(f.profileBytes.at(2 + i));
    owner->setProfileColour(profileNo, f.colour[0], f.colour[1], f.colour[2]);

    const QList<int> kept = ProfileFile::applyKeyRecords(*owner, *this, f.keys);
    if (!kept.isEmpty()) {
        qCWarning(lcQuarilLite) << "keys" << kept << "keep their definitions: all define keys are in use";
        DeviceShell::instance()->showMessage(6, defineKeysFullText());
    }
    for (quint8 i = 0; i < ProfileFile::MatchEntries; ++i)
        setMatchApplication(i, f.matches[i]);
    setHotKey(f.hotKey);
    for (int k = 0; k < f.notices.size(); ++k)
        setNotifier(uint(k), f.notices.at(k));
    return saveToDevice();
}
