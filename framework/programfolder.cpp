#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

#include <unistd.h>

// The data folder relative to the installed executable's folder; the build sets it from the
// install layout.
#ifndef KELM_INSTALLED_DATA
#define KELM_INSTALLED_DATA "../share/kelm"
#endif

namespace {
QString overridePath;
QString overrideDataPath;
bool dataPathOverridden = false;
QString defaultPath;
std::unique_ptr<QSettings> programSettings;

bool writable(const QString &folder)
{
    // access() answers for this user, with ACLs and read-only mounts.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString userFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/kelm"));
}
} // namespace

QString ProgramFolder::path()
{
    if (!overridePath.isEmpty())
        return overridePath;
    if (defaultPath.isEmpty()) {
        const QString executableFolder = QCoreApplication::applicationDirPath();
        // An installed program (its data folder beside, as the install lays it out) keeps the
        // user's files in the user's folder even when its own is writable, as it is for root.
        if (dataPath().isEmpty() && writable(executableFolder)) {
            defaultPath = executableFolder;
        } else {
            defaultPath = userFolder();
            QDir().mkpath(defaultPath);
        }
    }
    return defaultPath;
}

QString ProgramFolder::dataPath()
{
    if (dataPathOverridden)
        return overrideDataPath;
    // A folder a test chose stands alone.
    if (!overridePath.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                           + QLatin1String(KELM_INSTALLED_DATA));
    // The device table marks an installed data folder.
    return QFileInfo::exists(folder + QStringLiteral("/devices.ini")) ? folder : QString();
}

QString ProgramFolder::filePath(const QString &relative)
{
    // Every device start asks for several: built in one allocation.
    const QString folder = path();
    QString own;
    own.reserve(folder.size() + 1 + relative.size());
    own.append(folder).append(QLatin1Char('/')).append(relative);
    if (QFileInfo::exists(own))
        return own;
    const QString data = dataPath();
    if (!data.isEmpty() && QFileInfo::exists(data + QLatin1Char('/') + relative))
        return data + QLatin1Char('/') + relative;
    return own;
}

void ProgramFolder::setPath(const QString &folder)
{
    programSettings.reset();
    overridePath = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

void ProgramFolder::setDataPath(const QString &folder)
{
    dataPathOverridden = !folder.isEmpty();
    overrideDataPath = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QSettings *ProgramFolder::settings()
{
    if (!programSettings)
        programSettings = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return programSettings.get();
}

QString ProgramFolder::settingsFile()
{
    return path() + QStringLiteral("/Settings/settings.ini");
}
