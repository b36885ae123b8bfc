#pragma once

#include <optional>

// The default speakers' and microphone's volume as a level 0.0 to 1.0.
class Mixer
{
public:
    enum class Line { Speakers, Microphone };

    // The desktop's (ALSA's default mixer) unless a test installed another.
    static Mixer *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(Mixer *mixer);

    virtual ~Mixer() = default;
    // Nothing when the line cannot be reached.
    virtual std::optional<double> level(Line line) = 0;
    virtual bool setLevel(Line line, double level) = 0;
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

private:
    bool reachable = true;
};

class AlsaMixer : public Mixer
{
public:
    std::optional<double> level(Line line) override;
    bool setLevel(Line line, double level) override;
};
