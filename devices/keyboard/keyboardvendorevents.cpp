#include "devices/keyboard/keyboardvendorevents.h"

#include "framework/deviceshell.h"
#include "framework/osdnotices.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Keyboard::VendorEvents {

void carryOutKeyFunction(quint8 b2, quint8 b3, const QStringList &keyArguments, const std::function<QString()> &blueprint)
{
    DeviceShell *shell = DeviceShell::instance();
    if (b2 >= 1 && b2 <= 4 && !keyArguments.isEmpty())
        shell->openUrl(b2 == 2 ? keyArguments.first() : QStringLiteral("file:///") + keyArguments.first());
    carryOutFixedFunction(b2, b3, blueprint);
}

void carryOutFixedFunction(quint8 b2, quint8 b3, const std::function<QString()> &blueprint)
{
    DeviceShell *shell = DeviceShell::instance();
    switch (quint16(b2) << 8 | b3) {
    case 0xFB: shell->restartComputer(); break;
    case 0xFC: shell->launchMediaPlayer(); break;
    case 0xFD: shell->launchSkype(); break;
    case 0xFE:
        if (OsdNotices *osd = OsdNotices::instance(); osd && blueprint)
            osd->showBluePrint(blueprint());
        break;
    case 0xFF: shell->toggleSettingsWindow(); break;
    default: break;
    }
}

void notifyVolume(quint8 b2)
{
    if (b2 == 0xE9)
        DeviceShell::instance()->notifyVolumeChange(true);
    else if (b2 == 0xEA)
        DeviceShell::instance()->notifyVolumeChange(false);
}

void putOnClipboard(const QString &text)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace Keyboard::VendorEvents
