#include "devices/drask/draskkeynotices.h"

#include "framework/deviceshell.h"
#include "framework/osdnotices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace DraskKeyNotices {

void keyFunction(quint8 mode, quint8 action, const QStringList &arguments, const std::function<QString()> &summary)
{
    DeviceShell *shell = DeviceShell::instance();
    if (mode >= 1 && mode <= 4) {
        if (!arguments.isEmpty()) {
            const QString &first = arguments.first();
            shell->openUrl(mode == 2 ? first : QUrl::fromLocalFile(first).toString());
        }
        return;
    }
    if (mode != 0)
        return;
    switch (action) {
    case 0xFB: shell->restartComputer(); break;
    case 0xFC: shell->launchMediaPlayer(); break;
    case 0xFD: shell->launchSkype(); break;
    case 0xFE:
        if (OsdNotices *osd = OsdNotices::instance())
            osd->showBluePrint(summary());
        break;
    case 0xFF: shell->toggleSettingsWindow(); break;
    default: break;
    }
}

void consumerKey(quint8 usage)
{
    if (usage == 0xE9)
        DeviceShell::instance()->notifyVolumeChange(true);
    else if (usage == 0xEA)
        DeviceShell::instance()->notifyVolumeChange(false);
}

void typeText(const QString &text)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace DraskKeyNotices
