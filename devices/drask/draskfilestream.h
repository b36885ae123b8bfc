#pragma once

#include "framework/boundedlists.h"
#include "framework/profilefilechecks.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <iterator>
#include <optional>

// The stream of the Drask design's profile files (the Drask family's and the Vellin Lite's):
// the pinned stream version, the notifier items in their types, and a reader that trusts no
// count of the file.
namespace DraskFileStream {


// A file's content given to the mouse by apply (false when the mouse did not take it, with
// *inPart set when it took some); refuse(text, why) tells the user and gives false.
template <class Apply, class Refuse>
bool applyOrRefuse(Apply apply, Refuse refuse)
{
    bool inPart = false;
    if (apply(&inPart))
        return true;
    if (inPart)
        return refuse(QCoreApplication::translate("DraskFileStream",
                                                  "The profile was written to the mouse only in part: the mouse may "
                                                  "hold some of the file. Connect the mouse again and retry."),
                      "the mouse took part of it");
    return refuse(QCoreApplication::translate("DraskFileStream",
                                              "The profile could not be written to the mouse; nothing was changed."),
                  "the mouse refused it");
}

// Pinned so that files stay byte-compatible with the ones users already have.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_6;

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
inline QVariant typedNotifierItem(int item, const QVariant &value)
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

// What both designs' files hold after the image and the macro blocks: the keys' and macros'
// texts, the program matches, the hot key, the pointer settings and the key notifiers.
template <int KeyLists, int MacroLists>
struct ProfileSettings
{
    static constexpr int Applications = 3;

    QStringList keyArguments[KeyLists];
    QStringList macroTexts[MacroLists];
    QString applications[Applications];
    QString hotKey;
    qint8 cursorSpeed = 0;
    qint8 acceleration = 0;
    qint8 doubleClickSpeed = 0;
    qint8 scrollLines = 0;
    qint8 dpiLevel = 0;
    qint8 pollingRate = 0;
    qint8 liftOff = 0;
    bool liftOffEnabled = false;
    qint8 straightPath = 0;
    QVariantList notifiers[KeyLists];

    void read(FileReader &in)
    {
        for (QStringList &list : keyArguments)
            list = in.stringList();
        for (QStringList &list : macroTexts)
            list = in.stringList();
        for (QString &app : applications)
            app = in.string();
        hotKey = in.string();
        cursorSpeed = in.int8();
        acceleration = in.int8();
        doubleClickSpeed = in.int8();
        scrollLines = in.int8();
        dpiLevel = in.int8();
        pollingRate = in.int8();
        liftOff = in.int8();
        liftOffEnabled = in.boolean();
        straightPath = in.int8();
        for (QVariantList &list : notifiers)
            list = in.variantList();
    }
    // The DPI levels index the table: the count may not pass the mouse's levels, nor the image's
    // level or the settings' level the count (a count of 0, not known, only where the mouse
    // takes it).
    bool dpiLevelsFit(int count, int imageLevel, int levels, bool unknownCount) const
    {
        auto inTable = [&](int level) { return level >= 0 && level < levels && (count == 0 || level < count); };
        return count <= levels && (unknownCount || count > 0) && inTable(imageLevel) && inTable(dpiLevel);
    }
    // The first field of the pointer and sensor values outside the check table's range.
    const char *fieldOutside(const ProfileFileChecks::Range (&table)[7]) const
    {
        return ProfileFileChecks::outside(table, std::array<int, 7>{cursorSpeed, acceleration, doubleClickSpeed, scrollLines,
                                                                    pollingRate, liftOff, straightPath});
    }
    bool notifiersFit(int items) const
    {
        for (const QVariantList &list : notifiers) {
            if (list.size() > items)
                return false;
        }
        return true;
    }

    // The profile's texts, matches and hot key as the file holds them (macros counted from 1).
    template <class Profile>
    void applyTexts(Profile &p) const
    {
        for (int k = 0; k < KeyLists; ++k)
            p.setKeyArguments(k, keyArguments[k]);
        for (int m = 0; m < MacroLists; ++m)
            p.setMacroTexts(m + 1, macroTexts[m]);
        for (int i = 0; i < Applications; ++i)
            p.setMatchApplication(i, applications[i]);
        p.setHotKey(hotKey);
    }
    template <class Profile>
    void applyNotifiers(Profile &p) const
    {
        for (int k = 0; k < KeyLists; ++k)
            p.setNotifier(k, notifiers[k]);
    }

    // Writes the part from the profile; the DPI level and the straight-path value are the
    // family's to give (what the mouse holds, or 0 where a model has none).
    template <class Profile>
    static void write(QDataStream &out, Profile &p, qint8 dpiLevel, qint8 straightPath)
    {
        for (int k = 0; k < KeyLists; ++k)
            out << p.keyArguments(k);
        for (int m = 1; m <= MacroLists; ++m)
            out << p.macroTexts(m);
        for (int i = 0; i < Applications; ++i)
            out << p.matchApplication(i);
        out << p.hotKey();
        out << qint8(p.cursorSpeed()) << qint8(p.acceleration() ? 1 : 0) << qint8(p.doubleClickSpeed())
            << qint8(p.verticalScrollLines()) << dpiLevel << qint8(p.pollingRate()) << qint8(p.liftOffSetting())
            << p.liftOffSettingEnabled() << straightPath;
        for (int k = 0; k < KeyLists; ++k) {
            const QVariantList items = p.notifier(k);
            QVariantList typed;
            for (int i = 0; i < items.size(); ++i)
                typed.append(typedNotifierItem(i, items.at(i)));
            out << typed;
        }
    }
};

// The program matches of data that has the layout of a design's file: the version byte 0,
// fixedBytes of image and macros, the settings part, tailWords 16-bit numbers, and nothing
// after them; nullopt for other data.
template <int KeyLists, int MacroLists>
std::optional<QStringList> layoutFits(const QByteArray &data, int fixedBytes, int tailWords)
{
    FileReader in(data);
    if (in.int8() != 0)
        return std::nullopt;
    in.raw(fixedBytes);
    ProfileSettings<KeyLists, MacroLists> s;
    s.read(in);
    for (int i = 0; i < tailWords; ++i)
        in.int16();
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return QStringList(std::begin(s.applications), std::end(s.applications));
}

} // namespace DraskFileStream
