#include "platform/pointer/pointersettings.h"

#include "platform/x11/x11display.h"

#include <X11/Xlib.h>

namespace {
std::atomic<PointerSettings *> installedPointer{nullptr};
}

PointerSettings *PointerSettings::instance()
{
    if (PointerSettings *settings = installedPointer.load())
        return settings;
    static X11PointerSettings desktop;
    return &desktop;
}

void PointerSettings::setInstance(PointerSettings *settings)
{
    installedPointer = settings;
}

bool PointerSettings::setMouseSpeed(int value)
{
    if (value < 1 || value > 20)
        return false;
    speed = value;
    return true;
}

bool PointerSettings::setMouseParameters(const MouseParameters &parameters)
{
    if (parameters.threshold1 < 0 || parameters.threshold2 < 0 || parameters.acceleration < 0
        || parameters.acceleration > 2)
        return false;
    threshold1 = parameters.threshold1;
    threshold2 = parameters.threshold2;
    acceleration = parameters.acceleration;
    return true;
}

bool PointerSettings::mouseParameters(MouseParameters *parameters) const
{
    parameters->threshold1 = threshold1;
    parameters->threshold2 = threshold2;
    parameters->acceleration = acceleration;
    return true;
}

bool PointerSettings::setDoubleClickTime(int milliseconds)
{
    if (milliseconds <= 0 || milliseconds > 5000)
        return false;
    doubleClick = milliseconds;
    return true;
}

bool PointerSettings::setWheelScrollLines(int lines)
{
    if (lines < 0)
        return false;
    wheelLines = lines;
    return true;
}

bool X11PointerSettings::applyToServer(int speedValue, bool accelerate)
{
    Display *display = X11::openDisplay();
    if (!display)
        return true; // nothing to tell: the stored value is all there is
    // Speed 10 moves the pointer as it comes; precision adds a doubling past the threshold.
    const int numerator = speedValue * (accelerate ? 2 : 1);
    X11::ErrorTrap trap(display);
    XChangePointerControl(display, True, True, numerator, 10, accelerate ? threshold1.load() : 0);
    const bool ok = trap.ok();
    XCloseDisplay(display);
    return ok;
}

bool X11PointerSettings::setMouseSpeed(int value)
{
    if (value < 1 || value > 20 || !applyToServer(value, acceleration != 0))
        return false;
    return PointerSettings::setMouseSpeed(value);
}

bool X11PointerSettings::setMouseParameters(const MouseParameters &parameters)
{
    if (parameters.acceleration < 0 || parameters.acceleration > 2
        || !applyToServer(speed, parameters.acceleration != 0))
        return false;
    return PointerSettings::setMouseParameters(parameters);
}
