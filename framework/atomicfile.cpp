#include "framework/atomicfile.h"

#include "framework/deviceshell.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QThread>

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
    const auto tell = [text] { DeviceShell::instance()->ask(nullptr, QString(), 6, text, QString(), QString(), QString(), {}); };
    // The shell is the GUI thread's.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        tell();
    else
        QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
    return false;
}

} // namespace FileWrite
