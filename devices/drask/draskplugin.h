#pragma once

#include <QList>
#include <QString>

#include <utility>

// The plug-in reads of a mouse of the Drask design (the Drask family's and the Vellin Lite's)
// may run off the GUI thread, before the device is attached: what they have to tell the user
// (a backup not put back, a profile file refused, keys never read) waits for attach(), which
// tells it in the order it came. Once attached, a notice is shown at once.
class DraskPlugInNotices
{
public:
    bool attached() const { return isAttached; }
    // DeviceShell::showMessage's type and text, with no buttons.
    void tell(int type, const QString &text);
    // On the GUI thread.
    void attach();

private:
    bool isAttached = false;
    QList<std::pair<int, QString>> held;
};
