// The profile export file: a QDataStream of the profile image, its macro area and its settings.
#include "devices/drask/draskprofile.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskfilestream.h"
#include "devices/drask/draskkeys.h"
#include "framework/atomicfile.h"
#include "framework/boundedlists.h"
#include "framework/deviceshell.h"
#include "framework/profilefilekinds.h"
#include "devices/drask/draskmodels.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <tuple>

using DraskCommands::Group;

namespace {

using DraskFileStream::FileReader;
using DraskFileStream::StreamVersion;
using DraskFileStream::typedNotifierItem;

constexpr qint8 FileVersion = 0;
constexpr int KeyArgumentLists = 8;
constexpr int MacroTextLists = 6;
constexpr int NotifierItems = 7;
constexpr int DpiFileLevels = 5;

using Settings = DraskFileStream::ProfileSettings<KeyArgumentLists, MacroTextLists>;

// The image's and macro area's bytes after the version byte.
constexpr int FixedFileBytes = 2 + 3 + 3 + 24 + 16 + 64 + DraskProfile::MacroSlots * DraskProfile::MacroSlotSize;

// Each model's layout, for the judgement of a file before it is loaded: its group gives the DPI
// values at the end (none, one or two a level).
const bool kindsKnown = [] {
    for (const DraskModels::Model &m : DraskModels::all()) {
        const int words = m.group == Group::None ? 0 : m.group == Group::C ? 2 * DpiFileLevels : DpiFileLevels;
        ProfileFileKinds::setFits(QStringLiteral("drask:") + QLatin1String(m.shortName), [words](const QByteArray &bytes) {
            return DraskFileStream::layoutFits<KeyArgumentLists, MacroTextLists>(bytes, FixedFileBytes, words);
        });
    }
    return true;
}();

} // namespace

struct DraskProfile::FileContent : Settings
{
    QByteArray image;  // 112 bytes
    QByteArray macros; // 6 x 256 bytes
    qint16 dpiX[DpiFileLevels] = {};
    qint16 dpiY[DpiFileLevels] = {};
};

bool DraskProfile::exportToFile(const QString &path, QByteArray *written)
{
    // A copy never read would go into the file as zeros, which the import refuses.
    if (!blocksRead) {
        qCWarning(lcDrask) << "the mouse could not be read - profile file" << path << "not written";
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(StreamVersion);

    out << FileVersion << qint8(imageBytes[Image::DpiLevel]) << qint8(imageBytes[Image::DpiCount]);
    const QByteArray img = image();
    out.writeRawData(img.constData() + Image::LedColor, 3);
    out.writeRawData(img.constData() + Image::LedMode, 3);
    out.writeRawData(img.constData() + Image::ProfileBlock, 24);
    out.writeRawData(img.constData() + Image::DpiCodesX, 16);
    out.writeRawData(img.constData() + Image::Keys, 64);
    for (int s = 0; s < MacroSlots; ++s)
        out.writeRawData(reinterpret_cast<const char *>(macros[size_t(s)].data()), MacroSlotSize);

    const Group group = owner->group();
    Settings::write(out, *this, qint8(refreshDpiLevel()), qint8(group == Group::C ? straightPathCorrection() : 0));
    for (int level = 0; level < DpiFileLevels; ++level) {
        switch (group) {
        case Group::A:
        case Group::B:
            out << qint16(dpiValue(level));
            break;
        case Group::C:
            out << qint16(dpiValueX(level)) << qint16(dpiValueY(level));
            break;
        case Group::None:
            break;
        }
    }
    buffer.close();

    if (QString error; !writeFileAtomically(path, bytes, &error)) {
        qCWarning(lcDrask) << "cannot write profile file" << path << error;
        return false;
    }
    if (written)
        *written = bytes;
    return true;
}

bool DraskProfile::importFromFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    auto refuse = [&](const QString &message, const char *why) {
        qCWarning(lcDrask) << "profile file" << path << "refused:" << why;
        owner->tell(6, message);
        return false;
    };

    // The extension is the model's short name: the only mark of the model a file carries.
    if (owner->shortName().isEmpty()
        || QFileInfo(path).suffix().compare(owner->shortName(), Qt::CaseInsensitive) != 0)
        return refuse(tr("%1 is not a profile file of the %2.").arg(fileName, owner->displayName()), "other model");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(tr("The profile file %1 cannot be read.").arg(fileName), "cannot open");
    const QByteArray data = file.readAll();
    file.close();
    return importFromData(data, fileName);
}

bool DraskProfile::importFromData(const QByteArray &data, const QString &fileName)
{
    auto refuse = [&](const QString &message, const char *why) {
        qCWarning(lcDrask) << "profile file" << fileName << "refused:" << why;
        owner->tell(6, message);
        return false;
    };

    FileReader in(data);
    FileContent c;
    if (in.int8() != FileVersion)
        return refuse(tr("%1 is not a valid profile file.").arg(fileName), "other version");
    c.image = QByteArray(Image::Size, '\0');
    c.image[Image::DpiLevel] = char(in.int8());
    c.image[Image::DpiCount] = char(in.int8());
    c.image.replace(Image::LedColor, 3, in.raw(3));
    c.image.replace(Image::LedMode, 3, in.raw(3));
    c.image.replace(Image::ProfileBlock, 24, in.raw(24));
    c.image.replace(Image::DpiCodesX, 16, in.raw(16));
    c.image.replace(Image::Keys, 64, in.raw(64));
    c.macros = in.raw(MacroSlots * MacroSlotSize);
    c.read(in);
    const Group group = owner->group();
    for (int level = 0; level < DpiFileLevels; ++level) {
        if (group == Group::None)
            break;
        c.dpiX[level] = in.int16();
        c.dpiY[level] = group == Group::C ? in.int16() : c.dpiX[level];
    }
    if (!in.ok())
        return refuse(tr("%1 is not a valid profile file.").arg(fileName), "truncated or damaged");
    if (!in.atEnd())
        return refuse(tr("%1 is not a profile file of the %2.").arg(fileName, owner->displayName()),
                      "longer than this model's layout");
    // A table of 0 levels only on a model that has no DPI table to send.
    if (!c.dpiLevelsFit(quint8(c.image.at(Image::DpiCount)), quint8(c.image.at(Image::DpiLevel)), DpiLevels,
                        owner->sizes().dpiTableBytes == 0))
        return refuse(tr("%1 is not a valid profile file.").arg(fileName), "DPI level out of range");
    // A macro key names one of the mouse's slots.
    for (int k = 0; k < KeyCount; ++k) {
        const int at = Image::Keys + 4 * k;
        const int slot = quint8(c.image.at(at + 2));
        if (quint8(c.image.at(at)) == DraskKeys::MacroKey && (slot < 1 || slot > MacroSlots))
            return refuse(tr("%1 is not a valid profile file.").arg(fileName), "macro key names no slot");
    }
    if (!c.notifiersFit(NotifierItems))
        return refuse(tr("%1 is not a valid profile file.").arg(fileName), "notifier list too long");
    if (const char *field = c.fieldOutside(DraskModels::SettingsFileRanges))
        return refuse(ProfileFileChecks::refusal(fileName, field), field);
    // A macro a key plays ends within its slot: the mouse would play on past it.
    const int records = qMin(owner->sizes().macroSlotBytes, MacroSlotSize) - 2;
    for (int k = 0; k < KeyCount && records > 0; ++k) {
        const int at = Image::Keys + 4 * k;
        if (quint8(c.image.at(at)) != DraskKeys::MacroKey)
            continue;
        const QByteArray slot = c.macros.mid((quint8(c.image.at(at + 2)) - 1) * MacroSlotSize, MacroSlotSize);
        if (!Drask::isBuiltInMacro(slot)
            && Macro::draskMacroLength(reinterpret_cast<const uchar *>(slot.constData()) + 2, uint(records)) > uint(records))
            return refuse(tr("%1 was not loaded: the macro of key %2 does not end within its slot. Nothing was changed.")
                              .arg(fileName)
                              .arg(k),
                          "macro slot without an end record");
    }

    return DraskFileStream::applyOrRefuse([&](bool *inPart) { return applyFileContent(c, inPart); }, refuse);
}

bool DraskProfile::applyFileContent(const FileContent &c, bool *inPart)
{
    // The mouse first: what it refuses leaves the copy and the settings as they were.
    const auto heldImage = imageBytes;
    const auto heldMacros = macros;
    for (int i = 0; i < Image::Size; ++i)
        imageBytes[size_t(i)] = quint8(c.image.at(i));
    for (int s = 0; s < MacroSlots; ++s) {
        for (int i = 0; i < MacroSlotSize; ++i)
            macros[size_t(s)][size_t(i)] = quint8(c.macros.at(s * MacroSlotSize + i));
    }
    const Group group = owner->group();
    // The file's DPI table goes to the mouse whole with the image; a level's code changes only
    // where its value says otherwise, so that a file imports as it was exported.
    for (int level = 0; level < DpiFileLevels && group != Group::None; ++level) {
        takeDpiCodeFromFile(level, uint(c.dpiX[level]));
        if (group == Group::C)
            imageBytes[size_t(Image::DpiCodesY + level)] = dpiCodeForValue(uint(c.dpiY[level]));
    }
    // The file brings the whole key block: it goes out even when none was read from the mouse.
    const auto heldParts = std::make_tuple(keysLoaded, partsRead, blocksRead);
    keysLoaded = true;
    partsRead = AllParts;
    const int taken = owner->takenWrites();
    Written written;
    if (!writeToDevice(&written)) {
        const auto fileImage = imageBytes;
        const auto fileMacros = macros;
        imageBytes = heldImage;
        macros = heldMacros;
        std::tie(keysLoaded, partsRead, blocksRead) = heldParts;
        *inPart = owner->takenWrites() != taken;
        if (!*inPart)
            return false;
        // The mouse holds the file's parts whose writes went through and keeps the others (a
        // block write that broke off leaves the block as it was): so does the copy, even where
        // the mouse went before it could be read again.
        const auto keep = [&](int at, int bytes) {
            for (int i = at; i < at + bytes && i < Image::Size; ++i)
                imageBytes[size_t(i)] = fileImage[size_t(i)];
        };
        const auto took = [&](int part) { return (written.parts & (1u << part)) != 0; };
        if (took(DpiLevelPart))
            keep(Image::DpiLevel, 1);
        if (took(LedColorPart))
            keep(Image::LedColor, 3);
        if (took(LedModePart))
            keep(Image::LedMode, 3);
        if (took(DpiTablePart)) {
            keep(Image::DpiCount, 1);
            keep(Image::DpiCodesX, owner->sizes().dpiTableBytes);
        }
        if (written.keys) {
            keep(Image::Keys, 4 * KeyCount);
            keysLoaded = true;
            for (int k = 0; k < KeyArgumentLists; ++k)
                setKeyArguments(k, c.keyArguments[k]);
        }
        for (int s = 0; s < MacroSlots; ++s) {
            if (took(MacroPart + s)) {
                macros[size_t(s)] = fileMacros[size_t(s)];
                setMacroTexts(s + 1, c.macroTexts[s]);
            }
        }
        partsRead |= written.parts;
        syncSettings();
        // Where the mouse still answers, its own word; a read that fails keeps the above.
        readFromDevice();
        return false;
    }
    blocksRead = true;

    c.applyTexts(*this);
    setCursorSpeed(uint(c.cursorSpeed));
    setAcceleration(c.acceleration != 0);
    setDoubleClickSpeed(uint(c.doubleClickSpeed));
    setVerticalScrollLines(uint(c.scrollLines));
    setDpiLevel(c.dpiLevel);
    // The sensor options go one report each after the image: one the mouse did not take leaves
    // the file loaded in part (a value with no code is skipped, as before).
    bool sensorsTaken = setPollingRate(c.pollingRate) || pollingRateCode(c.pollingRate) < 0;
    sensorsTaken = (setLiftOffSetting(c.liftOff) || liftOffCode(c.liftOff) < 0) && sensorsTaken;
    sensorsTaken = setLiftOffSettingEnabled(c.liftOffEnabled) && sensorsTaken;
    if (group == Group::C)
        sensorsTaken = (setStraightPathCorrection(c.straightPath) || straightPathCode(c.straightPath) < 0) && sensorsTaken;
    c.applyNotifiers(*this);
    for (int level = 0; level < DpiFileLevels && group != Group::None; ++level)
        takeDpiValueFromFile(level, uint(c.dpiX[level]));
    syncSettings();
    *inPart = !sensorsTaken;
    return sensorsTaken;
}
