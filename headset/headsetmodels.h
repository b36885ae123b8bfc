#pragma once

#include <QList>
#include <QVariantMap>

// Every per-chip fact of the headsets that the headset page offers, one row per chip.
enum class HeadsetChip { CM108AH, CM108B };

struct HeadsetChipModel
{
    HeadsetChip chip;
    int eqGainLimit;  // every equaliser band runs from -eqGainLimit to eqGainLimit dB
    int loudnessFrom; // a speaker's loudness: dB on the CM108AH, a level on the CM108B
    int loudnessTo;
    int environmentLast; // environments run from 0 to environmentLast
    int environmentOff;  // the mode that switches the environment off, or -1 (switched apart)
};

// The presets reach 14 dB on the CM108AH, 18 dB on the CM108B. The CM108AH has environments
// 0 to 27 and 28 for none; the CM108B switches its environment on and off apart.
inline constexpr HeadsetChipModel HeadsetChipModels[] = {
    {HeadsetChip::CM108AH, 14, -40, 12, 27, 28},
    {HeadsetChip::CM108B, 18, 0, 100, 26, -1},
};

// The chip's row: of the rows a test gave, else of the table.
HeadsetChipModel headsetChipModel(HeadsetChip chip);
// Rows in place of the table, for tests; none gives the table back.
void setHeadsetChipModels(const QList<HeadsetChipModel> &rows);
// The ranges as the page reads them: eqGainLimit, loudnessFrom, loudnessTo, environmentLast,
// environmentOff.
QVariantMap headsetGainRanges(HeadsetChip chip);
