#include "app/devicefamilies.h"
#include "platform/hid/hidbus.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KELM"));
    QApplication::setQuitOnLastWindowClosed(false);
    registerDeviceFamilies();

    // The tray program's start-up is not wired yet: start and end cleanly.
    const int result = 0;
    HidBus::shutdown();
    return result;
}
