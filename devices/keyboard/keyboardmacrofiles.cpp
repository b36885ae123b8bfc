#include "devices/keyboard/keyboardmacrofiles.h"

#include "framework/atomicfile.h"
#include "framework/macro.h"
#include "framework/macrotolm.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>

namespace Keyboard {

namespace {

constexpr uint HeaderSize = 2;
constexpr int EndRecordSize = 2;

} // namespace

bool isBuiltInMacro(const uchar *firstBlock)
{
    return Macro::isZoomInMacro(firstBlock) || Macro::isZoomOutMacro(firstBlock) || Macro::isDownloadMacro(firstBlock);
}

bool hasMacroRecords(const QByteArray &device)
{
    return device.size() > int(HeaderSize) + EndRecordSize;
}

bool encodesTo(Macro::Tolm &codec, const QByteArray &device)
{
    uint length = 0;
    const uchar *encoded = codec.output(&length);
    if (length < HeaderSize)
        return false;
    const uint encodedLength = Macro::tolmMacroLength(encoded + HeaderSize, length - HeaderSize) + HeaderSize;
    if (encodedLength != uint(device.size()))
        return false;
    return encodedLength < HeaderSize + EndRecordSize
        || std::memcmp(encoded + HeaderSize, device.constData() + HeaderSize, encodedLength - HeaderSize - EndRecordSize)
        == 0;
}

bool isBuiltInMacroName(const QString &argument)
{
    return argument == QLatin1String("ZoomIn") || argument == QLatin1String("ZoomOut");
}

QString deviceMacroFileName(int profileIndex, int key, const QDateTime &when)
{
    // Every macro a keyboard hands over at start is named so: printed in place, one allocation.
    const QDate day = when.date();
    const QTime time = when.time();
    if (when.isValid() && day.year() >= 0 && day.year() <= 9999) {
        char name[64];
        const int n = std::snprintf(name, sizeof name, "/P%dK%d_%04d%02d%02d_%02d%02d%02d.ahk", profileIndex + 1,
                                    key + 1, day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                    time.second());
        if (n > 0 && n < int(sizeof name))
            return QString::fromLatin1(name, n);
    }
    return QStringLiteral("/P%1K%2_").arg(profileIndex + 1).arg(key + 1)
        + when.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".ahk");
}

QString saveOnTheFlyMacro(const QString &folder, const QStringList &lines, const QDateTime &when)
{
    const QString path = folder + QStringLiteral("/OTF_") + when.toString(QStringLiteral("yyyyMMdd_hhmmss"))
        + QStringLiteral(".ahk");
    const QByteArray text = Macro::encodeMacroText(lines);
    return writeFileAtomically(path, text) ? path : QString();
}

} // namespace Keyboard
