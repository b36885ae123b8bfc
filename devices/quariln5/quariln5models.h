#pragma once

#include "devices/quarillite/quarillitemodels.h"

// The Quaril N5 keyboard and its KAV edition: the Quaril Lite design under other ids, names and
// packs, in rows of the same kind.
inline constexpr QuarilLiteModel QuarilN5Models[] = {
    {0xB507, 31, "QuarilQ7N5", "QUARIL Q7|N5", "kq0", "QuarilQ7|N5", "quarilQ7", 6, 144, 100, 0xFF01, 1, "QUARIL Q7|N5", "QuarilN5"},
    {0xB508, 32, "QuarilQ7N5", "QUARIL Q7|N5", "kq0", "QuarilQ7|N5", "quarilQ7", 6, 144, 100, 0xFF01, 1, "QUARIL Q7|N5", "QuarilN5"},
    {0xB50E, 34, "KAV Q7", "QUARIL Vorpex KAV", "kq1", "QUARIL Q7 Vorpex_KAV", "quarilQ7OEM", 6, 144, 100, 0xFF01, 1, "KAV Q7", "QuarilN5"},
    {0xB50F, 35, "KAV Q7", "QUARIL Vorpex KAV", "kq1", "QUARIL Q7 Vorpex_KAV", "quarilQ7OEM", 6, 144, 100, 0xFF01, 1, "KAV Q7", "QuarilN5"},
};

// Null for a vendor/product value outside the table.
const QuarilLiteModel *quarilN5Model(quint32 vidPid);
