#pragma once

#include <QByteArray>

// The longest input, output and feature report an interface declares, in bytes with the report
// id byte counted (one byte even where the descriptor uses no report ids), as the HID class
// driver reports them. 0 where the interface has no report of that kind.
struct HidReportLengths
{
    int input = 0;
    int output = 0;
    int feature = 0;
};

// Reads a report descriptor. A damaged descriptor gives what its readable items declare.
HidReportLengths hidReportLengths(const QByteArray &descriptor);
