#pragma once

#include <atomic>

// The desktop's mouse settings in the values the device profiles think in: speed 1 to 20
// (10 is neutral), the two acceleration thresholds and the acceleration switch, the
// double-click time in milliseconds and the lines per wheel step. Calls may come from any
// thread (the profiles change them on pool threads).
class PointerSettings
{
public:
    struct MouseParameters
    {
        int threshold1 = 6;
        int threshold2 = 10;
        int acceleration = 1;
    };

    // The desktop's (X11 where it can, stored otherwise) unless a test installed another.
    static PointerSettings *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(PointerSettings *settings);

    virtual ~PointerSettings() = default;

    // Each setter returns false and changes nothing when the value cannot be set.
    virtual bool setMouseSpeed(int speed);
    virtual int mouseSpeed() const { return speed; }
    virtual bool setMouseParameters(const MouseParameters &parameters);
    virtual bool mouseParameters(MouseParameters *parameters) const;
    virtual bool setDoubleClickTime(int milliseconds);
    virtual int doubleClickTime() const { return doubleClick; }
    virtual bool setWheelScrollLines(int lines);
    virtual int wheelScrollLines() const { return wheelLines; }

protected:
    std::atomic<int> speed{10};
    std::atomic<int> threshold1{6};
    std::atomic<int> threshold2{10};
    std::atomic<int> acceleration{1};
    std::atomic<int> doubleClick{500};
    std::atomic<int> wheelLines{3};
};

// Speed and acceleration through the X server's pointer control; the rest stored.
class X11PointerSettings : public PointerSettings
{
public:
    bool setMouseSpeed(int speed) override;
    bool setMouseParameters(const MouseParameters &parameters) override;

private:
    bool applyToServer(int speed, bool accelerate);
};
