// The profile file ("*.mv0"): one profile's mouse bytes and settings values.
#include "devices/korvoq7/korvorgbq7profile.h"

#include "framework/atomicfile.h"
#include "framework/boundedlists.h"
#include "framework/deviceshell.h"
#include "framework/profilefilekinds.h"
#include "framework/profilesettings.h"

#include "devices/korvoq7/korvoq7models.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "libs/korvoq7/ketrel.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>

namespace {

// More items than any list of a profile file holds.
constexpr quint32 MostListItems = 4096;


constexpr int FileKeys = 8;
constexpr int FileDpiStages = 6;
// Files already in use were written with the stream encoding of Qt 4.6 to 4.8.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_6;

// What a file holds.
struct Content
{
    qint8 dpiStage = 0;
    qint8 stageLimit = 0;
    bool ledPower = false;
    qint8 dpiLedSpeed = 0;
    bool dpiLedPower = false;
    std::array<uchar, 4> ledModel{};
    std::array<uchar, 21> colours{};
    std::array<uchar, 8> dpiLedColours{};
    std::array<uchar, 40> keyRecords{};
    QStringList keyArguments[FileKeys];
    QStringList macroTexts[FileKeys];
    QString applications[3];
    QString hotKey;
    qint8 cursorSpeed = 0;
    qint8 acceleration = 0;
    qint8 doubleClickSpeed = 0;
    qint8 scrollLines = 0;
    qint8 libraryStage = 0;
    qint8 pollingRate = 0;
    qint8 liftOff = 0;
    bool liftOffEnabled = false;
    QVariantList notifiers[FileKeys];
    qint16 dpiValues[FileDpiStages] = {};
};

// The whole file or nothing: one that ends early, goes on, or is of another kind would
// overwrite the profile with what is not its own.
bool parseFile(QIODevice &file, Content &c)
{
    QDataStream in(&file);
    in.setVersion(StreamVersion);
    qint8 first = 0;
    in >> first >> c.dpiStage >> c.stageLimit >> c.ledPower >> c.dpiLedSpeed >> c.dpiLedPower;
    auto raw = [&in](auto &array) {
        if (in.readRawData(reinterpret_cast<char *>(array.data()), int(array.size())) != int(array.size()))
            in.setStatus(QDataStream::ReadPastEnd);
    };
    raw(c.ledModel);
    raw(c.colours);
    raw(c.dpiLedColours);
    raw(c.keyRecords);
    for (QStringList &list : c.keyArguments)
        readBoundedList(in, list, MostListItems);
    for (QStringList &list : c.macroTexts)
        readBoundedList(in, list, MostListItems);
    for (QString &app : c.applications)
        readBoundedText(in, app);
    readBoundedText(in, c.hotKey);
    in >> c.cursorSpeed >> c.acceleration >> c.doubleClickSpeed >> c.scrollLines >> c.libraryStage
        >> c.pollingRate >> c.liftOff >> c.liftOffEnabled;
    for (QVariantList &list : c.notifiers)
        readBoundedList(in, list, MostListItems);
    for (qint16 &dpi : c.dpiValues)
        in >> dpi;
    return first == 0 && in.status() == QDataStream::Ok && file.atEnd();
}

// The stage count, stage and DPI values against the model: the library takes any other as the
// nearest it holds, which is not what the file says.
QString stageFieldOutside(const Content &c, const KorvoQ7Model *model)
{
    const int stages = model ? model->dpiStages : 0;
    if (c.stageLimit < 1 || c.stageLimit > stages)
        return QCoreApplication::translate("ProfileFileChecks", "DPI stage count");
    if (c.libraryStage < 0 || c.libraryStage >= c.stageLimit)
        return QCoreApplication::translate("ProfileFileChecks", "DPI stage");
    if (!model)
        return QString();
    const QList<uint> values = korvoQ7DpiValues(*model);
    for (int j = 0; j < FileDpiStages && j <= c.stageLimit; ++j) {
        if (c.dpiValues[j] < 0 || !values.contains(uint(c.dpiValues[j])))
            return ProfileFileChecks::dpiStageField(j);
    }
    return QString();
}

// The lighting bytes and the key records against the model; empty when all fit.
QString lightingOrKeyFieldOutside(const Content &c)
{
    if (const char *field = ProfileFileChecks::outside(
            KorvoQ7LightingRanges,
            std::array<int, 5>{c.ledModel[0], c.ledModel[1], c.ledModel[2], c.ledModel[3], c.dpiLedSpeed}))
        return QCoreApplication::translate("ProfileFileChecks", field);
    for (int stage = 0; stage < int(c.dpiLedColours.size()); ++stage) {
        if (c.dpiLedColours[size_t(stage)] >= KorvoQ7DpiLedColours)
            return QCoreApplication::translate("ProfileFileChecks", "DPI LED colour of stage %1").arg(stage + 1);
    }
    for (int key = 0; key < int(c.keyRecords.size()) / 4; ++key) {
        if (!Ketrel::isKeyRecordKnown(key, c.keyRecords.data() + 4 * key))
            return ProfileFileChecks::keyDefinitionField(KorvoRGBQ7::keyPositionName(key), key);
    }
    return QString();
}

// The layout, for the judgement of a file before it is loaded.
const bool kindKnown = [] {
    ProfileFileKinds::setFits(QStringLiteral("korvoq7"), [](const QByteArray &bytes) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        Content c;
        if (!parseFile(buffer, c))
            return std::optional<QStringList>();
        return std::optional<QStringList>(QStringList(std::begin(c.applications), std::end(c.applications)));
    });
    return true;
}();

} // namespace

struct KorvoRGBQ7Profile::FileContent : Content
{
};


bool KorvoRGBQ7Profile::exportProfile(const QString &fileName)
{
    Ketrel *k = owner->libraryForChange();
    // A copy that never read would go into the file as zeros.
    if (k && !k->blocksLoaded()) {
        qCWarning(lcKorvoRGBQ7) << "the mouse could not be read - the profile file" << fileName << "not written";
        return false;
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(StreamVersion);
        out << qint8(0) << qint8(cache.dpiStage) << qint8(cache.stageLimit) << cache.ledPower
            << qint8(cache.dpiLedSpeed) << cache.dpiLedPower;
        out.writeRawData(reinterpret_cast<const char *>(cache.ledModel.data()), int(cache.ledModel.size()));
        out.writeRawData(reinterpret_cast<const char *>(cache.colours.data()), int(cache.colours.size()));
        out.writeRawData(reinterpret_cast<const char *>(cache.dpiLedColours.data()), int(cache.dpiLedColours.size()));
        out.writeRawData(reinterpret_cast<const char *>(cache.keyRecords.data()), int(cache.keyRecords.size()));
        for (int key = 0; key < FileKeys; ++key)
            out << keyArguments(key);
        for (int m = 1; m <= FileKeys; ++m)
            out << macroTexts(m);
        for (int i = 0; i < 3; ++i)
            out << matchApplication(i);
        out << hotKey();
        out << qint8(cursorSpeed()) << qint8(acceleration() ? 1 : 0) << qint8(doubleClickSpeed())
            << qint8(verticalScrollLines());
        cache.dpiStage = k ? k->hidGetDPIStage(profileIndex) : 0;
        out << qint8(cache.dpiStage);
        out << qint8(pollingRate()) << qint8(liftOffSetting()) << liftOffSettingEnabled();
        for (int key = 0; key < FileKeys; ++key)
            out << notifier(key);
        for (int j = 0; j < FileDpiStages; ++j)
            out << qint16(quint16(dpiValue(uint(j))));
    }
    if (QString error; !writeFileAtomically(fileName, bytes, &error)) {
        qCWarning(lcKorvoRGBQ7) << "cannot write the profile file" << fileName << error;
        return false;
    }
    return true;
}

bool KorvoRGBQ7Profile::importProfile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcKorvoRGBQ7) << "cannot open the profile file" << fileName;
        DeviceShell::instance()->showMessage(6, tr("The profile file %1 cannot be read.").arg(QFileInfo(fileName).fileName()),
                                             QString(), QString(), QString());
        return false;
    }
    return importProfile(file, fileName);
}

bool KorvoRGBQ7Profile::importProfile(QIODevice &file, const QString &fileName)
{
    FileContent c;
    if (!parseFile(file, c)) {
        qCWarning(lcKorvoRGBQ7) << "the profile file" << fileName << "is incomplete or not of this kind - nothing loaded";
        DeviceShell::instance()->showMessage(6, tr("%1 is not a profile file of the %2.")
                                                    .arg(QFileInfo(fileName).fileName(), owner->displayName()),
                                             QString(), QString(), QString());
        return false;
    }
    if (const char *field = ProfileFileChecks::outside(
            KorvoQ7FileRanges, std::array<int, 6>{c.cursorSpeed, c.acceleration, c.doubleClickSpeed, c.scrollLines,
                                                  c.pollingRate, c.liftOff})) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(fileName).fileName(), field),
                                             QString(), QString(), QString());
        return false;
    }
    if (const QString field = lightingOrKeyFieldOutside(c); !field.isEmpty()) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(fileName).fileName(), field),
                                             QString(), QString(), QString());
        return false;
    }
    if (const QString field = stageFieldOutside(c, owner->modelRow()); !field.isEmpty()) {
        DeviceShell::instance()->showMessage(6, ProfileFileChecks::refusal(QFileInfo(fileName).fileName(), field),
                                             QString(), QString(), QString());
        return false;
    }
    // What the program keeps of the profile, given back when the mouse does not take the file.
    QSettings *s = owner->settings();
    const ProfileSettings group(s, key(QString()), QString());
    const QMap<QString, QVariant> kept = s ? group.snapshot() : QMap<QString, QVariant>();
    const QString hotKeyBefore = hotKey();
    Ketrel *library = owner->libraryForChange();
    const Cache cacheBefore = cache;
    const QByteArray blocksBefore = library ? library->blockCopies() : QByteArray();
    if (applyFileContent(c))
        return true;
    qCWarning(lcKorvoRGBQ7) << "the mouse did not take the profile file" << fileName;
    if (s)
        group.restore(kept);
    setHotKey(hotKeyBefore);
    // A profile that had no hot key entry keeps none.
    if (s && !kept.contains(key(QStringLiteral("hotkey")))) {
        s->remove(key(QStringLiteral("hotkey")));
        s->sync();
    }
    // The copy is what the mouse holds: the blocks it took of the file stay, the others go back.
    cache = cacheBefore;
    bool inPart = false;
    if (library) {
        const QByteArray held = library->heldBlockCopies();
        inPart = held != blocksBefore;
        library->restoreBlockCopies(held);
        if (inPart)
            readFromDevice();
    }
    // The keys it took keep the file's texts.
    if (inPart && cache.keyRecords == c.keyRecords) {
        for (int key = 0; key < FileKeys; ++key)
            setKeyArguments(key, c.keyArguments[key]);
        sync();
    }
    const QString words = inPart ? tr("The mouse took the profile file only in part: it holds some of the file. Connect "
                                      "the mouse again and retry.")
                                 : tr("The mouse did not take the profile file; the profile was not loaded.");
    DeviceShell::instance()->showMessage(6, owner->refusalWords(words), QString(), QString(), QString());
    return false;
}

bool KorvoRGBQ7Profile::applyFileContent(const FileContent &c)
{
    // The match applications and the hot key each wrote the whole settings file; once is enough.
    syncHeld = true;
    cache.dpiStage = uchar(c.dpiStage);
    cache.stageLimit = uchar(c.stageLimit);
    cache.ledPower = c.ledPower;
    cache.dpiLedSpeed = uchar(c.dpiLedSpeed);
    cache.dpiLedPower = c.dpiLedPower;
    cache.ledModel = c.ledModel;
    cache.colours = c.colours;
    cache.dpiLedColours = c.dpiLedColours;
    cache.keyRecords = c.keyRecords;
    for (int key = 0; key < FileKeys; ++key)
        setKeyArguments(key, c.keyArguments[key]);
    for (int m = 1; m <= FileKeys; ++m)
        setMacroTexts(m, c.macroTexts[m - 1]);
    for (int i = 0; i < 3; ++i)
        setMatchApplication(i, c.applications[i]);
    // Refused when another profile has it: the profile keeps its own.
    setHotKey(c.hotKey);
    setCursorSpeed(c.cursorSpeed);
    setAcceleration(c.acceleration != 0);
    setDoubleClickSpeed(c.doubleClickSpeed);
    setVerticalScrollLines(c.scrollLines);
    if (Ketrel *k = owner->library()) {
        k->hidSetDPIStage(profileIndex, uchar(c.libraryStage));
        cache.dpiStage = k->hidGetDPIStage(profileIndex);
    } else {
        cache.dpiStage = 0;
    }
    setPollingRate(c.pollingRate);
    setLiftOffSetting(c.liftOff);
    setLiftOffSettingEnabled(c.liftOffEnabled);
    for (int key = 0; key < FileKeys; ++key)
        setNotifier(key, c.notifiers[key]);
    for (int j = 0; j < FileDpiStages; ++j)
        setDPIValue(uint(j), uint(int(c.dpiValues[j])));
    const bool taken = writeToDevice(false);
    syncHeld = false;
    sync();
    return taken;
}
