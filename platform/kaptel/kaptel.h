#pragma once

#include <QLoggingCategory>
#include <QtGlobal>

Q_DECLARE_LOGGING_CATEGORY(lcKaptel)

class MessageEndpoint;

// The headset chip's event library: it finds the headset on the HID bus, reads its buttons and
// GPIO lines and posts them as window messages to one endpoint, and drives the GPIO lines.
// One headset per process, as the library on the chip's own platform has it. Call it from the
// endpoint's thread (the GUI thread).

// Opens the first HID interface of vendorId/productId and starts reading it. The nine message
// numbers are posted for: headset arrived, removed, key down, key up, volume key down, volume
// key up, playback mute, record mute, GPIO value (wParam the key number or the value). Posts
// "arrived" once the headset is open. Returns 0 (and watches nothing) when there is no window,
// no such headset, or it cannot be opened; a detection that runs is closed first.
int StartDeviceDetection(MessageEndpoint *window, const unsigned int messages[9], unsigned short vendorId,
                         unsigned short productId);

// Drives the GPIO lines of the open headset: value and mask, four lines each. 0 when no headset
// is open, the values do not fit or the headset refused the report.
int SetGPIOState(int value, int mask);

// Stops reading and closes the headset; nothing is posted afterwards. Returns 1.
int CloseDevice();

// The system's device-change notice (wParam, lParam as the notice has them): looks whether the
// headset went away or came back and posts "removed" or "arrived". 1 when detection runs.
int HandleUsbDeviceChange(quint64 wParam, qint64 lParam);
