// The profile export file, in the format the keyboards with one key table share.
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/tolm/tolmdesign.h"
#include "framework/deviceshell.h"
#include "devices/quarillite/quarillitekeys.h"
#include "framework/profilefilechecks.h"
#include "framework/profilefilekinds.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/quarillite/quarillitemodels.h"

#include <QFile>

using namespace Keyboard;

namespace {

constexpr int ProfileBytes = 5;

// The layout of the design's files (the Quaril Lite's and the N5's), for the judgement of a
// file before it is loaded.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("quarillite"), [](const QByteArray &bytes) {
        const QuarilLiteModel &m = QuarilLiteModels[0];
        return ProfileFile::fits(bytes, {ProfileBytes, m.keyCount, m.macroBlocks, Keyboard::MacroLayouts::Chains128.blockSize});
    });
    return true;
}();

} // namespace

QString QuarilLiteProfile::exportRefusal() const
{
    return TolmKeyboard::Design<QuarilLite>::exportRefusal(*owner);
}

bool QuarilLiteProfile::exportToFile(const QString &fileName)
{
    if (!exportRefusal().isEmpty())
        return false;
    ProfileFile::Contents f;
    const char bytes[ProfileBytes] = {char(optionAByte), char(optionBByte), char(led[0]), char(led[1]), char(led[2])};
    f.profileBytes = QByteArray(bytes, ProfileBytes);
    const QByteArray colour = owner->colourTable().mid(3 * profileNo, 3);
    std::copy(colour.cbegin(), colour.cend(), f.colour.begin());
    TolmKeyboard::Design<QuarilLite>::exportKeys(*owner, *this, f);
    return TolmKeyboard::Design<QuarilLite>::writeFile(f, fileName);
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
    const auto parsed = TolmKeyboard::Design<QuarilLite>::readFile(*owner, *this, file, ProfileBytes);
    if (!parsed)
        return false;
    const ProfileFile::Contents &f = *parsed;
    if (const int k = ProfileFile::keyWithReference(f); k >= 0) {
        const QString name = QuarilLiteKeys::keyNames().value(QuarilLiteKeys::keyNumberUsages().value(uchar(k)));
        DeviceShell::instance()->showMessage(
            6, ProfileFileChecks::refusal(ProfileFile::fileNameOf(file), ProfileFileChecks::keyDefinitionField(name, k)));
        return false;
    }
    if (const int k = ProfileFile::keyWithUnsoundChain(f.keys, owner->macroMemory().layout()); k >= 0) {
        const QString name = QuarilLiteKeys::keyNames().value(QuarilLiteKeys::keyNumberUsages().value(uchar(k)));
        DeviceShell::instance()->showMessage(
            6, ProfileFileChecks::refusal(ProfileFile::fileNameOf(file), ProfileFileChecks::macroChainField(name, k)));
        return false;
    }
    const auto byte = [&f](int i) { return int(quint8(f.profileBytes.at(i))); };
    if (const char *field = ProfileFileChecks::outside(
            QuarilLiteProfileByteRanges, std::array<int, ProfileBytes>{byte(0), byte(1), byte(2), byte(3), byte(4)})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(ProfileFile::fileNameOf(file), field));
        return false;
    }
    ProfileFile::UnchangedKeys unchanged;
    if (!TolmKeyboard::Design<QuarilLite>::importKeys(*owner, *this, f, &unchanged))
        return false;
    // What the keyboard holds, kept in the program when the file did not reach it.
    const quint8 optionA = optionAByte;
    const quint8 optionB = optionBByte;
    const std::array<quint8, 3> ledBytes{led[0], led[1], led[2]};
    optionAByte = quint8(f.profileBytes.at(0));
    optionBByte = quint8(f.profileBytes.at(1));
    for (int i = 0; i < 3; ++i)
        led[i] = quint8(f.profileBytes.at(2 + i));
    // The colour goes in the whole table: one the program never wrote would turn the other
    // profiles' colours into what it does not know. The colour the program holds (what its own
    // export carries) is not sent again.
    const bool sameColour
        = owner->colourTable().mid(3 * profileNo, 3) == QByteArray(reinterpret_cast<const char *>(f.colour.data()), 3);
    const bool colourSent = owner->isColourTableKnown() && !sameColour;
    if (saveToDevice() && (!colourSent || owner->writeProfileColour(profileNo, f.colour[0], f.colour[1], f.colour[2]))) {
        TolmKeyboard::Design<QuarilLite>::keepFileSettings(*this, f, unchanged);
        if (!owner->isColourTableKnown() && !sameColour)
            DeviceShell::instance()->showMessage(
                6, tr("%1 was loaded but for its colour: the keyboard does not give its colours back and takes them "
                      "only all together, so the file's colour would overwrite those of the other profiles.")
                       .arg(ProfileFile::fileNameOf(file)));
        return true;
    }
    optionAByte = optionA;
    optionBByte = optionB;
    std::copy(ledBytes.cbegin(), ledBytes.cend(), led);
    DeviceShell::instance()->showMessage(6, tr("The keyboard did not take the profile's lighting and options."));
    return false;
}
