#include "app/detachedstart.h"

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcStart, "kelm.start")

namespace DetachedStart {

namespace {
Starter &current()
{
    static Starter starter;
    return starter;
}
} // namespace

bool start(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    // Arguments may carry a value shared with the updater: the log names the program only.
    qCInfo(lcStart) << "starting" << program << "in" << workingFolder;
    if (current())
        return current()(program, arguments, workingFolder);
    // A downloaded updater arrives without the execute permission.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const bool ok = QProcess::startDetached(program, arguments, workingFolder);
    if (!ok)
        qCWarning(lcStart) << "cannot start" << program;
    return ok;
}

void setStarter(Starter starter)
{
    current() = std::move(starter);
}

} // namespace DetachedStart
