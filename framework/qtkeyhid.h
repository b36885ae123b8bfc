#pragma once

#include <QtGlobal>

// A Qt key event as the pages pass it (modifier bits and key code) as
// (HID modifier mask << 16) | (HID keyboard usage << 8). Keys without a usage give the modifier
// mask alone; the modifier keys themselves give their own usage with an empty mask.
quint32 qtKeyToHidUsage(int modifiers, int key);
