#include "devices/keyboard/keyboardmacromemory.h"

#include "devices/keyboard/keyboardtransport.h"
#include "framework/macro.h"
#include "framework/macrotolm.h"

#include <QLoggingCategory>

#include <algorithm>

namespace Keyboard {

namespace {

constexpr int PairSize = 2;
// The bytes that tell a read block from a cleared one where a zero start marks it.
constexpr int LoadMarkSize = 4;

} // namespace

MacroStep quarilRecordStep(const MacroLayout &layout, const uchar *b, int pos, int length)
{
    if (pos + 1 >= length)
        return {MacroStep::Cut, 0, -1};
    if (b[pos] == 0x7F || b[pos] == 0xFF)
        return pos + 3 < length ? MacroStep{MacroStep::Record, 4, -1} : MacroStep{MacroStep::Cut, 0, -1};
    if (b[pos] == 0 && b[pos + 1] == 0)
        return {MacroStep::End, 2, -1};
    if (b[pos + 1] == layout.continuationMark)
        return {MacroStep::Continue, 2, int(b[pos])};
    return {MacroStep::Record, 2, -1};
}

MacroStep tolmRecordStep(const MacroLayout &layout, const uchar *b, int pos, int length)
{
    if (pos + 1 >= length)
        return {MacroStep::Cut, 0, -1};
    const uchar code = b[pos + 1];
    if (code == 0x00)
        return {MacroStep::End, 2, -1};
    if (code == layout.continuationMark)
        return {MacroStep::Continue, 2, int(b[pos])};
    if (code >= 0x01 && code <= 0x03)
        return {MacroStep::Record, b[pos] == 0x00 ? 4 : 2, -1};
    if (code == 0xF9 || code == 0xFA)
        return {MacroStep::Record, 6, -1};
    if (code == 0xFB)
        return {MacroStep::Record, 4, -1};
    return {MacroStep::Record, 2, -1};
}

MacroMemory::MacroMemory(MacroLayout layout, ReadBlock read, WriteBlock write)
    : shape(layout), readBlock(std::move(read)), writeBlock(std::move(write)),
      bytes(size_t(std::max(layout.blockSize, 0)) * size_t(std::max(layout.blockCount, 0)), 0),
      loaded(size_t(std::max(layout.blockCount, 0)), false)
{
    if (!shape.walker)
        shape.walker = &quarilRecordStep;
}

uchar *MacroMemory::block(int n)
{
    return isBlock(n) ? bytes.data() + size_t(n) * size_t(shape.blockSize) : nullptr;
}

const uchar *MacroMemory::block(int n) const
{
    return isBlock(n) ? bytes.data() + size_t(n) * size_t(shape.blockSize) : nullptr;
}

QByteArray MacroMemory::blockBytes(int n) const
{
    const uchar *b = block(n);
    return b ? QByteArray(reinterpret_cast<const char *>(b), shape.blockSize) : QByteArray();
}

bool MacroMemory::isLoaded(int n) const
{
    if (!isBlock(n))
        return false;
    if (shape.zeroStartUnread) {
        const uchar *b = block(n);
        return std::any_of(b, b + std::min(LoadMarkSize, shape.blockSize), [](uchar c) { return c != 0; });
    }
    return loaded[size_t(n)];
}

void MacroMemory::forget(int n)
{
    if (!isBlock(n))
        return;
    loaded[size_t(n)] = false;
    if (shape.zeroStartUnread)
        std::fill_n(block(n), std::min(LoadMarkSize, shape.blockSize), uchar(0));
}

void MacroMemory::forgetAll()
{
    for (int n = 0; n < shape.blockCount; ++n)
        forget(n);
}

bool MacroMemory::load(int n)
{
    if (!isBlock(n))
        return false;
    return isLoaded(n) || reload(n);
}

bool MacroMemory::reload(int n)
{
    if (!isBlock(n))
        return false;
    std::vector<uchar> fresh(size_t(shape.blockSize), 0);
    if (!readBlock || !readBlock(n, fresh.data())) {
        forget(n);
        return false;
    }
    std::copy(fresh.begin(), fresh.end(), block(n));
    loaded[size_t(n)] = true;
    return true;
}

bool MacroMemory::put(int n, const uchar *data)
{
    if (!isBlock(n) || !writeBlock)
        return false;
    if (!writeBlock(n, data)) {
        // What the keyboard holds now is not known: the block is read again when next needed.
        forget(n);
        return false;
    }
    std::copy(data, data + shape.blockSize, block(n));
    loaded[size_t(n)] = true;
    return true;
}

bool MacroMemory::store(int n, const uchar *data)
{
    if (!isBlock(n) || !writeBlock)
        return false;
    const bool written = writeBlock(n, data);
    // The copy holds what the keyboard holds, whatever the write did.
    const bool readBack = reload(n);
    return written && readBack;
}

int MacroMemory::repeatCount(int n) const
{
    const uchar *b = block(n);
    return b && shape.headerSize >= 2 ? int(b[0]) << 8 | int(b[1]) : 0;
}

QList<int> MacroMemory::usedBlocks(const QList<int> &firstBlocks, bool *readFailed)
{
    QList<int> used;
    for (int n : firstBlocks) {
        if (!used.contains(n))
            used.append(n);
    }
    const QList<int> firsts = used;
    for (int n : firsts) {
        if (isBlock(n) && !load(n) && readFailed)
            *readFailed = true;
    }
    for (int n : firsts) {
        if (isLoaded(n))
            followChain(n, shape.headerSize, used, readFailed);
    }
    return used;
}

void MacroMemory::followChain(int n, int from, QList<int> &used, bool *readFailed)
{
    if (isLoaded(n) && from >= 0 && from < shape.blockSize)
        followRecords(block(n) + from, shape.blockSize - from, used, readFailed);
}

void MacroMemory::followRecords(const uchar *records, int length, QList<int> &used, bool *readFailed)
{
    // Iterative: a chain visits each block at most once.
    const uchar *b = records;
    int size = length;
    while (b && size > 0) {
        int end = 0;
        const MacroStep step = closingStep(b, size, &end);
        if (step.kind != MacroStep::Continue)
            return;
        const int next = step.next;
        if (!isBlock(next) || used.contains(next))
            return;
        used.append(next);
        if (!load(next)) {
            if (readFailed)
                *readFailed = true;
            return;
        }
        b = block(next);
        size = shape.blockSize;
    }
}

int MacroMemory::freeBlock(const QList<int> &used) const
{
    for (int n = shape.blockCount - 1; n >= 0; --n) {
        if (!used.contains(n))
            return n;
    }
    return -1;
}

MacroStep MacroMemory::closingStep(const uchar *b, int length, int *end) const
{
    int pos = 0;
    while (true) {
        const MacroStep step = shape.walker(shape, b, pos, length);
        if (step.kind != MacroStep::Record) {
            *end = step.kind == MacroStep::Cut ? length : pos + step.size;
            return step;
        }
        pos += step.size;
    }
}

bool MacroMemory::closesWithin(const QByteArray &block, bool first, bool last) const
{
    if (block.size() != shape.blockSize)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(block.constData());
    int pos = first ? shape.headerSize : 0;
    while (true) {
        const MacroStep step = shape.walker(shape, b, pos, shape.blockSize);
        // The chain's last block links to no block of the memory (where a chain breaks off it
        // ends): a link to one would lead into another macro.
        if (step.kind == MacroStep::Continue && last && isBlock(step.next))
            return false;
        if (step.kind == MacroStep::End || step.kind == MacroStep::Continue)
            return pos + step.size <= shape.blockSize;
        if (step.kind == MacroStep::Cut)
            return last && shape.lastMayFill && pos == shape.blockSize;
        pos += step.size;
    }
}

int MacroMemory::realLength(const uchar *b, int length) const
{
    int end = 0;
    closingStep(b, length, &end);
    return end;
}

MacroMemory::Assembly MacroMemory::assemble(int first, QByteArray *out, QList<int> *chain)
{
    out->clear();
    const bool forgiving = shape.chainEndsWhereItBreaks;
    QList<int> visited;
    QByteArray result(shape.headerSize, '\0');
    const auto finish = [&] {
        result.append(PairSize, '\0');
        *out = result;
        if (chain)
            *chain = visited;
        return Assembly::Whole;
    };
    int current = first;
    int from = shape.headerSize;
    while (true) {
        if (!isBlock(current) || visited.contains(current))
            return forgiving ? finish() : Assembly::Malformed;
        if (!load(current))
            return forgiving ? finish() : Assembly::Unreadable;
        visited.append(current);
        const uchar *b = block(current);
        if (visited.size() == 1 && shape.assemblyKeepsRepeat)
            result = QByteArray(reinterpret_cast<const char *>(b), shape.headerSize);
        const char *records = reinterpret_cast<const char *>(b) + from;
        const int length = shape.blockSize - from;
        int end = 0;
        const MacroStep step = closingStep(b + from, length, &end);
        if (step.kind == MacroStep::Cut) {
            if (!forgiving)
                return Assembly::Malformed;
            result.append(records, length);
            return finish();
        }
        // The closing pair is not taken: a continuation goes on, and an end is written 00 00
        // whatever its first byte held.
        result.append(records, end - PairSize);
        if (step.kind == MacroStep::End)
            return finish();
        current = step.next;
        from = 0;
    }
}

namespace {

int encodedLength(Macro::Cmd *cmd)
{
    int length = 0;
    cmd->output(&length);
    return length;
}

} // namespace

bool MacroMemory::fits(const Macro::Cmds &macro) const
{
    // A command leaves room for its block's closing pair; the last one may fill the room to the
    // block's end where the layout lets a macro fill its last block.
    const qsizetype last = macro.commands.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const int length = encodedLength(macro.commands.at(i));
        // A last command as long as a block fills a block of its own.
        if (shape.lastMayFill && i == last && length == shape.blockSize)
            continue;
        if (length > shape.capacity() || (length == shape.capacity() && !(shape.lastMayFill && i == last)))
            return false;
    }
    return true;
}

QList<int> MacroMemory::plan(const Macro::Cmds &macro, bool atLimit) const
{
    QList<int> breaks;
    int total = shape.headerSize;
    const qsizetype last = macro.commands.size() - 1;
    for (int i = 0; i <= last; ++i) {
        const int length = encodedLength(macro.commands.at(i));
        total += length;
        const bool fillsLast = shape.lastMayFill && i == last && total == shape.blockSize;
        if ((atLimit ? total >= shape.capacity() : total > shape.capacity()) && !fillsLast) {
            breaks.append(i);
            total = length;
        }
    }
    return breaks;
}

bool MacroMemory::hasRoom(int first, const QList<int> &used, int breaks) const
{
    const qsizetype others = used.size() - used.count(first);
    return isBlock(first) && breaks >= 0 && others + 1 + breaks <= shape.blockCount;
}

bool MacroMemory::write(int first, const Macro::Cmds &macro, int repeat, const QList<int> &breaks, QList<int> &used,
                        bool readBackFirst)
{
    if (!hasRoom(first, used, int(breaks.size())))
        return false;
    // The whole chain is laid out before a block is written: a command that does not fit
    // leaves the keyboard as it was.
    QList<int> taken = used;
    if (!taken.contains(first))
        taken.append(first);
    QList<int> chain{first};
    std::vector<std::vector<uchar>> blocks(1, std::vector<uchar>(size_t(shape.blockSize), 0));
    if (shape.headerSize >= 2) {
        blocks[0][0] = uchar(repeat >> 8);
        blocks[0][1] = uchar(repeat);
    }
    int pos = shape.headerSize;
    int nextBreak = 0;
    const qsizetype last = macro.commands.size() - 1;
    for (int i = 0; i <= last; ++i) {
        if (nextBreak < breaks.size() && breaks.at(nextBreak) == i) {
            ++nextBreak;
            const int next = log ? chooseFreeBlock(taken, *log) : freeBlock(taken);
            if (next < 0)
                return false;
            blocks.back()[size_t(pos)] = uchar(next);
            blocks.back()[size_t(pos) + 1] = shape.continuationMark;
            taken.append(next);
            chain.append(next);
            blocks.emplace_back(size_t(shape.blockSize), uchar(0));
            pos = 0;
        }
        int length = 0;
        const uchar *encoded = macro.commands.at(i)->output(&length);
        // A plan made for this macro keeps every block within its capacity.
        const int room = shape.lastMayFill && i == last ? shape.blockSize : shape.capacity();
        if (length < 0 || pos + length > room)
            return false;
        if (encoded)
            std::copy(encoded, encoded + length, blocks.back().begin() + pos);
        pos += length;
    }
    // The zero filling is the end pair. The continuation blocks go first, the last of them
    // first, and the first block last: a write cut off anywhere leaves the first block as it
    // was, playing its old macro, until the whole new chain stands behind it.
    used = taken;
    for (qsizetype i = chain.size() - 1; i > 0; --i) {
        if (!store(chain.at(i), blocks[size_t(i)].data()))
            return false;
    }
    if (!put(first, blocks[0].data()))
        return false;
    // Once the first block is written the key plays the new macro, whatever its read-back says.
    if (readBackFirst)
        reload(first);
    return true;
}

bool MacroMemory::writeRaw(int first, const QList<QByteArray> &blocks, QList<int> &used)
{
    // The chain is laid out before a block is written, then written from its end: the first
    // block, which a key names, goes last and the macro it played stays whole until then.
    QList<int> targets;
    QList<QByteArray> laid;
    int target = first;
    for (int i = 0; i < blocks.size(); ++i) {
        if (!isBlock(target))
            return false;
        if (!used.contains(target))
            used.append(target);
        QByteArray data = blocks.at(i).left(shape.blockSize).leftJustified(shape.blockSize, '\0');
        auto *b = reinterpret_cast<uchar *>(data.data());
        const int from = i == 0 ? shape.headerSize : 0;
        int end = 0;
        const MacroStep step = closingStep(b + from, shape.blockSize - from, &end);
        const int length = from + end;
        int next = -1;
        if (step.kind == MacroStep::Continue && i + 1 < blocks.size()) {
            next = freeBlock(used);
            if (next < 0)
                return false;
            b[length - 2] = uchar(next);
        } else if (step.kind == MacroStep::Continue) {
            // The file's chain names a block it does not carry: end the macro here.
            b[length - 2] = 0;
            b[length - 1] = 0;
        }
        targets.append(target);
        laid.append(data);
        if (next < 0)
            break;
        target = next;
    }
    for (qsizetype i = targets.size() - 1; i >= 0; --i) {
        if (!store(targets.at(i), reinterpret_cast<const uchar *>(laid.at(i).constData())))
            return false;
    }
    return true;
}

int MacroMemory::chooseFreeBlock(const QList<int> &used, const QLoggingCategory &log) const
{
    const int n = freeBlock(used);
    if (n < 0)
        qCDebug(log) << "Macro Key full ALERT!!!!!!";
    else if (n < shape.recordingBlocks)
        qCDebug(log) << "Macro Index OTF Key conflict ALERT!!!!!!";
    return n;
}

QList<int> MacroMemory::usedRereading(int n, const std::function<QList<int>()> &gather)
{
    const QByteArray kept = blockBytes(n);
    forget(n);
    const QList<int> used = gather();
    if (uchar *cached = block(n))
        std::copy(kept.cbegin(), kept.cend(), cached);
    return used;
}

QList<int> MacroMemory::usedBlocksRenewing(const QList<int> &firstBlocks, bool *wrote)
{
    QList<int> used;
    QList<int> readNow;
    for (int first : firstBlocks) {
        if (used.contains(first))
            continue;
        used.append(first);
        if (!isBlock(first) || isLoaded(first) || !reload(first))
            continue;
        readNow.append(first);
        if (!Macro::isLegacyDownloadMacro(block(first)))
            continue;
        std::vector<uchar> current(block(first), block(first) + shape.blockSize);
        Macro::downloadMacro(current.data(), uint(shape.blockSize));
        store(first, current.data());
        *wrote = true;
    }
    const QList<int> firsts = used;
    for (int n : firsts) {
        if (isLoaded(n) || readNow.contains(n))
            followRecords(block(n) + shape.headerSize, shape.blockSize - shape.headerSize, used);
    }
    return used;
}

bool MacroMemory::writeMacro(Macro::Tolm &codec, int first, const QList<int> &used, bool readBackFirst)
{
    uint whole = 0;
    codec.output(&whole); // fills in the move an empty macro is given
    if (!fits(codec))
        return false;
    const QList<int> breaks = plan(codec, true);
    if (!hasRoom(first, used, int(breaks.size())))
        return false;
    QList<int> taken = used;
    // A failed block write leaves the copy as the keyboard has it, and the key its old macro.
    return write(first, codec, codec.repeatCount, breaks, taken, readBackFirst);
}

} // namespace Keyboard
