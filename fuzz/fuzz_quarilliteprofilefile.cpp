// What a Quaril Lite profile file and macro memory of any bytes give the program: the file
// reader takes a whole file or nothing, and what it takes writes back to the same contents; a
// file the checks take, written into a memory that holds another profile's macro, leaves every
// chain in the memory and apart from the others; a macro memory of any blocks, followed from
// any block, ends within the memory.

#include "fuzz/fuzzchains.h"
#include "fuzz/fuzztarget.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/quarillite/quarillitemodels.h"

#include <QBuffer>

#include <array>
#include <cstring>
#include <vector>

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

// A keyboard's macro memory and one profile's key table, for the file's keys to be written into:
// another profile plays a macro of two blocks, 99 and 98.
struct FileKeyboard
{
    static constexpr int OtherFirst = 99;
    Keyboard::MacroLayout layout = Keyboard::MacroLayouts::quarilLite(LiteShape.blockCount);
    std::vector<QByteArray> blocks;
    std::array<uchar, 4 * LiteShape.keyCount> keys{};
    Keyboard::MacroMemory memory;

    FileKeyboard()
        : blocks(size_t(LiteShape.blockCount), QByteArray(LiteShape.blockSize, '\0')),
          memory(
              layout,
              [this](int n, uchar *into) {
                  std::memcpy(into, blocks[size_t(n)].constData(), size_t(LiteShape.blockSize));
                  return true;
              },
              [this](int n, const uchar *data) {
                  blocks[size_t(n)] = QByteArray(reinterpret_cast<const char *>(data), LiteShape.blockSize);
                  return true;
              })
    {
        blocks[OtherFirst] = fuzzHex("00 01 04 01 62 fc").leftJustified(LiteShape.blockSize, '\0');
        blocks[OtherFirst - 1] = fuzzHex("04 01").leftJustified(LiteShape.blockSize, '\0');
    }
    QList<int> firsts() const
    {
        QList<int> list{OtherFirst};
        for (int k = 0; k < LiteShape.keyCount; ++k)
            if (keys[size_t(4 * k)] == Keyboard::ProfileFile::MacroKind)
                list.append(keys[size_t(4 * k + 2)]);
        return list;
    }

    // What taking the file's key records asks of the device and the profile.
    Keyboard::MacroMemory &macroMemory() { return memory; }
    int macroBlockCount() const { return LiteShape.blockCount; }
    bool isMacroBlockShared(int block, const FileKeyboard *, int key) const
    {
        const QList<int> list = firsts();
        return block == OtherFirst || list.count(block) > (keys[size_t(4 * key + 2)] == block ? 1 : 0);
    }
    QList<int> usedMacroBlocks() { return memory.usedBlocks(firsts()); }
    QList<int> usedMacroBlocksRereading(int n)
    {
        return memory.usedRereading(n, [this] { return usedMacroBlocks(); });
    }
    int freeMacroBlock(const QList<int> &used) const { return memory.freeBlock(used); }
    void closeCommandInterface() {}
    const uchar *keyDefinition(int k) const { return keys.data() + 4 * k; }
    bool canTakeDefinition(uchar, const uchar *) const { return true; }
    bool setKeyDefinition(uchar k, const uchar *d)
    {
        std::memcpy(keys.data() + 4 * k, d, 4);
        return true;
    }
    void setKeyArguments(uchar, const QStringList &) {}
    void setMacroTexts(uchar, const QStringList &) {}
};

// The checks a keyboard makes of a file it read whole before any of it is written.
bool checksTake(const Keyboard::ProfileFile::Contents &f, const Keyboard::MacroMemory &memory)
{
    for (const Keyboard::ProfileFile::KeyRecord &r : f.keys)
        for (qsizetype i = 0; i < r.blocks.size(); ++i)
            if (!memory.closesWithin(r.blocks.at(i), i == 0, i + 1 == r.blocks.size()))
                return false;
    return Keyboard::ProfileFile::keyWithReference(f) < 0
        && Keyboard::ProfileFile::keyWithUnsoundChain(f.keys, memory.layout()) < 0;
}

void checkImport(const QByteArray &bytes)
{
    const auto f = parse(bytes);
    if (!f)
        return;
    FileKeyboard keyboard;
    if (!checksTake(*f, keyboard.memory))
        return;
    Keyboard::ProfileFile::applyKeyRecords(keyboard, keyboard, f->keys);
    const auto blockOf = [&keyboard](int n) { return keyboard.blocks[size_t(n)]; };
    fuzzCheck(fuzzChainsApart(keyboard.layout, blockOf, keyboard.firsts()),
              "a file the checks take leaves every chain in the memory and apart");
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
    checkImport(QByteArray(reinterpret_cast<const char *>(data), int(size)));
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
    // Keys 0 and 1 with a macro of one block each.
    QByteArray ones = plain;
    const QByteArray one = fuzzHex("0b 80 05 00 00 00 00 00 00 00 00 00 00 00 00 01 00 01 04 01")
        + QByteArray(124, '\0');
    ones.replace(9, 16, one + QByteArray(one).replace(2, 1, "\x07"));
    // Key 0's one block links past the memory: the checks refuse it.
    QByteArray past = plain;
    past.replace(9, 8, QByteArray(one).replace(20, 2, fuzzHex("c8 fc")));
    return {plain, macro, ones, past, fuzzHex("02"), QByteArray()};
}
