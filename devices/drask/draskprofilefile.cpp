// The profile export file: a QDataStream of the profile image, its macro area and its settings.
#include "devices/drask/draskprofile.h"

#include "devices/drask/drask.h"
#include "framework/boundedlists.h"
#include "framework/deviceshell.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using DraskCommands::Group;

namespace {

// Pinned so that files stay byte-compatible with the ones users already have.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_6;
constexpr qint8 FileVersion = 0;
constexpr int KeyArgumentLists = 8;
constexpr int MacroTextLists = 6;
constexpr int Applications = 3;
constexpr int NotifierLists = 8;
constexpr int NotifierItems = 7;
constexpr int DpiFileLevels = 5;

// Variant type ids of the stream (the same in Qt 4 and Qt 6).
enum VariantType : quint32 {
    Invalid = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    LongLong = 4,
    ULongLong = 5,
    Double = 6,
    String = 10,
};

// Notifier items in the types the settings mean, so that a file does not depend on whether a
// value came from the settings file or from its default.
QVariant typedNotifierItem(int item, const QVariant &value)
{
    switch (item) {
    case 0:
    case 3:
    case 4:
        return value.toBool();
    case 1:
    case 5:
        return value.toString();
    default:
        return value.toInt();
    }
}

// Reads what a file holds without trusting any count in it.
class FileReader
{
public:
    explicit FileReader(const QByteArray &data) : buffer(const_cast<QByteArray *>(&data)), in(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        in.setVersion(StreamVersion);
    }

    bool ok() const { return in.status() == QDataStream::Ok && !failed; }
    bool atEnd() const { return buffer.atEnd(); }
    qint64 remaining() const { return buffer.size() - buffer.pos(); }

    qint8 int8()
    {
        qint8 v = 0;
        in >> v;
        return v;
    }
    qint16 int16()
    {
        qint16 v = 0;
        in >> v;
        return v;
    }
    bool boolean()
    {
        bool v = false;
        in >> v;
        return v;
    }
    QByteArray raw(int n)
    {
        QByteArray bytes(n, '\0');
        if (in.readRawData(bytes.data(), n) != n)
            failed = true;
        return bytes;
    }
    QString string()
    {
        // The stream takes memory for a text's whole length before it finds the file shorter.
        QString s;
        readBoundedText(in, s);
        return s;
    }
    QStringList stringList()
    {
        const quint32 n = count(4);
        QStringList list;
        for (quint32 i = 0; i < n && ok(); ++i)
            list.append(string());
        return list;
    }
    QVariantList variantList()
    {
        // A variant takes at least its type and its null flag.
        const quint32 n = count(5);
        QVariantList list;
        for (quint32 i = 0; i < n && ok(); ++i)
            list.append(variant());
        return list;
    }

private:
    quint32 count(int leastBytesPerItem)
    {
        quint32 n = 0;
        in >> n;
        if (!ok() || qint64(n) * leastBytesPerItem > remaining()) {
            failed = true;
            return 0;
        }
        return n;
    }
    QVariant variant()
    {
        quint32 type = 0;
        qint8 isNull = 0;
        in >> type >> isNull;
        switch (type) {
        case Invalid:
            string(); // the old stream form writes an empty text after an invalid variant
            return QVariant();
        case Bool:
            return boolean();
        case Int: {
            qint32 v = 0;
            in >> v;
            return v;
        }
        case UInt: {
            quint32 v = 0;
            in >> v;
            return v;
        }
        case LongLong: {
            qint64 v = 0;
            in >> v;
            return v;
        }
        case ULongLong: {
            quint64 v = 0;
            in >> v;
            return v;
        }
        case Double: {
            double v = 0;
            in >> v;
            return v;
        }
        case String:
            return string();
        default:
            // Nothing this program writes; a file holding it is not one of ours.
            failed = true;
            return QVariant();
        }
    }

    QBuffer buffer;
    QDataStream in;
    bool failed = false;
};

} // namespace

struct DraskProfile::FileContent
{
    QByteArray image;  // 112 bytes
    QByteArray macros; // 6 x 256 bytes
    QStringList keyArguments[KeyArgumentLists];
    QStringList macroTexts[MacroTextLists];
    QString applications[Applications];
    QString hotKey;
    qint8 cursorSpeed = 0;
    qint8 precision = 0;
    qint8 doubleClickSpeed = 0;
    qint8 scrollLines = 0;
    qint8 dpiLevel = 0;
    qint8 pollingRate = 0;
    qint8 liftOff = 0;
    bool liftOffEnabled = false;
    qint8 straightPath = 0;
    QVariantList notifiers[NotifierLists];
    qint16 dpiX[DpiFileLevels] = {};
    qint16 dpiY[DpiFileLevels] = {};
};

bool DraskProfile::exportToFile(const QString &path, QByteArray *written)
{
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

    for (int k = 0; k < KeyArgumentLists; ++k)
        out << keyArguments(k);
    for (int m = 1; m <= MacroTextLists; ++m)
        out << macroTexts(m);
    for (int i = 0; i < Applications; ++i)
        out << matchApplication(i);
    out << hotKey();
    out << qint8(cursorSpeed()) << qint8(acceleration() ? 1 : 0) << qint8(doubleClickSpeed())
        << qint8(verticalScrollLines());
    out << qint8(refreshDpiLevel());
    out << qint8(pollingRate()) << qint8(liftOffSetting()) << liftOffSettingEnabled();
    const Group group = owner->group();
    out << qint8(group == Group::C ? straightPathCorrection() : 0);
    for (int k = 0; k < NotifierLists; ++k) {
        const QVariantList items = notifier(k);
        QVariantList typed;
        for (int i = 0; i < items.size(); ++i)
            typed.append(typedNotifierItem(i, items.at(i)));
        out << typed;
    }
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

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcDrask) << "cannot write profile file" << path << file.errorString();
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
        DeviceShell::instance()->showMessage(6, message);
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
        DeviceShell::instance()->showMessage(6, message);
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
    for (QStringList &list : c.keyArguments)
        list = in.stringList();
    for (QStringList &list : c.macroTexts)
        list = in.stringList();
    for (QString &app : c.applications)
        app = in.string();
    c.hotKey = in.string();
    c.cursorSpeed = in.int8();
    c.precision = in.int8();
    c.doubleClickSpeed = in.int8();
    c.scrollLines = in.int8();
    c.dpiLevel = in.int8();
    c.pollingRate = in.int8();
    c.liftOff = in.int8();
    c.liftOffEnabled = in.boolean();
    c.straightPath = in.int8();
    for (QVariantList &list : c.notifiers)
        list = in.variantList();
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
    // The DPI levels index the table: the level count may not pass it, nor a level the count.
    const int count = quint8(c.image.at(Image::DpiCount));
    auto levelInTable = [count](int level) {
        return level >= 0 && level < DpiLevels && (count == 0 || level < count);
    };
    if (count > DpiLevels || !levelInTable(quint8(c.image.at(Image::DpiLevel))) || !levelInTable(c.dpiLevel))
        return refuse(tr("%1 is not a valid profile file.").arg(fileName), "DPI level out of range");
    for (const QVariantList &list : c.notifiers) {
        if (list.size() > NotifierItems)
            return refuse(tr("%1 is not a valid profile file.").arg(fileName), "notifier list too long");
    }

    applyFileContent(c);
    return true;
}

void DraskProfile::applyFileContent(const FileContent &c)
{
    for (int i = 0; i < Image::Size; ++i)
        imageBytes[size_t(i)] = quint8(c.image.at(i));
    for (int s = 0; s < MacroSlots; ++s) {
        for (int i = 0; i < MacroSlotSize; ++i)
            macros[size_t(s)][size_t(i)] = quint8(c.macros.at(s * MacroSlotSize + i));
    }

    for (int k = 0; k < KeyArgumentLists; ++k)
        setKeyArguments(quint8(k), c.keyArguments[k]);
    for (int m = 0; m < MacroTextLists; ++m)
        setMacroTexts(quint8(m + 1), c.macroTexts[m]);
    for (int i = 0; i < Applications; ++i)
        setMatchApplication(quint8(i), c.applications[i]);
    setHotKey(c.hotKey);
    setCursorSpeed(uint(c.cursorSpeed));
    setAcceleration(c.precision != 0);
    setDoubleClickSpeed(uint(c.doubleClickSpeed));
    setVerticalScrollLines(uint(c.scrollLines));
    setDpiLevel(c.dpiLevel);
    setPollingRate(c.pollingRate);
    setLiftOffSetting(c.liftOff);
    setLiftOffSettingEnabled(c.liftOffEnabled);
    const Group group = owner->group();
    if (group == Group::C)
        setStraightPathCorrection(c.straightPath);
    for (int k = 0; k < NotifierLists; ++k)
        setNotifier(k, c.notifiers[k]);
    // The file's DPI table goes to the mouse whole with the image; a level's code changes only
    // where its value says otherwise, so that a file imports as it was exported.
    for (int level = 0; level < DpiFileLevels && group != Group::None; ++level) {
        takeDpiValueFromFile(level, uint(c.dpiX[level]));
        if (group == Group::C)
            imageBytes[size_t(Image::DpiCodesY + level)] = dpiCodeForValue(uint(c.dpiY[level]));
    }
    syncSettings();
    writeToDevice();
}
