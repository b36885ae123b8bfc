// Reading a Korvo R7 RGB profile file and the mouse's event reports of any bytes.

#include "devices/korvorgb/korvorgbcommands.h"
#include "devices/korvorgb/korvorgbprofile.h"

#include "fuzz/fuzztarget.h"

#include <QDataStream>
#include <QIODevice>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KorvoRGBProfile::isSoundProfileFile(bytes);
    // A sound file stays sound with anything after it cut off or added.
    if (size > 0 && KorvoRGBProfile::isSoundProfileFile(bytes)) {
        fuzzCheck(!KorvoRGBProfile::isSoundProfileFile(bytes.left(bytes.size() - 1)), "a cut file is refused");
        fuzzCheck(!KorvoRGBProfile::isSoundProfileFile(bytes + '\0'), "a longer file is refused");
    }
    const auto value = KorvoRGBCommands::eventValue(bytes.left(4));
    fuzzCheck(!value || (*value >> 24) == KorvoRGBCommands::EventReportId, "an event carries report id 6");
    QByteArray reply = bytes.left(9);
    const QString version = KorvoRGBCommands::firmwareText(reply);
    fuzzCheck(version.contains(QLatin1Char('.')), "a version has its point");
    return 0;
}

namespace {

// An export file as the program writes it for a profile with factory settings.
QByteArray soundFile()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(0) << qint8(1) << qint8(8);
    const QByteArray blocks(4 + 39 + 128 + 1024, '\0');
    out.writeRawData(blocks.constData(), int(blocks.size()));
    for (int i = 0; i < 16; ++i)
        out << (i == 3 ? QStringList{QStringLiteral("Macro/a.ahk")} : QStringList());
    for (int i = 0; i < 4; ++i)
        out << QString();
    out << qint8(5) << qint8(0) << qint8(5) << qint8(2) << qint8(1) << qint8(3) << qint8(5) << false;
    for (int k = 0; k < 8; ++k)
        out << QVariantList{false, QString(), 0, false, false, QString(), 0};
    for (qint16 dpi : {1600, 2400, 5600, 8200, 10800, 12000})
        out << dpi;
    return bytes;
}

} // namespace

QList<QByteArray> kelmFuzzSeeds()
{
    fuzzCheck(KorvoRGBProfile::isSoundProfileFile(soundFile()), "the seed file is sound");
    return {
        soundFile(),
        fuzzHex("06 08 00 03"),
        fuzzHex("06 FF 21 00"),
        fuzzHex("00 80 01 0A 00 00 00 00 00"),
        // The head of an export file: marker, stage, stage count, LED model.
        fuzzHex("00 01 08 01 32 05 00"),
    };
}
