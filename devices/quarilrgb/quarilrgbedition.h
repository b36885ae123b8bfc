#pragma once

#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "framework/hiddevice.h"

#include <QByteArray>

#include <cstddef>

// What sets one edition of the Quaril RGB keyboard design apart from the other: its models,
// the check byte its commands carry, the name and numbers its internal checks report with, and
// the words it speaks in.
// Everything else of the device, profile and macro code is one body for both editions.
struct QuarilRGBEdition
{
    DeviceFamily family;
    const QuarilRGBModel *models;
    std::size_t modelCount;
    Keyboard::CheckByteRule checkByte;
    QByteArray (*ledModelPacket)(quint8 effect, quint8 speed, quint8 light, quint8 direction);
    const char *alertSource;
    int macroTextCheck; // a macro block beyond the memory in a key's text
    int applyCheck;     // a macro block beyond the memory when macros are applied
    // The contexts its device and profile texts are translated in.
    const char *deviceContext;
    const char *profileContext;
    // What the forced firmware update calls the keyboard, whichever model it is.
    const char *forcedUpdateWord;
    // Whether "ZoomIn" and "ZoomOut" assign built-in macros; without them they name files,
    // and the start-up check makes files of zoom blocks like of any other macro.
    bool zoomMacros;
    // Whether the window reads the colour back for its log when the profile changes.
    bool profileChangeReadsColour;

    // Null for a vendor and product id outside the edition.
    const QuarilRGBModel *modelOf(quint32 vidPid) const
    {
        if (vidPid >> 16 != QuarilRGBVendorId)
            return nullptr;
        for (std::size_t i = 0; i < modelCount; ++i) {
            if (models[i].productId == quint16(vidPid))
                return &models[i];
        }
        return nullptr;
    }
};

// The Quaril RGB keyboard's own edition.
const QuarilRGBEdition &quarilRGBEdition();
