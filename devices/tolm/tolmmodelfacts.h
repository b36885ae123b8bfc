#pragma once

#include "framework/programfolder.h"

#include <QDir>
#include <QSettings>
#include <QString>

#include <memory>

namespace TolmKeyboard {

// The names and folders of a keyboard of the Tolm design, from its model row: Model gives
// modelName, profiles, keyCount and, at Extension, the suffix of its profile files. Without a
// row (a product id outside the family table) the names are empty and the counts 0.
template <class Model, const char *const Model::*Extension>
class ModelFacts
{
public:
    quint32 deviceId() const { return vidPid; }
    quint16 productId() const { return quint16(vidPid); }
    // Null for a product id outside the family table.
    const Model *model() const { return modelRow; }
    QString modelName() const { return modelRow ? QLatin1String(modelRow->modelName) : QString(); }
    QString profileExtension() const { return modelRow ? QLatin1String(modelRow->*Extension) : QString(); }
    int profileCount() const { return modelRow ? modelRow->profiles : 0; }
    int keyCount() const { return modelRow ? modelRow->keyCount : 0; }
    // Where the program keeps its files; macro files are named relative to it.
    QString appDirPath() const { return ProgramFolder::path(); }
    // Absolute.
    QString settingsPath() const { return ProgramFolder::filePath(inFolder(u"Settings/")); }
    QString profilePath() const { return ProgramFolder::filePath(inFolder(u"Profile/")); }
    QString updaterFolder() const { return ProgramFolder::filePath(inFolder(u"FWUpdater/")); }
    // Relative to the program folder.
    QString macroPath() const { return inFolder(u"Macro/"); }
    QString soundFolderName() const { return QStringLiteral("Sound"); }
    QString timerFolderName() const { return QStringLiteral("Timer"); }
    // The files a firmware update keeps the settings in until the keyboard is back.
    QString backupFile() const { return settingsPath() + QStringLiteral("/backup.bin"); }
    QString backupProfileFile(int n) const
    {
        return settingsPath() + QStringLiteral("/backupProfile%1.").arg(n) + profileExtension();
    }

protected:
    // folder followed by the model's name, in one allocation: every start and every macro file
    // made asks for these.
    QString inFolder(QStringView folder) const
    {
        const QLatin1StringView name(modelRow ? modelRow->modelName : "");
        QString path;
        path.reserve(folder.size() + name.size());
        path.append(folder).append(name);
        return path;
    }

    // vidPid = vendor id << 16 | product id.
    ModelFacts(quint32 vidPid, const Model *row) : vidPid(vidPid), modelRow(row) {}

    // Makes every folder in the program folder, whatever the current folder is, and opens the
    // settings file.
    std::unique_ptr<QSettings> makeFolders() const
    {
        // Every keyboard plugged in makes them: one folder object, the settings path found once.
        const QString settings = settingsPath();
        const QDir dir;
        for (const QString &folder : {settings, profilePath(), ProgramFolder::filePath(timerFolderName()),
                                      ProgramFolder::filePath(soundFolderName()), ProgramFolder::filePath(macroPath())})
            dir.mkpath(folder);
        return std::make_unique<QSettings>(settings + QLatin1Char('/') + modelName() + QStringLiteral(".ini"),
                                           QSettings::IniFormat);
    }

    quint32 vidPid;
    const Model *modelRow;
};

} // namespace TolmKeyboard
