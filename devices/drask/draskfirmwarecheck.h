#pragma once

class HIDDeviceUI;
class QString;

// The firmware slots of the Drask window: its updateFW() and autoCheckFWVersion() call these
// with themselves. Retries run on the window's behalf and end with it.
namespace DraskFirmwareCheck {

// Asks for confirmation and has the settings window download the firmware.
void updateFW(HIDDeviceUI *window);

// Offers the update when the settings window knows a firmware version other than the mouse's;
// waits, bounded, while the version list is being fetched or a box is shown (VersionCheck).
void autoCheckFWVersion(HIDDeviceUI *window, const QString &displayName);

} // namespace DraskFirmwareCheck
