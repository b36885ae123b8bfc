#pragma once

#include "libs/osconflib/osconflib.h"
#include "libs/plx7264/plx7264.h"

#include <cstddef>
#include <string>

// What the exports share: the context, the choice of devices and the property call.

struct Plx7264Context
{
    ConfLibDevice renderDevice;
    int renderFeatures[3];
    ConfLibDevice captureDevice;
    int captureFeatures[3];
    ConfLibInitFn ConfLibInit;
    ConfLibUnInitFn ConfLibUnInit;
    GetDeviceByIdFn GetDeviceById;
    PropertyControlFn PropertyControl;
    RegisterCallbackFunctionFn RegisterCallbackFunction;
    GetDeviceCountFn GetDeviceCount;
    CreateDeviceListFn CreateDeviceList;
    ShowAsioPanelFn ShowAsioPanel;
    PlayTestSoundFn PlayTestSound;
    StopTestSoundFn StopTestSound;
    CloseTestSoundFn CloseTestSound;
    void *library;
};

namespace plx7264 {

// The file osConfLib is loaded from; by default "libosConfLib.so" beside this library (or the
// program), then the system's search. Tests point it elsewhere; empty restores the default.
void setConfLibPath(const std::string &path);

enum class Value { Int, Float };

// One property request on a device: a set passes *value, a get stores its decimal answer in
// *value (0 after a failure). input (8 bytes at most) goes into the input buffer when given.
bool callProperty(Plx7264Context *context, const ConfLibDevice &device, const char16_t *name, bool set, Value kind,
                  void *value, const void *input = nullptr, int inputSize = 0);

// The decimal readings of an answer: leading blanks and a sign allowed, 0 without digits.
int readInt(const char16_t *text);
float readFloat(const char16_t *text);

// The features of a "GetSupportFeature" answer of at most units UTF-16 units (less when it is
// terminated): the answer's pieces 0, 4 and 6 between commas, empty pieces left out, read as
// decimals. False, features untouched, when there are fewer than seven pieces.
bool readFeatureAnswer(const char16_t *answer, size_t units, int features[3]);

} // namespace plx7264
