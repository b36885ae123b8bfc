#pragma once

// What the Quaril Lite and N5 device targets share: the kept keyboard's state and its ends.

#include "fuzz/fuzzkeyboard.h"

#include "tests/devices/quarillite/quarilliterig.h"

#include <limits>

// What of the device's copy events change without a write to the keyboard.
inline QByteArray quarilLiteState(QuarilLite &d)
{
    const auto masks = d.keyGroupMasks();
    return QByteArray::number(d.currentProfileIndex()) + QByteArray::number(d.otfStage()) + d.keyTable()
        + QByteArray(reinterpret_cast<const char *>(masks.data()), int(masks.size()));
}

// A statistics block whose records no keys held beat: on the kept keyboard every record written
// changes what the next input meets, which makes it anew, so the records' writes are the roads of
// the inputs that plug a keyboard of their own.
inline void unbeatenRecords(SimQuarilLite &sim)
{
    QByteArray block(KeyPressStatistics::Block::Size, '\0');
    block.replace(KeyPressStatistics::Block::MostKeysHeld, 4, QByteArray(4, '\xff'));
    block.replace(KeyPressStatistics::Block::WidestSpread, 4, floatBytes(std::numeric_limits<float>::max()));
    sim.setStatisticsBlock(block);
}

// The user lets go of every key.
inline void releaseKeys(QuarilLite &d)
{
    for (int group = 0; group < QuarilLite::KeyGroupCount; ++group)
        QMetaObject::invokeMethod(&d, "slotVendorCmd", Qt::DirectConnection,
                                  Q_ARG(uint, 0x04110000u | uint(group) << 8 | 0xFFu));
}
