#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <memory>

namespace {
QString overridePath;
std::unique_ptr<QSettings> programSettings;
}

QString ProgramFolder::path()
{
    if (!overridePath.isEmpty())
        return overridePath;
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::filePath(const QString &relative)
{
    return path() + QLatin1Char('/') + relative;
}

void ProgramFolder::setPath(const QString &folder)
{
    programSettings.reset();
    overridePath = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QSettings *ProgramFolder::settings()
{
    if (!programSettings)
        programSettings = std::make_unique<QSettings>(filePath(QStringLiteral("Settings/settings.ini")),
                                                      QSettings::IniFormat);
    return programSettings.get();
}
