// The profile export file ("mv0"): a QDataStream of the image, the six macro blocks and the
// profile's settings.
#include "devices/vellinlite/vellinliteprofile.h"

#include "devices/drask/draskfilestream.h"
#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinlite.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/profilefilekinds.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

using DraskFileStream::FileReader;
using DraskFileStream::StreamVersion;

namespace {

using Settings = DraskFileStream::ProfileSettings<VellinLiteProfile::UserKeyCount, VellinLiteProfile::MacroBlocks>;

// The layout, for the judgement of a file before it is loaded: image and macro pool after the
// version byte, the settings part, a DPI value a level.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("vellinlite"), [](const QByteArray &bytes) {
        constexpr int fixed = VellinLiteProfile::Image::Size + VellinLiteProfile::MacroBlocks * VellinLiteProfile::MacroBlockSize;
        return DraskFileStream::layoutFits<VellinLiteProfile::UserKeyCount, VellinLiteProfile::MacroBlocks>(
            bytes, fixed, VellinLiteProfile::DpiValueLevels);
    });
    return true;
}();

} // namespace

struct VellinLiteProfile::FileContent : Settings
{
    QByteArray image;  // 112 bytes
    QByteArray blocks; // 6 x 128 bytes
    qint16 dpiValues[DpiValueLevels] = {};
};

QByteArray VellinLiteProfile::exportData()
{
    // The level the mouse holds now; 0 when it cannot be reached.
    {
        const DraskTransport::Scope scope(device->commands());
        const std::optional<int> level = device->readDPILevel(profileNumber);
        imageBytes[Image::DpiLevel] = level ? quint8(*level) : 0;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(StreamVersion);
    const QByteArray img = image();
    out << qint8(0) << qint8(img.at(Image::DpiLevel)) << qint8(img.at(Image::DpiCount));
    out.writeRawData(img.constData() + Image::LedColor, Image::Size - Image::LedColor);
    for (int m = 0; m < MacroBlocks; ++m)
        out.writeRawData(macroBlock(m).constData(), MacroBlockSize);
    Settings::write(out, *this, qint8(img.at(Image::DpiLevel)), qint8(straightPathCorrection()));
    for (int level = 0; level < DpiValueLevels; ++level)
        out << qint16(dpiLevelValue(level));
    return bytes;
}

bool VellinLiteProfile::exportProfile(const QString &fileName)
{
    // A copy never read would go into the file as zeros, which the import refuses.
    if (!blocksRead) {
        qCWarning(lcVellinLite) << "the mouse could not be read -" << fileName << "not written";
        return false;
    }
    const QByteArray bytes = exportData();
    if (QString error; !writeFileAtomically(fileName, bytes, &error)) {
        qCWarning(lcVellinLite) << "cannot write" << fileName << error;
        return false;
    }
    return true;
}

bool VellinLiteProfile::importProfile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        DeviceShell::instance()->showMessage(6, tr("%1 cannot be opened.").arg(QFileInfo(fileName).fileName()));
        return false;
    }
    // A profile file is about 1.2 kB; anything far larger is not one.
    const QByteArray data = file.read(1 << 20);
    return importProfileData(data, QFileInfo(fileName).fileName());
}

bool VellinLiteProfile::importProfileData(const QByteArray &data, const QString &fileName)
{
    auto refuse = [](const QString &text, const char *why) {
        qCWarning(lcVellinLite) << "profile file refused:" << why;
        DeviceShell::instance()->showMessage(6, text);
        return false;
    };
    const QString damaged = tr("The file is not compatible.");

    FileReader in(data);
    FileContent c;
    in.int8(); // format byte
    QByteArray img(Image::Size, '\0');
    img[Image::DpiLevel] = char(in.int8());
    img[Image::DpiCount] = char(in.int8());
    img.replace(Image::LedColor, Image::Size - Image::LedColor, in.raw(Image::Size - Image::LedColor));
    c.image = img;
    c.blocks = in.raw(MacroBlocks * MacroBlockSize);
    c.read(in);
    for (qint16 &v : c.dpiValues)
        v = in.int16();
    if (!in.ok())
        return refuse(damaged, "truncated or damaged");
    if (!in.atEnd())
        return refuse(damaged, "longer than the layout");
    if (!c.notifiersFit(NotifierItems))
        return refuse(damaged, "notifier list too long");
    // The Drask design's check, where the mouse takes no table of 0 levels.
    if (!c.dpiLevelsFit(quint8(c.image.at(Image::DpiCount)), quint8(c.image.at(Image::DpiLevel)), DpiLevels, false))
        return refuse(damaged, "DPI level out of range");
    if (const char *field = c.fieldOutside(DraskModels::SettingsFileRanges))
        return refuse(ProfileFileChecks::refusal(fileName.isEmpty() ? tr("The file") : fileName, field), field);

    // The file's macro keys get blocks of the mouse's pool that no other profile uses; the
    // file's block numbers only tell which of its keys share a macro.
    const std::array<bool, MacroBlocks> others = device->blocksInUse(profileNumber);
    std::array<int, MacroBlocks> target;
    target.fill(-1);
    std::array<bool, MacroBlocks> taken = others;
    for (int k = 0; k < UserKeyCount; ++k) {
        const int at = Image::Keys + 4 * k;
        if (quint8(c.image.at(at)) != DraskKeys::MacroKey)
            continue;
        const int b = int(quint8(c.image.at(at + 2))) - 1;
        if (b < 0 || b >= MacroBlocks) {
            // Names no block: the key is imported disabled.
            c.image.replace(at, 4, QByteArray(4, '\0'));
            continue;
        }
        if (target[size_t(b)] < 0) {
            int free = !taken[size_t(b)] ? b : -1;
            for (int m = 0; m < MacroBlocks && free < 0; ++m) {
                if (!taken[size_t(m)])
                    free = m;
            }
            if (free < 0)
                return refuse(device->macroSpaceFullText(), "no free macro block for the file's macros");
            taken[size_t(free)] = true;
            target[size_t(b)] = free;
        }
        c.image[at + 2] = char(target[size_t(b)] + 1);
    }
    // Blocks the file's macros go to, with their contents and texts.
    QByteArray blocks = QByteArray(reinterpret_cast<const char *>(macroBlocks.data()), MacroBlocks * MacroBlockSize);
    QStringList texts[MacroBlocks];
    for (int m = 0; m < MacroBlocks; ++m)
        texts[m] = macroTexts(m + 1);
    for (int b = 0; b < MacroBlocks; ++b) {
        const int t = target[size_t(b)];
        if (t < 0)
            continue;
        blocks.replace(t * MacroBlockSize, MacroBlockSize, c.blocks.mid(b * MacroBlockSize, MacroBlockSize));
        texts[t] = c.macroTexts[b];
    }
    c.blocks = blocks;
    for (int m = 0; m < MacroBlocks; ++m)
        c.macroTexts[m] = texts[m];
    return DraskFileStream::applyOrRefuse([&](bool *inPart) { return applyFileContent(c, inPart); }, refuse);
}

bool VellinLiteProfile::applyFileContent(const FileContent &c, bool *inPart)
{
    // The mouse first: what it refuses leaves the copy and the settings as they were.
    const auto heldImage = imageBytes;
    const auto heldBlocks = macroBlocks;
    const bool heldKeys = keysLoaded;
    const quint16 heldParts = partsRead;
    const int taken = device->takenWrites();
    std::copy(c.image.cbegin(), c.image.cend(), imageBytes.begin());
    for (int m = 0; m < MacroBlocks; ++m)
        takeMacroBlock(m, c.blocks.mid(m * MacroBlockSize, MacroBlockSize));
    for (int level = 0; level < DpiValueLevels; ++level)
        takeDpiCodeFromFile(level, uint(quint16(c.dpiValues[level])));
    // The key block the file brings goes out whole even when none was read from the mouse.
    keysLoaded = true;
    partsRead = AllParts;
    if (!writeToDevice()) {
        imageBytes = heldImage;
        macroBlocks = heldBlocks;
        keysLoaded = heldKeys;
        partsRead = heldParts;
        *inPart = device->takenWrites() != taken;
        if (*inPart) {
            // The mouse holds part of the file: the copy is what it gives now, and what it does
            // not give is unknown, written again only once read.
            keysLoaded = false;
            partsRead = 0;
            blocksRead = false;
            readFromDevice();
        }
        return false;
    }
    blocksRead = true;
    c.applyTexts(*this);
    setCursorSpeed(uint(quint8(c.cursorSpeed)));
    setAcceleration(c.acceleration != 0);
    setDoubleClickSpeed(uint(quint8(c.doubleClickSpeed)));
    setVerticalScrollLines(uint(quint8(c.scrollLines)));
    setDPILevel(c.dpiLevel);
    // The sensor options go one report each after the image: one the mouse did not take leaves
    // the file loaded in part (a value with no code is skipped, as before).
    const int rate = quint8(c.pollingRate);
    const int liftOff = quint8(c.liftOff);
    const int straight = quint8(c.straightPath);
    bool sensorsTaken = setPollingRate(rate) || pollingRateCode(rate) < 0;
    sensorsTaken = (setLiftOffSetting(liftOff) || liftOffCode(liftOff) < 0) && sensorsTaken;
    sensorsTaken = setLiftOffSettingEnabled(c.liftOffEnabled) && sensorsTaken;
    sensorsTaken = (setStraightPathCorrection(straight) || straightPathCode(straight) < 0) && sensorsTaken;
    c.applyNotifiers(*this);
    // The file's DPI table goes to the mouse whole with the image; a level's code changes only
    // where its value says otherwise, so that a file imports as it was exported.
    for (int level = 0; level < DpiValueLevels; ++level)
        takeDpiValueFromFile(level, uint(quint16(c.dpiValues[level])));
    device->settings()->sync();
    *inPart = !sensorsTaken;
    return sensorsTaken;
}
