// The profile export file ("mv0"), the profile import and the factory reset.
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/atomicfile.h"
#include "framework/boundedlists.h"
#include "framework/deviceshell.h"
#include "framework/profilefilekinds.h"
#include "framework/profilesettings.h"

#include <QBuffer>
#include <QMap>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <iterator>

#include <type_traits>

namespace C = KorvoRGBCommands;

namespace {

// Files stay byte-compatible with the ones users already have.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_6;
constexpr int ExportedDpiStages = 6;
constexpr int FileNotifierItems = 7;
// No list in a sound file is longer; a larger count means a damaged file.
constexpr quint32 MostListItems = 4096;

static_assert(KorvoRGBDpiRuns[0].first == KorvoRGBCommands::LowestDpi
                  && KorvoRGBDpiRuns[std::size(KorvoRGBDpiRuns) - 1].last == KorvoRGBCommands::HighestDpi,
              "the check table's DPI runs are not the mouse's");

constexpr int FactoryDpi[ExportedDpiStages] = {1600, 2400, 5600, 8200, 10800, 12000};

// Notifier items are booleans, numbers and texts; a variant of any other type (a picture, say)
// is not one this program wrote and is not made at all.
bool holdsPlainVariant(QDataStream &in)
{
    QIODevice *device = in.device();
    const QByteArray head = device->peek(4);
    if (head.size() < 4)
        return false;
    const quint32 type = quint32(quint8(head.at(0))) << 24 | quint32(quint8(head.at(1))) << 16
        | quint32(quint8(head.at(2))) << 8 | quint32(quint8(head.at(3)));
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// A count-prefixed list (QStringList, QVariantList) with its count bounded before anything is read.
template<typename List>
bool readList(QDataStream &in, List *list)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > MostListItems)
        return false;
    list->clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        typename List::value_type item;
        if constexpr (std::is_same_v<List, QVariantList>) {
            if (!holdsPlainVariant(in) || !BoundedLists::variantTextFits(in))
                return false;
            in >> item;
        } else {
            readBoundedText(in, item);
        }
        list->append(item);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

// Everything an export file holds, read whole before any of it is applied.
struct KorvoRGBProfile::FileContent
{
    qint8 stage = 0;
    qint8 stageCount = 0;
    std::array<quint8, C::LedModelSize> ledModel{};
    std::array<quint8, C::ColoursSize> colours{};
    Block keys{};
    std::array<Block, MacroBlocks> macros{};
    std::array<QStringList, KorvoRGB::KeyCount> keyArguments;
    std::array<QStringList, MacroBlocks> sendTexts;
    QString matches[3];
    QString hotKey;
    qint8 cursorSpeed = 0;
    qint8 acceleration = 0;
    qint8 doubleClickSpeed = 0;
    qint8 scrollLines = 0;
    qint8 selectedStage = 0;
    qint8 pollingRate = 0;
    qint8 liftOff = 0;
    bool liftOffEnabled = false;
    std::array<QVariantList, KorvoRGB::KeyCount> notifiers;
    std::array<qint16, ExportedDpiStages> dpi{};
};

bool KorvoRGBProfile::readForFile()
{
    // A key, lighting or macro block that could not be read is not exported as zeros: the
    // file is also the firmware update's backup, and loaded it would put them on the mouse.
    bool whole = loadKeys() && loadLighting();
    for (int i = 0; i < MacroBlocks && whole; ++i)
        whole = loadMacroBlock(quint8(firstMacroBlock() + i));
    if (whole)
        return true;
    owner->closeCommandInterface();
    return false;
}

bool KorvoRGBProfile::exportToFile(const QString &path)
{
    if (!readForFile()) {
        qCWarning(lcKorvoRGB) << "not exported, a block cannot be read:" << path;
        return false;
    }
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setVersion(StreamVersion);
    out << qint8(0) << qint8(dpiStage) << qint8(stageCount);
    out.writeRawData(reinterpret_cast<const char *>(ledModel.data()), C::LedModelSize);
    out.writeRawData(reinterpret_cast<const char *>(ledColours.data()), C::ColoursSize);
    out.writeRawData(reinterpret_cast<const char *>(keys.data()), BlockSize);
    for (const Block &m : macros)
        out.writeRawData(reinterpret_cast<const char *>(m.data()), BlockSize);
    for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
        out << keyArguments(k);
    for (int i = 0; i < MacroBlocks; ++i)
        out << macroTexts(quint8(firstMacroBlock() + i));
    for (int i = 0; i < 3; ++i)
        out << matchApplication(i);
    out << hotKey();
    out << qint8(cursorSpeed()) << qint8(acceleration() ? 1 : 0) << qint8(doubleClickSpeed())
        << qint8(verticalScrollLines());
    // A mouse that does not answer leaves the stage the profile holds.
    if (const int stage = owner->queryDpiStage(profileIndex); stage >= 0)
        dpiStage = quint8(stage);
    owner->closeCommandInterface();
    if (dpiStage >= stageCount) {
        qCWarning(lcKorvoRGB) << "not exported, no DPI stage known:" << path;
        return false;
    }
    out << qint8(dpiStage);
    out << qint8(pollingRate()) << qint8(liftOffSetting()) << liftOffSettingEnabled();
    for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
        out << notifier(k);
    for (int s = 0; s < ExportedDpiStages; ++s)
        out << qint16(dpiLevelValue(uint(s)));
    QString error;
    if (out.status() != QDataStream::Ok || !writeFileAtomically(path, bytes, &error)) {
        qCWarning(lcKorvoRGB) << "cannot write" << path << error;
        return false;
    }
    return true;
}

bool KorvoRGBProfile::parseFile(QIODevice *device, FileContent *content)
{
    QDataStream in(device);
    in.setVersion(StreamVersion);
    FileContent &c = *content;
    qint8 format = 0;
    in >> format >> c.stage >> c.stageCount;
    const auto raw = [&in](quint8 *into, int n) { return in.readRawData(reinterpret_cast<char *>(into), n) == n; };
    bool ok = raw(c.ledModel.data(), C::LedModelSize) && raw(c.colours.data(), C::ColoursSize)
        && raw(c.keys.data(), BlockSize);
    for (Block &m : c.macros)
        ok = ok && raw(m.data(), BlockSize);
    for (QStringList &list : c.keyArguments)
        ok = ok && readList(in, &list);
    for (QStringList &list : c.sendTexts)
        ok = ok && readList(in, &list);
    if (!ok)
        return false;
    for (QString &m : c.matches)
        readBoundedText(in, m);
    readBoundedText(in, c.hotKey);
    in >> c.cursorSpeed >> c.acceleration >> c.doubleClickSpeed >> c.scrollLines >> c.selectedStage;
    in >> c.pollingRate >> c.liftOff >> c.liftOffEnabled;
    for (QVariantList &list : c.notifiers)
        ok = ok && readList(in, &list);
    for (qint16 &v : c.dpi)
        in >> v;
    // A file that ends early or goes on is not one this program wrote.
    if (!ok || in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    // The stage goes to the mouse, which takes 1..8.
    if (c.stageCount < 1 || c.stageCount > C::DpiStages || c.selectedStage < 0 || c.selectedStage >= c.stageCount)
        return false;
    for (const QVariantList &n : c.notifiers) {
        if (n.size() != FileNotifierItems)
            return false;
    }
    return true;
}

// The layout, for the judgement of a file before it is loaded.
static const bool korvoRGBKindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("korvorgb"), &KorvoRGBProfile::filePrograms);
    return true;
}();

std::optional<QStringList> KorvoRGBProfile::filePrograms(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FileContent content;
    if (!parseFile(&buffer, &content))
        return std::nullopt;
    return QStringList(std::begin(content.matches), std::end(content.matches));
}

bool KorvoRGBProfile::isSoundProfileFile(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FileContent content;
    return parseFile(&buffer, &content);
}

bool KorvoRGBProfile::importFromFile(const QString &path)
{
    QFile file(path);
    FileContent content;
    if (!file.open(QIODevice::ReadOnly) || !parseFile(&file, &content)) {
        qCWarning(lcKorvoRGB) << "profile file refused:" << path;
        DeviceShell::instance()->showMessage(6, tr("The profile file cannot be read."), QString(), QString(),
                                             QString());
        return false;
    }
    const FileContent &c = content;
    if (const char *field = ProfileFileChecks::outside(
            KorvoRGBFileRanges, std::array<int, 6>{c.cursorSpeed, c.acceleration, c.doubleClickSpeed, c.scrollLines,
                                                   c.pollingRate, c.liftOff})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(path).fileName(), field), QString(),
                                             QString(), QString());
        return false;
    }
    if (const char *field = ProfileFileChecks::outside(
            KorvoRGBLightingRanges, std::array<int, 4>{c.ledModel[0], c.ledModel[1], c.ledModel[2], c.ledModel[3]})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(path).fileName(), field), QString(),
                                             QString(), QString());
        return false;
    }
    if (const int k = keyOutsideTable(c); k >= 0) {
        DeviceShell::instance()->showMessage(
            6,
            ProfileFileChecks::refusal(QFileInfo(path).fileName(),
                                       ProfileFileChecks::keyDefinitionField(KorvoRGB::keyPositionName(k), k)),
            QString(), QString(), QString());
        return false;
    }
    // The stages past the count are not sent; the mouse codes another value as the nearest it can.
    for (int s = 0; s < ExportedDpiStages && s < c.stageCount; ++s) {
        if (!ProfileFileChecks::onRun(KorvoRGBDpiRuns, c.dpi[size_t(s)])) {
            DeviceShell::instance()->showMessage(
                6, ProfileFileChecks::refusal(QFileInfo(path).fileName(), ProfileFileChecks::dpiStageField(s)), QString(),
                QString(), QString());
            return false;
        }
    }
    // What the program keeps of the profile, given back when the mouse does not take the file.
    const ProfileSettings group(owner->settings(), key(QString()), QString());
    const QMap<QString, QVariant> kept = group.snapshot();
    const QString hotKeyBefore = hotKey();
    const auto keysBefore = keys;
    const auto macrosBefore = macros;
    const auto ledModelBefore = ledModel;
    const auto coloursBefore = ledColours;
    const quint8 stageBefore = dpiStage;
    const quint8 stagesBefore = stageCount;
    // Every write went through: a read back that failed after them leaves the file taken.
    const int failed = owner->failedWrites();
    Written written;
    applyFileContent(content, &written);
    if (owner->failedWrites() == failed)
        return true;
    qCWarning(lcKorvoRGB) << "profile file not taken by the mouse:" << path;
    group.restore(kept);
    setHotKey(hotKeyBefore);
    // The copies are what the mouse holds now: the file's blocks whose writes went through, the
    // others as they were; what cannot be read again stays so, and a key block not taken is read
    // before the next write.
    const auto fileKeys = keys;
    const auto fileMacros = macros;
    keys = keysBefore;
    macros = macrosBefore;
    ledModel = ledModelBefore;
    ledColours = coloursBefore;
    dpiStage = stageBefore;
    stageCount = stagesBefore;
    bool inPart = written.keys;
    if (written.keys) {
        keys = fileKeys;
        keysLoaded = true;
        Block read{};
        if (owner->readBlock(C::readKeys(profileIndex), read.data()))
            keys = read;
        for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
            setKeyArguments(k, c.keyArguments[k]);
    } else {
        keysLoaded = false;
        loadKeys();
    }
    for (int i = 0; i < MacroBlocks; ++i) {
        const quint8 m = quint8(firstMacroBlock() + i);
        if (written.macros[size_t(i)]) {
            inPart = true;
            macros[size_t(i)] = fileMacros[size_t(i)];
            owner->readBlock(C::readMacro(m), macros[size_t(i)].data());
            macrosLoaded[size_t(i)] = true;
            setMacroTexts(m, c.sendTexts[size_t(i)]);
        } else {
            macrosLoaded[size_t(i)] = owner->readBlock(C::readMacro(m), macros[size_t(i)].data());
        }
    }
    owner->settings()->sync();
    owner->closeCommandInterface();
    DeviceShell::instance()->showMessage(
        6,
        inPart ? tr("The mouse took the profile file only in part: it holds some of the file. Connect the mouse again "
                    "and retry.")
               : tr("The mouse did not take the profile file; the profile was not loaded."),
        QString(), QString(), QString());
    return false;
}

int KorvoRGBProfile::keyOutsideTable(const FileContent &c) const
{
    // A macro key names a block of the profile it was exported from, each key its own: a block
    // of no profile, or one another key names, would play another key's macro.
    std::array<bool, MacroBlocks> named{};
    const int blocks = MacroBlocks * owner->profileCount();
    for (int k = 0; k < KorvoRGB::KeyCount; ++k) {
        const quint8 *entry = c.keys.data() + k * C::KeyEntrySize;
        if (entry[0] != 0x09) {
            if (!owner->isKnownKeyDefinition(C::definitionValue(entry)))
                return k;
            continue;
        }
        if (entry[1] > 2 || entry[3] != 0 || entry[2] < 1 || entry[2] > blocks)
            return k;
        bool &taken = named[size_t((entry[2] - 1) % MacroBlocks)];
        if (taken)
            return k;
        taken = true;
    }
    return -1;
}

void KorvoRGBProfile::applyFileContent(const FileContent &c, Written *written)
{
    dpiStage = quint8(c.stage);
    stageCount = quint8(c.stageCount);
    // Loaded first, so that a block read later does not put its own colours over the file's.
    loadLighting();
    ledModel = c.ledModel;
    ledColours = c.colours;
    keys = c.keys;
    keysLoaded = true;
    // The file's macro keys name the blocks of the profile it was exported from; the blocks come
    // in that profile's order, so they are this profile's blocks in the same places.
    for (int k = 0; k < KorvoRGB::KeyCount; ++k) {
        quint8 *entry = keys.data() + k * C::KeyEntrySize;
        if (entry[0] == 0x09 && entry[2] != 0)
            entry[2] = quint8(firstMacroBlock() + (entry[2] - 1) % MacroBlocks);
    }
    macros = c.macros;
    macrosLoaded.fill(true);
    for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
        setKeyArguments(k, c.keyArguments[k]);
    for (int i = 0; i < MacroBlocks; ++i)
        setMacroTexts(quint8(firstMacroBlock() + i), c.sendTexts[size_t(i)]);
    for (int i = 0; i < 3; ++i)
        setMatchApplication(i, c.matches[i]);
    setHotKey(c.hotKey);
    setCursorSpeed(uint(int(c.cursorSpeed)));
    setAcceleration(c.acceleration != 0);
    setDoubleClickSpeed(uint(int(c.doubleClickSpeed)));
    setVerticalScrollLines(uint(int(c.scrollLines)));
    selectStageInMouse(quint8(c.selectedStage));
    setPollingRate(uint(int(c.pollingRate)));
    setLiftOffSetting(uint(int(c.liftOff)));
    setLiftOffSettingEnabled(c.liftOffEnabled);
    for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
        setNotifier(k, c.notifiers[k]);
    for (int s = 0; s < ExportedDpiStages; ++s)
        setDPILevelValue(uint(s), c.dpi[size_t(s)]);
    writeToDevice(false, written);
}

bool KorvoRGBProfile::reset()
{
    // The mouse first, stopping at the first step it does not take; the program's own settings
    // follow only a reset it took whole. Either way the copy is read again from the mouse.
    const int failed = owner->failedTransfers();
    const auto taken = [&] { return owner->failedTransfers() == failed; };
    const auto answer = [&](bool whole) {
        readFromDevice();
        return whole;
    };
    if (!writeToDevice(true))
        return answer(false);
    for (quint8 k = 0; k < KorvoRGB::KeyCount && taken(); ++k)
        restoreDefaultKey(k);
    if (taken())
        selectStageInMouse(0);
    if (!taken() || !owner->sendPollingRate(profileIndex, 1))
        return answer(false);
    for (int s = 0; s < ExportedDpiStages && taken(); ++s)
        setDPILevelValue(uint(s), FactoryDpi[s]);
    if (!taken())
        return answer(false);
    resetProgramSettings(*this);
    store(QStringLiteral("pollingRate"), 3);
    store(QStringLiteral("liftOffSetting"), 5);
    setLiftOffSettingEnabled(false);
    const QVariantList defaults{false, QString(), 0, false, false, QString(), 0};
    for (quint8 k = 0; k < KorvoRGB::KeyCount; ++k)
        setNotifier(k, defaults);
    setIsUsingCustomizedColor(false);
    return answer(true);
}
