#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QLoggingCategory;

namespace Macro {
class Cmds;
class Tolm;
}

// The macro memory of the keyboards that play macros themselves: a number of equal blocks; a
// macro key names the first block of its macro, the first block starts with a header (the
// repeat count), and a macro longer than a block continues in further blocks, each block
// ending in an end pair or a continuation pair that names the next block. The device object
// keeps a copy of the blocks it has read; this class follows chains, finds free blocks and
// writes macros into chains, reading and writing blocks through the device's callbacks. What
// differs between keyboards is a layout row (keyboardmacrolayouts.h).
namespace Keyboard {

struct MacroLayout;

// One step over a block's records, from the start of a record.
struct MacroStep
{
    enum Kind { Record, End, Continue, Cut };
    Kind kind = Cut;
    int size = 0;     // bytes of this record or pair
    int next = -1;    // the block a continuation names
};
// The family's record rule: the step at pos of bytes[0..length). A record may run past length;
// the next step from there is Cut.
using MacroWalker = MacroStep (*)(const MacroLayout &layout, const uchar *bytes, int pos, int length);

// Two-byte key records, four-byte waits that start with 0x7F or 0xFF, [00 00] end.
MacroStep quarilRecordStep(const MacroLayout &layout, const uchar *bytes, int pos, int length);
// Records judged by their second byte: 00 ends, the mark continues in the block the first byte
// names, long delays (01-03 after a 00) and text references (FB) take four bytes, mouse moves
// (F9, FA) six, everything else two.
MacroStep tolmRecordStep(const MacroLayout &layout, const uchar *bytes, int pos, int length);

struct MacroLayout
{
    int blockSize = 192;
    int blockCount = 35;
    int headerSize = 2;              // the repeat count, big-endian, before the first records
    quint8 macroKind = 0x04;         // byte 0 of a macro key's definition
    int firstBlockByte = 2;          // the definition byte that names the first block
    quint8 continuationMark = 0xFC;  // the link rule: [n, mark] continues at byte 0 of block n
    MacroWalker walker = &quarilRecordStep;
    // A block whose first four bytes are zero counts as not read (the keyboard's own copy rule:
    // the device clears them to have a block read again); otherwise a flag per block says so.
    bool zeroStartUnread = false;
    // The last command of a macro may fill its block to the last byte, with no end pair.
    bool lastMayFill = false;
    // A chain that loops, leaves the memory, cannot be read or runs into a block without a
    // closing pair ends there as if it had an end pair; otherwise such a macro is malformed.
    bool chainEndsWhereItBreaks = false;
    // An assembled macro starts with the first block's repeat count (else with zero bytes).
    bool assemblyKeepsRepeat = false;
    // Blocks below this are where the keyboard's own recordings go; they are handed out last.
    int recordingBlocks = 0;

    // Records a block holds before its closing pair.
    constexpr int capacity() const { return blockSize - 2; }
};

class MacroMemory
{
public:
    using ReadBlock = std::function<bool(int block, uchar *into)>;
    using WriteBlock = std::function<bool(int block, const uchar *data)>;

    MacroMemory(MacroLayout layout, ReadBlock read, WriteBlock write);

    const MacroLayout &layout() const { return shape; }
    bool isBlock(int n) const { return n >= 0 && n < shape.blockCount; }
    // The copy of block n (blockSize bytes); null outside the memory.
    uchar *block(int n);
    const uchar *block(int n) const;
    QByteArray blockBytes(int n) const;
    bool isLoaded(int n) const;
    // Block n counts as not read (its copy is kept until it is read again; where a zero start
    // marks it, the first four bytes are cleared).
    void forget(int n);
    void forgetAll();
    // Reads block n unless it is loaded; false when it is outside or the read failed.
    bool load(int n);
    // Reads block n again.
    bool reload(int n);
    // Writes data to block n and reads it back into the copy.
    bool store(int n, const uchar *data);
    // Writes data to block n without reading it back: the copy takes data, or counts as not
    // read when the write failed.
    bool put(int n, const uchar *data);

    // The header's repeat count of a first block; 0 outside.
    int repeatCount(int n) const;

    // The blocks that the macros starting in firstBlocks occupy: those first blocks (in order,
    // once each, numbers outside the memory included as given) and every block their chains
    // reach. Blocks not yet read are read; *readFailed is set when one of them could not be.
    QList<int> usedBlocks(const QList<int> &firstBlocks, bool *readFailed = nullptr);
    // Follows the chain from block n (its records start at from) and appends the blocks it
    // reaches to used; stops at a block already listed or outside the memory.
    void followChain(int n, int from, QList<int> &used, bool *readFailed = nullptr);
    // The same from records in hand (length bytes of them).
    void followRecords(const uchar *records, int length, QList<int> &used, bool *readFailed = nullptr);
    // The highest block that is not in used, or -1.
    int freeBlock(const QList<int> &used) const;
    // The same, saying in the log when the memory is full or the block is one the keyboard's
    // own recordings may take.
    int chooseFreeBlock(const QList<int> &used, const QLoggingCategory &log) const;
    // What gather finds in use while block n counts as not read: its present chain is read
    // again from the keyboard. The copy of block n is left as it was.
    QList<int> usedRereading(int n, const std::function<QList<int>()> &gather);
    // usedBlocks for the first blocks of every macro key: each first block not yet read is read
    // once (also one whose start reads as zero, which still counts as not read afterwards), and
    // an old download macro among them is replaced by the current one in the keyboard; *wrote
    // is set then.
    QList<int> usedBlocksRenewing(const QList<int> &firstBlocks, bool *wrote);
    // Where the choice of a free block is told (the keyboard's recording blocks taken); none by
    // default.
    void setLog(const QLoggingCategory *category) { log = category; }

    enum class Assembly { Whole, Malformed, Unreadable };
    // The macro from block first: the header, then every record of the chain and the end pair.
    // Unreadable when a block could not be read, Malformed when a block ends in no pair or the
    // chain loops or leaves the memory; out is then empty. A layout whose chains end where they
    // break gives Whole for those, the macro ending there.
    Assembly assemble(int first, QByteArray *out, QList<int> *chain = nullptr);
    // Used length of a run of records (pair included), or length when it ends in no pair.
    int realLength(const uchar *bytes, int length) const;
    // Whether the records of a block (a chain's first from behind the header) end within it: in
    // a closing pair, or, for the chain's last block where the layout lets a macro fill it, with
    // a record that ends at its last byte. Records that run past the block would be played on
    // into whatever the next block holds; a last block's link, into another macro.
    bool closesWithin(const QByteArray &block, bool first, bool last) const;

    // Whether every command of the macro leaves room for its block's closing pair.
    bool fits(const Macro::Cmds &macro) const;
    // Command indexes that start a new block when the macro's records are laid out behind the
    // header. atLimit: a command that brings a block exactly to its capacity starts the next.
    QList<int> plan(const Macro::Cmds &macro, bool atLimit) const;
    // Whether a macro of 1 + breaks blocks from block first fits beside the blocks in used (a
    // first block that used already lists is counted once).
    bool hasRoom(int first, const QList<int> &used, int breaks) const;
    // Writes the macro into block first and as many free blocks (highest first) as the plan
    // needs, each closed by its pair; used gets every block of the chain, in its order. The
    // continuation blocks are written first and block first last, so the macro block first
    // played before stays whole until the new one is. False, with nothing written, when the
    // blocks are not there or a command does not fit; false when a write failed (block first
    // was then not written when another block's write failed): true exactly when block first
    // was written. readBackFirst: block first is read back after its write (else the caller
    // reads it when it needs to).
    bool write(int first, const Macro::Cmds &macro, int repeatCount, const QList<int> &breaks, QList<int> &used,
               bool readBackFirst = true);
    // Writes a macro file's commands from block first on, beside the blocks in used; false,
    // with nothing written, when they do not fit (readBackFirst as for write).
    bool writeMacro(Macro::Tolm &codec, int first, const QList<int> &used, bool readBackFirst = true);
    // Writes raw blocks (each blockSize bytes, as a profile file carries them) from block first
    // on: each continuation pair is pointed at a free block of this memory, so another macro's
    // blocks are never overwritten. Written from the chain's end, block first last. False, with
    // nothing written, when a free block is missing; false when a write failed (block first was
    // then not written when another block's write failed).
    bool writeRaw(int first, const QList<QByteArray> &blocks, QList<int> &used);

private:
    // The step that closes a run of records, with *end just behind it; Cut when none does.
    MacroStep closingStep(const uchar *bytes, int length, int *end) const;

    MacroLayout shape;
    ReadBlock readBlock;
    WriteBlock writeBlock;
    std::vector<uchar> bytes;
    std::vector<bool> loaded;
    const QLoggingCategory *log = nullptr;
};

} // namespace Keyboard
