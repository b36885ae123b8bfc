// Whatever a keyboard's macro blocks hold: following chains, assembling macros, finding free
// blocks and writing a profile file's raw blocks back must stay inside the memory.
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quarillite/quarillitemodels.h"

#include "fuzz/fuzztarget.h"

#include <map>

namespace {

void exercise(const Keyboard::MacroLayout &layout, const uint8_t *data, size_t size)
{
    const int blockSize = layout.blockSize;
    const int blockCount = layout.blockCount;
    std::map<int, QByteArray> blocks;
    for (int n = 0; n < blockCount; ++n) {
        const size_t from = size_t(n) * size_t(blockSize) % (size ? size : 1);
        QByteArray b(reinterpret_cast<const char *>(data) + from, int(qMin<size_t>(size_t(blockSize), size - from)));
        blocks[n] = b.leftJustified(blockSize, '\0');
    }
    const int failing = size ? data[0] % 64 : -1;
    Keyboard::MacroMemory memory(
        layout,
        [&](int n, uchar *into) {
            fuzzCheck(n >= 0 && n < blockCount, "reads stay inside the memory");
            if (n == failing)
                return false;
            std::copy(blocks[n].cbegin(), blocks[n].cend(), into);
            return true;
        },
        [&](int n, const uchar *bytes) {
            fuzzCheck(n >= 0 && n < blockCount, "writes stay inside the memory");
            blocks[n] = QByteArray(reinterpret_cast<const char *>(bytes), blockSize);
            return true;
        });
    QList<int> firsts;
    for (size_t i = 0; i < qMin<size_t>(size, 8); ++i)
        firsts.append(data[i] % (blockCount + 5));
    QList<int> used = memory.usedBlocks(firsts);
    for (int n : used)
        fuzzCheck(firsts.contains(n) || (n >= 0 && n < blockCount), "chains name blocks of the memory");
    for (int first : firsts) {
        QByteArray macro;
        QList<int> chain;
        const auto result = memory.assemble(first, &macro, &chain);
        fuzzCheck((result == Keyboard::MacroMemory::Assembly::Whole) != macro.isEmpty(), "a whole macro has bytes");
        // Header, every block's records, one end pair.
        fuzzCheck(macro.size() <= blockSize * blockCount + 2, "a macro fits the memory");
        for (int n : std::as_const(chain))
            fuzzCheck(memory.isBlock(n) && chain.count(n) == 1, "a chain holds blocks of the memory, once");
        if (result == Keyboard::MacroMemory::Assembly::Whole)
            fuzzCheck(macro.endsWith(QByteArray(2, '\0')), "a whole macro ends in an end pair");
    }
    const int free = memory.freeBlock(used);
    fuzzCheck(free < 0 || !used.contains(free), "a free block is not in use");
    if (free >= 0) {
        QList<QByteArray> raw{blocks[0], blocks[1], blocks[2]};
        const QList<int> before = used;
        memory.writeRaw(free, raw, used);
        for (int n : before)
            fuzzCheck(used.contains(n), "writing keeps the used blocks listed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The 192-byte blocks of the RGB keyboards and the 128-byte chains of the others.
    exercise(Keyboard::MacroLayouts::quarilRGB(), data, size);
    exercise(Keyboard::MacroLayouts::quarilLite(QuarilLiteModels[0].macroBlocks), data, size);
    return 0;
}

QList<QByteArray> kelmFuzzSeeds()
{
    return {
        fuzzHex("22 00 01 01 04 81 04 00 00"),
        fuzzHex("22 21 00 01 01 04 21 fc") + QByteArray(184, '\0') + fuzzHex("81 04 00 00"),
        fuzzHex("22 00 01 7f 00 00 0c 22 fc"),
    };
}
