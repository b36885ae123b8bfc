#pragma once

#include "devices/quarilrgb/quarilrgbui.h"

// The window of the Quaril R7 RGB keyboard and of its KAV 2 RGB edition: the Quaril RGB window
// on the edition's models, pack keys ("quarilR7RGB", "quarilR7RGBOEM") and skin. Its slot table
// is the Quaril RGB window's, each slot running the one body on the edition's device.
class QuarilR7RGBUI : public QuarilRGBUI
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    QuarilR7RGBUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
};
