#pragma once

#include <QtGlobal>

// The pauses a real device needs between reports, and the clock they pass on.
//
// A simulated device needs no pauses, and in the tests and fuzz targets they were most of the
// time. With skipping on, a pause returns at once and the pacing clock runs ahead by it, in every
// thread: a simulation that checks the pacing on this clock sees the same times as with real
// pauses, and still sees a pause that was never asked for as missing. Skipping is off unless a
// test or fuzz program, or Kelm on simulated devices only, turns it on.
namespace HidPacing {

void pause(int ms);

// Monotonic nanoseconds, plus every pause skipped so far.
qint64 clockNs();

void setSkipping(bool skip);
bool skips();

// On the GUI thread a pause runs the event loop meanwhile (HidWrites::waitAnswering). A skipped
// pause does so for one pass when this is on (tests of what may happen while a device waits).
void setAnswerWhenSkipped(bool on);
// Whether a pause on this thread now lets the event loop run.
bool answers();

} // namespace HidPacing
