// What a Quaril Lite profile file and macro memory of any bytes give the program: the file
// reader takes a whole file or nothing, and what it takes writes back to the same contents; a
// macro memory of any blocks, followed from any block, ends within the memory.

#include "fuzz/fuzztarget.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/quarillite/quarillitemodels.h"

#include <QBuffer>

#include <cstring>

namespace {

constexpr Keyboard::ProfileFile::Shape LiteShape{5, 144, 100, 128};

std::optional<Keyboard::ProfileFile::Contents> parse(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Keyboard::ProfileFile::read(buffer, LiteShape);
}

void checkFile(const QByteArray &bytes)
{
    const auto f = parse(bytes);
    if (!f)
        return;
    fuzzCheck(f->keys.size() == LiteShape.keyCount && f->notices.size() == LiteShape.keyCount,
              "a taken file has every key");
    fuzzCheck(f->profileBytes.size() == LiteShape.profileBytes, "a taken file has the profile bytes");
    for (const Keyboard::ProfileFile::KeyRecord &r : f->keys) {
        fuzzCheck(r.blocks.size() <= LiteShape.blockCount, "no more blocks than the memory has");
        for (const QByteArray &b : r.blocks)
            fuzzCheck(b.size() == LiteShape.blockSize, "every block is whole");
        fuzzCheck(r.isMacro() || r.blocks.isEmpty(), "only a macro key brings blocks");
    }
    const QByteArray again = Keyboard::ProfileFile::write(*f);
    const auto g = parse(again);
    fuzzCheck(g.has_value(), "a written file is taken");
    fuzzCheck(Keyboard::ProfileFile::write(*g) == again, "a written file reads back the same");
}

void checkMemory(const uint8_t *data, size_t size)
{
    const Keyboard::MacroLayout layout = Keyboard::MacroLayouts::quarilLite(QuarilLiteModels[0].macroBlocks);
    std::vector<uchar> image(size_t(layout.blockCount * layout.blockSize), 0);
    for (size_t i = 0; i < image.size() && size; ++i)
        image[i] = data[i % size];
    int reads = 0;
    Keyboard::MacroMemory memory(
        layout,
        [&](int block, uchar *into) {
            ++reads;
            std::memcpy(into, image.data() + size_t(block * layout.blockSize), size_t(layout.blockSize));
            return true;
        },
        [](int, const uchar *) { return true; });
    for (int first = 0; first < layout.blockCount; first += 7) {
        QByteArray macro;
        QList<int> chain;
        memory.assemble(first, &macro, &chain);
        fuzzCheck(chain.size() <= layout.blockCount, "a chain takes each block once");
        for (int b : chain)
            fuzzCheck(memory.isBlock(b), "a chain stays in the memory");
        fuzzCheck(macro.size() <= layout.blockCount * layout.blockSize + 2, "a macro is no longer than the memory");
    }
    const QList<int> used = memory.usedBlocks({0, 50, 99, 100, 255});
    for (int b : used)
        fuzzCheck(b == 100 || b == 255 || memory.isBlock(b), "the used blocks are in the memory");
    fuzzCheck(reads <= layout.blockCount * 2, "each block is read a bounded number of times");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    checkFile(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    checkMemory(data, size);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    // A file of the right shape with no macro key; a macro key with two blocks.
    QByteArray plain = fuzzHex("01 00 00 05 02 01 ff 00 00");
    for (int k = 0; k < 144; ++k)
        plain += fuzzHex("00 00 04 00 00 00 00 00");
    for (int i = 0; i < 4; ++i)
        plain += fuzzHex("ff ff ff ff");
    for (int k = 0; k < 144; ++k)
        plain += fuzzHex("00 00 00 00");
    QByteArray macro = plain;
    const QByteArray record = fuzzHex("0b 80 63 00 00 00 00 00 00 00 00 00 00 00 00 02")
        + QByteArray(124, '\x01') + fuzzHex("62 fc") + QByteArray(2, '\0') + fuzzHex("01 04 00 00")
        + QByteArray(124, '\0');
    macro.replace(9, 8, record);
    return {plain, macro, fuzzHex("02"), QByteArray()};
}
