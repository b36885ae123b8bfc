#pragma once

#include "sim/simdevice.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// The two-byte records of the macro a simulated keyboard plays from block first: the header
// skipped, each [n FC] followed to byte 0 of block n, up to the end pair or the end of a block.
// A link into a block never written reads as that block's zero bytes: the records so far.
template <typename Sim>
QByteArray playedRecords(const Sim &sim, int first, int blockSize)
{
    QByteArray records;
    QList<int> seen;
    int block = first;
    int pos = 2;
    while (!seen.contains(block)) {
        seen.append(block);
        const QByteArray b = sim.macroBlock(block);
        if (b.size() < blockSize)
            return records;
        for (; pos + 1 < blockSize; pos += 2) {
            if (quint8(b.at(pos + 1)) == 0xFC)
                break;
            if (b.at(pos) == 0 && b.at(pos + 1) == 0)
                return records;
            records += b.mid(pos, 2);
        }
        if (pos + 1 >= blockSize)
            return records;
        block = quint8(b.at(pos));
        pos = 0;
    }
    return records + QByteArray("loop");
}

// A macro of several blocks written over a key's one-block macro, the keyboard gone after k
// reports, for every k up to the reports the whole write takes: the keyboard plays the old
// macro or the new one whole, never a chain into a block not written, and the program's copy
// names the file of the one it plays (and says so when it is the old one).
struct MacroCut
{
    int key = 0;
    int head = 0;          // the key's first block
    int blockSize = 128;
    QString oldFile;       // absolute paths
    QString newFile;
    QString oldArgument;   // as the key's arguments name them
    QString newArgument;
};

template <typename Rig>
void checkCutMacroWrites(const std::function<std::unique_ptr<Rig>()> &make,
                         const std::function<MacroCut(Rig &)> &files,
                         const std::function<bool(Rig &, int key, const QString &file)> &assign)
{
    // The whole write, uncut: the reports it takes and the macros played before and after.
    int total = 0;
    QByteArray before;
    QByteArray after;
    {
        std::unique_ptr<Rig> rig = make();
        const MacroCut cut = files(*rig);
        QVERIFY(assign(*rig, cut.key, cut.oldFile));
        before = playedRecords(*rig->sim, cut.head, cut.blockSize);
        static_cast<SimDevice &>(*rig->sim).clearReceived();
        QVERIFY(assign(*rig, cut.key, cut.newFile));
        total = int(static_cast<const SimDevice &>(*rig->sim).received().size());
        after = playedRecords(*rig->sim, cut.head, cut.blockSize);
        QVERIFY(!before.isEmpty());
        QVERIFY(after.size() > cut.blockSize * 2);
    }
    QVERIFY(total > 3);
    int kept = 0;
    int taken = 0;
    for (int k = 0; k <= total; ++k) {
        std::unique_ptr<Rig> rig = make();
        const MacroCut cut = files(*rig);
        QVERIFY(assign(*rig, cut.key, cut.oldFile));
        rig->shell.messages.clear();
        static_cast<SimDevice &>(*rig->sim).unplugAfterReports(k);
        const bool answer = assign(*rig, cut.key, cut.newFile);
        const QByteArray played = playedRecords(*rig->sim, cut.head, cut.blockSize);
        const QStringList arguments = rig->profile(0)->keyArguments(uchar(cut.key));
        const QByteArray row = "cut after " + QByteArray::number(k) + " of " + QByteArray::number(total) + " reports";
        if (played == before) {
            ++kept;
            QVERIFY2(!answer, row.constData());
            QVERIFY2(arguments == QStringList{cut.oldArgument}, row.constData());
            QVERIFY2(rig->shell.messages.size() == 1, row.constData());
        } else {
            ++taken;
            QVERIFY2(played == after, row.constData());
            QVERIFY2(answer, row.constData());
            QVERIFY2(arguments == QStringList{cut.newArgument}, row.constData());
        }
        static_cast<SimDevice &>(*rig->sim).unplugAfterReports(-1);
    }
    // Both outcomes were met: the cut fell before and after the key's first block.
    QVERIFY(kept > 0);
    QVERIFY(taken > 0);
}
