// The profile export file: one profile's bytes, key definitions with their macros and
// arguments, match entries, hot key and notices, as a Qt 4 data stream.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmdesign.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/profilefilechecks.h"
#include "framework/profilefilekinds.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/tolm/tolmmodels.h"

#include <QFile>

#include <cstring>

using namespace TolmKeys;
using TolmCommands::MacroBlockSize;

namespace {

constexpr int ProfileBytes = 4;

// The layout, for the judgement of a file before it is loaded: every model's keys, the larger
// macro memory.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("tolm"), [](const QByteArray &bytes) {
        const Keyboard::MacroLayout layout = Keyboard::MacroLayouts::tolm();
        for (const TolmModel &m : tolmModels()) {
            if (auto programs = Keyboard::ProfileFile::fits(bytes, {ProfileBytes, m.keyCount, layout.blockCount, layout.blockSize}))
                return programs;
        }
        return std::optional<QStringList>();
    });
    return true;
}();

} // namespace

bool TolmProfile::writeExportFile(const QString &path)
{
    if (!TolmKeyboard::Design<Tolm>::exportRefusal(*owner).isEmpty())
        return false;
    Keyboard::ProfileFile::Contents f;
    const char bytes[ProfileBytes] = {char(v05), char(v06), char(mode), char(option)};
    f.profileBytes = QByteArray(bytes, ProfileBytes);
    std::memcpy(f.colour.data(), owner->colourBlock() + 3 * profileNumber, 3);
    TolmKeyboard::Design<Tolm>::exportKeys(*owner, *this, f);
    return TolmKeyboard::Design<Tolm>::writeFile(f, path);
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
    const auto parsed = TolmKeyboard::Design<Tolm>::readFile(*owner, *this, file, ProfileBytes);
    if (!parsed)
        return false;
    const Keyboard::ProfileFile::Contents &f = *parsed;
    if (const int k = Keyboard::ProfileFile::keyWithReference(f); k >= 0) {
        const QString name = owner->usageNames().value(owner->keyUsages().value(uchar(k)));
        DeviceShell::instance()->showMessage(
            6, ProfileFileChecks::refusal(Keyboard::ProfileFile::fileNameOf(file), ProfileFileChecks::keyDefinitionField(name, k)));
        return false;
    }
    if (const int k = Keyboard::ProfileFile::keyWithUnsoundChain(f.keys, owner->macroMemory().layout()); k >= 0) {
        const QString name = owner->usageNames().value(owner->keyUsages().value(uchar(k)));
        DeviceShell::instance()->showMessage(
            6, ProfileFileChecks::refusal(Keyboard::ProfileFile::fileNameOf(file), ProfileFileChecks::macroChainField(name, k)));
        return false;
    }
    const auto byte = [&f](int i) { return int(uchar(f.profileBytes.at(i))); };
    if (const char *field = ProfileFileChecks::outside(TolmProfileByteRanges,
                                                       std::array<int, ProfileBytes>{byte(0), byte(1), byte(2), byte(3)})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(Keyboard::ProfileFile::fileNameOf(file), field));
        return false;
    }
    // What the keyboard holds, kept in the program when the file did not reach it.
    const std::array<uchar, 4> values{v05, v06, mode, option};
    std::array<uchar, 3> colour;
    uchar *rgb = owner->colourBlock() + 3 * profileNumber;
    std::memcpy(colour.data(), rgb, colour.size());
    Keyboard::ProfileFile::UnchangedKeys unchanged;
    if (!TolmKeyboard::Design<Tolm>::importKeys(*owner, *this, f, &unchanged))
        return false;
    v05 = uchar(f.profileBytes.at(0));
    v06 = uchar(f.profileBytes.at(1));
    mode = uchar(f.profileBytes.at(2));
    option = uchar(f.profileBytes.at(3));
    std::memcpy(rgb, f.colour.data(), colour.size());
    if (writeToDevice()) {
        TolmKeyboard::Design<Tolm>::keepFileSettings(*this, f, unchanged);
        return true;
    }
    v05 = values[0];
    v06 = values[1];
    mode = values[2];
    option = values[3];
    std::memcpy(rgb, colour.data(), colour.size());
    DeviceShell::instance()->showMessage(6, tr("The keyboard did not take the profile's lighting and values."));
    return false;
}
