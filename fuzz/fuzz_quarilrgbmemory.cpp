// Whatever an RGB keyboard's macro blocks hold: following chains, assembling macros, finding
// free blocks and writing a profile file's raw blocks back must stay inside the memory.
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"

#include "fuzz/fuzztarget.h"

#include <map>

namespace {

constexpr int BlockSize = 192;
constexpr int BlockCount = 35;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::map<int, QByteArray> blocks;
    for (int n = 0; n < BlockCount; ++n) {
        const size_t from = size_t(n) * BlockSize % (size ? size : 1);
        QByteArray b(reinterpret_cast<const char *>(data) + from, int(qMin<size_t>(BlockSize, size - from)));
        blocks[n] = b.leftJustified(BlockSize, '\0');
    }
    const int failing = size ? data[0] % 64 : -1;
    Keyboard::MacroMemory memory(
        Keyboard::MacroLayouts::quarilRGB(),
        [&](int n, uchar *into) {
            fuzzCheck(n >= 0 && n < BlockCount, "reads stay inside the memory");
            if (n == failing)
                return false;
            std::copy(blocks[n].cbegin(), blocks[n].cend(), into);
            return true;
        },
        [&](int n, const uchar *bytes) {
            fuzzCheck(n >= 0 && n < BlockCount, "writes stay inside the memory");
            blocks[n] = QByteArray(reinterpret_cast<const char *>(bytes), BlockSize);
            return true;
        });
    QList<int> firsts;
    for (size_t i = 0; i < qMin<size_t>(size, 8); ++i)
        firsts.append(data[i] % 40);
    QList<int> used = memory.usedBlocks(firsts);
    for (int n : used)
        fuzzCheck(firsts.contains(n) || (n >= 0 && n < BlockCount), "chains name blocks of the memory");
    for (int first : firsts) {
        QByteArray macro;
        const auto result = memory.assemble(first, &macro);
        fuzzCheck((result == Keyboard::MacroMemory::Assembly::Whole) != macro.isEmpty(), "a whole macro has bytes");
        fuzzCheck(macro.size() <= BlockSize * BlockCount, "a macro fits the memory");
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
