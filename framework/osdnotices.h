#pragma once

#include <QString>

// The on-screen display as framework code reaches it. The shell's display installs itself;
// until then (and in tests without one) notices are skipped.
class OsdNotices
{
public:
    // Null while no display is installed.
    static OsdNotices *instance();
    // The caller keeps ownership and uninstalls before it goes away.
    static void setInstance(OsdNotices *notices);

    virtual ~OsdNotices() = default;

    // Shows text for duration milliseconds; -1 arguments take the stored notice options.
    // Returns the notice's id.
    virtual int showTextWithResult(const QString &text, int position, int fontSize, int duration,
                                   int colour) = 0;
    virtual void removeOsd(int id) = 0;
    // The key summary notice; a display without one shows nothing.
    virtual void showBluePrint(const QString &text);
};
