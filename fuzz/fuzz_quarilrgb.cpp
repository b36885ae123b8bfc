// Decoding whatever an RGB keyboard's macro memory holds, then encoding and decoding that again.

#include "framework/macroquarilrgb.h"

#include "fuzz/fuzztarget.h"

namespace {

QByteArray encoded(Macro::QuarilRGB &macro)
{
    uint length = 0;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint length = uint(size);
    fuzzCheck(Macro::QuarilRGB::getRealLength(data, length) <= length, "used length within the records");
    const uint used = Macro::QuarilRGB::getRealBlockLength(data, length);
    fuzzCheck(used <= length, "used length within the block");

    Macro::QuarilRGB first(QString(), 0x1B80B500, 0);
    first.parse(data, used);
    fuzzCheck(first.repeatCount >= 0 && first.repeatCount <= 0xFFFF, "repeat count is 16 bits");
    const QByteArray once = encoded(first);
    fuzzCheck(once.size() >= 192, "a block is at least 192 bytes");

    Macro::QuarilRGB second(QString(), 0x1B80B500, 0);
    second.parse(reinterpret_cast<const uchar *>(once.constData()),
                 Macro::QuarilRGB::getRealBlockLength(reinterpret_cast<const uchar *>(once.constData()), uint(once.size())));
    const QByteArray twice = encoded(second);
    fuzzCheck(twice == once, "decoding an encoded block gives it back");

    // Decoding the whole block, zero filling included, also works.
    Macro::QuarilRGB whole(QString(), 0x1B80B500, 0);
    whole.parse(data, length);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const char *blocks[] = {
        "00 00 7F 00 00 01 7F 00 00 02 7F 00 FF FF 7F 00 11 71",
        "00 00 01 04 81 04 00 00",
        "00 00 05 04 FF 04 00 0A 7F 00 01 00",
        "00 03 01 E0 81 E7 01 F4 81 F0",
        "00 00 01 04 81 FC 01 05",
        "7F 01 01 04 81 04 00 00",
        "00 FC 01 64 81 64",
    };
    QList<QByteArray> seeds;
    for (const char *b : blocks) {
        const QByteArray block = fuzzHex(b);
        seeds << block << block + QByteArray(192 - qMin<qsizetype>(192, block.size()), '\0');
    }
    return seeds;
}
