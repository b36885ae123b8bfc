#pragma once

// The headset's three effect buttons as Kelm and Hidrex pass them to each other (message
// 0x2400, both ways: the button, then 1 on or 0 off), and the effect each one has on the
// CM108AH chip. Hidrex applies it itself when no Kelm runs; Kelm's headset page applies the
// same when Hidrex hands it the button.
namespace HeadsetButtons {

inline constexpr int bass = 1;
inline constexpr int fps = 13;
inline constexpr int virtualSound = 101;

// The FPS equaliser: ten gains in 16.16 dB, band 0 first.
inline constexpr int fpsGains[10] = {-694908, -511294, 336154, 632761, 774003,
                                     632761,  1240099, 1240099, 1240099, 1240099};
inline constexpr int defaultPreset = 0;
inline constexpr int bassPreset = 1;

// Sets the button's effect on the chip through the effects object (setEqEnabled, setEqMode,
// setEqGain with ten gains, setVSpeakerEnabled); false for a button that has none.
template <class Effects>
bool applyEffect(Effects &effects, int button, bool on)
{
    switch (button) {
    case fps:
        effects.setEqEnabled(true);
        if (on)
            effects.setEqGain(fpsGains);
        else
            effects.setEqMode(defaultPreset);
        return true;
    case bass:
        effects.setEqEnabled(true);
        effects.setEqMode(on ? bassPreset : defaultPreset);
        return true;
    case virtualSound:
        effects.setVSpeakerEnabled(on);
        return true;
    default:
        return false;
    }
}

} // namespace HeadsetButtons
