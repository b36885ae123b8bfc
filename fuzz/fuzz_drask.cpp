// Decoding whatever a mouse's macro slot holds, for every model and firmware form, then
// encoding and decoding that again.

#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"

#include "fuzz/fuzztarget.h"

namespace {

struct Model
{
    ushort productId;
    const char *firmware;
};

// One of each cursor-move form.
constexpr Model models[] = {
    {0xB40A, "1.00"}, {0xB401, "2.03"}, {0xB401, "2.04"}, {0xB404, "1.10"}, {0xB40B, "1.00"}, {0xB406, "1.02"},
    {0xB406, "1.03"}, {0xB408, "1.01"}, {0xB408, "1.02"}, {0xB407, "1.00"}, {0xB40F, "1.00"},
};

QByteArray encoded(Macro::Drask &macro, uint blockSize)
{
    uint length = blockSize;
    const uchar *data = macro.output(&length);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Model &model = models[(data[0] & 0x7F) % std::size(models)];
    const uint blockSize = (data[0] & 0x80) ? 128 : 256;
    const QString firmware = QString::fromLatin1(model.firmware);
    const uchar *block = data + 1;
    const uint length = uint(size - 1);

    const uint records = length >= 2 ? length - 2 : 0;
    const uint used = Macro::draskMacroLength(length >= 2 ? block + 2 : block, records);
    fuzzCheck(used <= records + 2, "record length stays within the records and the end");

    Macro::Drask first(DraskModels::moveForms(model.productId, firmware), 0);
    first.parse(block, length);
    fuzzCheck(first.repeatCount >= 0 && first.repeatCount <= 0xFFFF, "repeat count is 16 bits");
    const QByteArray once = encoded(first, blockSize);
    fuzzCheck(uint(once.size()) >= blockSize, "a block is at least the slot size");

    Macro::Drask second(DraskModels::moveForms(model.productId, firmware), 0);
    second.getSendStrings() = first.getSendStrings();
    second.parse(reinterpret_cast<const uchar *>(once.constData()), uint(once.size()));
    const QByteArray twice = encoded(second, blockSize);
    Macro::Drask third(DraskModels::moveForms(model.productId, firmware), 0);
    third.getSendStrings() = second.getSendStrings();
    third.parse(reinterpret_cast<const uchar *>(twice.constData()), uint(twice.size()));
    fuzzCheck(encoded(third, blockSize) == twice, "encoding a decoded block is stable");
    fuzzCheck(third.toStringList() == second.toStringList(), "decoding an encoded block is stable");
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    const struct
    {
        int model;
        const char *block;
    } cases[] = {
        {0, "00 00 04 FC 00 00 00 00"},
        {0, "00 00 10 FD 00 01 00 01 04 FC 00 64 FF CE"},
        {1, "00 00 08 F9 01 C8 08 FA 01 64 08 F9 01 C9 08 FA 01 65"},
        {2, "00 00 08 F9 01 C8 08 FA 01 64 04 FC 00 05 00 05"},
        {4, "00 00 10 FE 00 01 00 01 04 FD 00 64 FF CE"},
        {5, "00 00 08 F9 01 C8 08 FA 01 64 04 FD 07 FF 00 00"},
        {0, "00 00 00 E0 01 06 81 06 10 FB 00 00 01 E0 01 19 81 19 81 E0"},
        {0, "00 00 01 01 FA 01 00 01 01 2C 00 02 9C 40 00 03 FF FF 00 01 57 35"},
        {3, "FF FF 10 FD 00 01 00 01 04 FC 07 FF 00 00 04 FC 07 FF 00 00 04 FC 03 8A 00 00"},
        {9, "00 00 08 FA 01 64 01 F0 81 F0 01 F7 81 F8"},
    };
    QList<QByteArray> seeds;
    for (const auto &c : cases) {
        const QByteArray block = fuzzHex(c.block);
        seeds << QByteArray(1, char(c.model)) + block;
        seeds << QByteArray(1, char(c.model | 0x80)) + block + QByteArray(128 - qMin<qsizetype>(128, block.size()), '\0');
    }
    return seeds;
}
