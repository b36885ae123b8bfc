#include "devices/drask/draskkeynotices.h"

#include "devices/keyboard/keyboardvendorevents.h"
#include "framework/deviceshell.h"

#include <QGuiApplication>
#include <QStyleHints>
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

bool pressedQuickly(QElapsedTimer &lastPress)
{
    // Without a desktop (the tests' runs), the usual half second.
    const int doubleClick = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::styleHints()->mouseDoubleClickInterval()
        : 500;
    const bool quick = lastPress.isValid() && lastPress.elapsed() <= doubleClick;
    lastPress.restart();
    return quick;
}

} // namespace DraskKeyNotices
