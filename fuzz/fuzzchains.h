#pragma once

// What the keyboard targets ask of a macro memory after a profile file was taken: the chain of
// every macro key stays in the memory, never comes back into itself, and shares no block with
// the chain of a key that starts in another block.

#include "devices/keyboard/keyboardmacromemory.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// The blocks of the chain from first as the keyboard follows it, read with blockOf; nullopt when
// it leaves the memory or comes back into itself.
inline std::optional<QList<int>> fuzzChainFrom(const Keyboard::MacroLayout &layout,
                                               const std::function<QByteArray(int)> &blockOf, int first)
{
    QList<int> chain;
    int n = first;
    int pos = layout.headerSize;
    while (true) {
        if (n < 0 || n >= layout.blockCount || chain.contains(n))
            return std::nullopt;
        chain.append(n);
        const QByteArray block = blockOf(n).leftJustified(layout.blockSize, '\0');
        const auto *b = reinterpret_cast<const uchar *>(block.constData());
        Keyboard::MacroStep step;
        // Every record takes two bytes at least.
        for (int steps = 0; steps <= layout.blockSize; ++steps) {
            step = layout.walker(layout, b, pos, layout.blockSize);
            if (step.kind != Keyboard::MacroStep::Record || step.size <= 0)
                break;
            pos += step.size;
        }
        if (step.kind != Keyboard::MacroStep::Continue)
            return chain;
        n = step.next;
        pos = 0;
    }
}

// Whether the chains from every first block are sound and apart (keys that start in one block
// play one macro).
inline bool fuzzChainsApart(const Keyboard::MacroLayout &layout, const std::function<QByteArray(int)> &blockOf,
                            const QList<int> &firsts)
{
    QList<QList<int>> chains;
    QList<int> starts;
    for (int first : firsts) {
        if (starts.contains(first))
            continue;
        const std::optional<QList<int>> chain = fuzzChainFrom(layout, blockOf, first);
        if (!chain)
            return false;
        for (const QList<int> &other : std::as_const(chains))
            for (int b : *chain)
                if (other.contains(b))
                    return false;
        starts.append(first);
        chains.append(*chain);
    }
    return true;
}

// The first block of every macro key of every profile, as the device holds them.
template <class Device>
QList<int> fuzzMacroFirsts(Device &device, uchar macroKind)
{
    QList<int> firsts;
    for (auto *profile : device.profiles()) {
        for (int k = 0; k < device.keyCount(); ++k) {
            const uchar *d = profile->keyDefinition(k);
            if (d && d[0] == macroKind)
                firsts << d[2];
        }
    }
    return firsts;
}
