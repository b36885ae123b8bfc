#include "framework/atomicfile.h"

#include "framework/deviceshell.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QSettings>

namespace {

QMutex toldLock;
QSet<QString> toldFiles;

} // namespace

namespace FileWrite {

bool saveSettings(QSettings &settings, QString *error)
{
    settings.sync();
    if (settings.status() != QSettings::AccessError)
        return true;
    const QString reason = probableReason(settings.fileName());
    if (error)
        *error = reason;
    {
        const QMutexLocker locked(&toldLock);
        if (toldFiles.contains(settings.fileName()))
            return false;
        toldFiles.insert(settings.fileName());
    }
    const QString text = QCoreApplication::translate("FileWrite", "The settings could not be saved: %1")
                             .arg(notWritten(settings.fileName(), reason));
    DeviceShell::instance()->ask(nullptr, QString(), 6, text, QString(), QString(), QString(), {});
    return false;
}

} // namespace FileWrite
