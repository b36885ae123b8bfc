#include "platform/input/desktopinput.h"

#include "platform/input/x11input.h"

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcInput, "kelm.input")

namespace {
std::atomic<DesktopInput *> installedInput{nullptr};
}

bool mouseButtonOfVirtualKey(uint virtualKey, MouseButton *button)
{
    MouseButton b;
    switch (virtualKey) {
    case VirtualKey::LButton: b = MouseButton::Left; break;
    case VirtualKey::RButton: b = MouseButton::Right; break;
    case VirtualKey::MButton: b = MouseButton::Middle; break;
    case VirtualKey::XButton1: b = MouseButton::X1; break;
    case VirtualKey::XButton2: b = MouseButton::X2; break;
    default: return false;
    }
    if (button)
        *button = b;
    return true;
}

DesktopInput *DesktopInput::instance()
{
    if (DesktopInput *input = installedInput.load())
        return input;
    // Opened once, on first use, and kept for the life of the process.
    static const std::unique_ptr<X11Input> systemInput = std::make_unique<X11Input>();
    return systemInput.get();
}

void DesktopInput::setInstance(DesktopInput *input)
{
    installedInput.store(input);
}
