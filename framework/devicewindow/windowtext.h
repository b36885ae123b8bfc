#pragma once

#include <QString>

// Texts the framework shows on a device window's behalf go through Qt's translation with the
// window's class ("DraskUI") as context. The translation carries each of them once, in the
// context "DeviceWindow"; a window's own context still wins where it translates the text.
// Mark such texts with QT_TRANSLATE_NOOP("DeviceWindow", "...") where they are written.
namespace WindowText {
QString translate(const char *windowContext, const char *text);
}
