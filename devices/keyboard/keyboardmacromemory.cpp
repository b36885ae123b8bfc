#include "devices/keyboard/keyboardmacromemory.h"

#include "devices/keyboard/keyboardtransport.h"
#include "framework/macro.h"

#include <algorithm>

namespace Keyboard {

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

MacroMemory::MacroMemory(MacroLayout layout, MacroWalker walker, ReadBlock read, WriteBlock write)
    : shape(layout), walk(walker), readBlock(std::move(read)), writeBlock(std::move(write)),
      bytes(size_t(layout.blockSize) * size_t(layout.blockCount), 0), loaded(size_t(layout.blockCount), false)
{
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
    return isBlock(n) && loaded[size_t(n)];
}

void MacroMemory::forget(int n)
{
    if (isBlock(n))
        loaded[size_t(n)] = false;
}

void MacroMemory::forgetAll()
{
    std::fill(loaded.begin(), loaded.end(), false);
}

bool MacroMemory::load(int n)
{
    if (!isBlock(n))
        return false;
    return loaded[size_t(n)] || reload(n);
}

bool MacroMemory::reload(int n)
{
    if (!isBlock(n))
        return false;
    std::vector<uchar> fresh(size_t(shape.blockSize), 0);
    if (!readBlock || !readBlock(n, fresh.data())) {
        loaded[size_t(n)] = false;
        return false;
    }
    std::copy(fresh.begin(), fresh.end(), block(n));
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
    // Iterative: a chain visits each block at most once.
    int current = n;
    int pos = from;
    while (isLoaded(current)) {
        const uchar *b = block(current);
        const MacroStep step = walk(shape, b, pos, shape.blockSize);
        if (step.kind == MacroStep::Record) {
            pos += step.size;
            continue;
        }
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
        current = next;
        pos = 0;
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

int MacroMemory::realLength(const uchar *b, int length) const
{
    int pos = 0;
    while (pos < length) {
        const MacroStep step = walk(shape, b, pos, length);
        if (step.kind == MacroStep::Cut)
            return length;
        pos += step.size;
        if (step.kind != MacroStep::Record)
            return pos;
    }
    return length;
}

MacroMemory::Assembly MacroMemory::assemble(int first, QByteArray *out, QList<int> *chain)
{
    out->clear();
    QList<int> visited;
    int current = first;
    int from = shape.headerSize;
    QByteArray result(shape.headerSize, '\0');
    while (true) {
        if (!isBlock(current) || visited.contains(current)) {
            return Assembly::Malformed;
        }
        if (!load(current))
            return Assembly::Unreadable;
        visited.append(current);
        const uchar *b = block(current) + from;
        const int length = shape.blockSize - from;
        int pos = 0;
        MacroStep step;
        while (true) {
            step = walk(shape, b, pos, length);
            if (step.kind != MacroStep::Record)
                break;
            pos += step.size;
        }
        if (step.kind == MacroStep::Cut)
            return Assembly::Malformed;
        if (step.kind == MacroStep::End) {
            result.append(reinterpret_cast<const char *>(b), pos + 2);
            *out = result;
            if (chain)
                *chain = visited;
            return Assembly::Whole;
        }
        result.append(reinterpret_cast<const char *>(b), pos);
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

QList<int> MacroMemory::plan(const Macro::Cmds &macro, bool atLimit) const
{
    QList<int> breaks;
    int total = shape.headerSize;
    for (int i = 0; i < macro.commands.size(); ++i) {
        const int length = encodedLength(macro.commands.at(i));
        total += length;
        if (atLimit ? total >= shape.capacity() : total > shape.capacity()) {
            breaks.append(i);
            total = length;
        }
    }
    return breaks;
}

bool MacroMemory::write(int first, const Macro::Cmds &macro, int repeat, const QList<int> &breaks, QList<int> &used)
{
    if (!isBlock(first))
        return false;
    std::vector<uchar> buffer(size_t(shape.blockSize), 0);
    if (!used.contains(first))
        used.append(first);
    if (shape.headerSize >= 2) {
        buffer[0] = uchar(repeat >> 8);
        buffer[1] = uchar(repeat);
    }
    int pos = shape.headerSize;
    int current = first;
    bool ok = true;
    int nextBreak = 0;
    for (int i = 0; i < macro.commands.size(); ++i) {
        if (nextBreak < breaks.size() && breaks.at(nextBreak) == i) {
            ++nextBreak;
            const int next = freeBlock(used);
            if (next < 0)
                return false;
            buffer[size_t(pos)] = uchar(next);
            buffer[size_t(pos) + 1] = shape.continuationMark;
            ok = store(current, buffer.data()) && ok;
            used.append(next);
            current = next;
            std::fill(buffer.begin(), buffer.end(), 0);
            pos = 0;
        }
        int length = 0;
        const uchar *encoded = macro.commands.at(i)->output(&length);
        // A plan made for this macro keeps every block within its capacity.
        if (pos + length > shape.capacity())
            return false;
        std::copy(encoded, encoded + length, buffer.begin() + pos);
        pos += length;
    }
    return store(current, buffer.data()) && ok;
}

bool MacroMemory::writeRaw(int first, const QList<QByteArray> &blocks, QList<int> &used)
{
    int target = first;
    bool ok = true;
    for (int i = 0; i < blocks.size(); ++i) {
        if (!isBlock(target))
            return false;
        if (!used.contains(target))
            used.append(target);
        QByteArray data = blocks.at(i).left(shape.blockSize).leftJustified(shape.blockSize, '\0');
        auto *b = reinterpret_cast<uchar *>(data.data());
        const int from = i == 0 ? shape.headerSize : 0;
        const int used_ = realLength(b + from, shape.blockSize - from);
        const int length = from + used_;
        const bool continues = used_ >= 2 && b[length - 1] == shape.continuationMark;
        int next = -1;
        if (continues && i + 1 < blocks.size()) {
            next = freeBlock(used);
            if (next < 0)
                return false;
            b[length - 2] = uchar(next);
        } else if (continues) {
            // The file's chain names a block it does not carry: end the macro here.
            b[length - 2] = 0;
            b[length - 1] = 0;
        }
        ok = store(target, b) && ok;
        if (next < 0)
            break;
        target = next;
    }
    return ok;
}

} // namespace Keyboard
