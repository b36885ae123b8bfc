// Decoding whatever a keyboard's macro memory holds, then encoding and decoding that again.

#include "framework/macrotolm.h"

#include "fuzz/fuzztarget.h"

namespace {

constexpr uint vidPids[] = {0x1B80B409, 0x1B80B410, 0x1B80B4F8, 0x1B80B507};

QByteArray encoded(Macro::Tolm &macro)
{
    uint length = 0;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint vidPid = vidPids[data[0] % std::size(vidPids)];
    const uchar *block = data + 1;
    const uint length = uint(size - 1);

    const uint used = Macro::tolmMacroLength(length >= 2 ? block + 2 : block, length >= 2 ? length - 2 : 0);
    fuzzCheck(used <= (length >= 2 ? length : 0) + 2, "record length stays within the records and the end");

    Macro::Tolm first(QStringLiteral("1.00"), vidPid, 0);
    first.parse(block, length);
    fuzzCheck(first.repeatCount >= 0 && first.repeatCount <= 0xFFFF, "repeat count is 16 bits");
    const QByteArray once = encoded(first);
    fuzzCheck(once.size() >= 128, "a block is at least 128 bytes");

    // After one pass (zero delays drop out) decoding and encoding change nothing more.
    Macro::Tolm second(QStringLiteral("1.00"), vidPid, 0);
    second.getSendStrings() = first.getSendStrings();
    second.parse(reinterpret_cast<const uchar *>(once.constData()), uint(once.size()));
    const QByteArray twice = encoded(second);
    Macro::Tolm third(QStringLiteral("1.00"), vidPid, 0);
    third.getSendStrings() = second.getSendStrings();
    third.parse(reinterpret_cast<const uchar *>(twice.constData()), uint(twice.size()));
    fuzzCheck(encoded(third) == twice, "encoding a decoded block is stable");
    fuzzCheck(third.toStringList() == second.toStringList(), "decoding an encoded block is stable");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const char *blocks[] = {
        "00 01 04 F9 00 00 00 00",
        "00 00 10 FA 00 01 00 01 04 F9 00 64 FF CE",
        "00 00 04 F9 00 00 07 FF 04 F9 00 00 03 B9",
        "00 00 01 64 81 64",
        "00 00 00 E2 00 E1 00 E0 00 E3 01 04",
        "00 00 10 FB 00 00 01 E0 01 19 81 19 81 E0 10 FB 00 01 01 E0 01 19 81 19 81 E0",
        "00 00 01 01 FA 01 00 01 01 2C 00 02 9C 40 00 03 FF FF 00 01 57 35",
        "FF FF 01 04 01 FC 01 05 81 05 00 00",
        "00 00 10 FA 00 01 00 01 01 04 04 F9 00 01 00 01",
    };
    QList<QByteArray> seeds;
    for (const char *b : blocks) {
        for (char variant = 0; variant < 2; ++variant) {
            QByteArray block = fuzzHex(b);
            if (variant)
                block += QByteArray(128 - qMin<qsizetype>(128, block.size()), '\0');
            seeds << QByteArray(1, variant) + block;
        }
    }
    return seeds;
}
