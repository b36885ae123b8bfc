#include "libs/sonivex/sonivexframe.h"

#include "platform/mixer/mixer.h"

#include <algorithm>

namespace {

// The multiplexer's working table holds 19 list entries.
constexpr int maxListEntries = 19;

} // namespace

namespace sonivex {

void selectRecordingSource(uint32_t lineId)
{
    Mixer *mixer = Mixer::instance();
    const auto destinations = mixer->recordingDestinations();
    if (!destinations)
        return;
    for (int i = 0; i < int(destinations->size()); ++i) {
        const RecordingDestination &d = (*destinations)[size_t(i)];
        if (!d.waveIn || !d.hasMux)
            continue;
        std::vector<uint32_t> values(size_t(std::max(d.muxItems, 1)), 0);
        if (d.connections == 1) {
            values[0] = 1;
        } else {
            if (d.muxItems > maxListEntries || !d.entryLines)
                continue;
            values.assign(size_t(d.muxItems), 0);
            for (int k = 0; k < d.muxItems && k < int(d.entryLines->size()); ++k)
                values[size_t(k)] = (*d.entryLines)[size_t(k)] == lineId ? 1 : 0;
        }
        // A selection the driver refuses leaves the source as it was.
        mixer->setRecordingSelection(i, values);
    }
}

} // namespace sonivex
