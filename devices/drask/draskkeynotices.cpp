#include "devices/drask/draskkeynotices.h"

#include "devices/keyboard/keyboardvendorevents.h"
#include "framework/deviceshell.h"

#include <QUrl>

namespace DraskKeyNotices {

void keyFunction(quint8 mode, quint8 action, const QStringList &arguments, const std::function<QString()> &summary)
{
    // A file opens by its local-file address, spaces and all.
    if (mode >= 1 && mode <= 4 && !arguments.isEmpty()) {
        const QString &first = arguments.first();
        DeviceShell::instance()->openUrl(mode == 2 ? first : QUrl::fromLocalFile(first).toString());
    }
    Keyboard::VendorEvents::carryOutFixedFunction(mode, action, summary);
}

} // namespace DraskKeyNotices
