#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A recording destination of the system's first mixer device and the multiplexer that picks
// the source line it records from.
struct RecordingDestination
{
    bool waveIn = false; // records for wave input; other destinations are left alone
    int channels = 1;
    int connections = 0; // source lines connected to it
    bool hasMux = false;
    int muxItems = 0;
    // The source line each multiplexer entry selects; nothing when the list cannot be read.
    std::optional<std::vector<uint32_t>> entryLines;
};

// The default speakers' and microphone's volume as a level 0.0 to 1.0.
class Mixer
{
public:
    enum class Line { Speakers, Microphone };

    // The desktop's (ALSA's default mixer, in the sound module) unless a test installed
    // another; without the module, one that reaches no line.
    static Mixer *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(Mixer *mixer);

    virtual ~Mixer() = default;
    // Nothing when the line cannot be reached.
    virtual std::optional<double> level(Line line) = 0;
    virtual bool setLevel(Line line, double level) = 0;

    // Nothing when there is no mixer device or it cannot be opened.
    virtual std::optional<std::vector<RecordingDestination>> recordingDestinations() { return std::nullopt; }
    // One value (1 selected, 0 not) per multiplexer entry of that destination.
    virtual bool setRecordingSelection(int destination, const std::vector<uint32_t> &values)
    {
        (void)destination;
        (void)values;
        return false;
    }
};

// A mixer for tests: levels held in memory, lines reachable or not.
class FakeMixer : public Mixer
{
public:
    std::optional<double> level(Line line) override;
    bool setLevel(Line line, double level) override;

    void setReachable(bool yes) { reachable = yes; }
    double speakers = 0.0;
    double microphone = 0.0;
    int microphoneSets = 0;

    std::optional<std::vector<RecordingDestination>> recordingDestinations() override { return recording; }
    bool setRecordingSelection(int destination, const std::vector<uint32_t> &values) override
    {
        recordingWrites.emplace_back(destination, values);
        if (onRecordingSelection)
            onRecordingSelection();
        return true;
    }
    std::optional<std::vector<RecordingDestination>> recording;
    std::vector<std::pair<int, std::vector<uint32_t>>> recordingWrites;
    std::function<void()> onRecordingSelection;

private:
    bool reachable = true;
};
