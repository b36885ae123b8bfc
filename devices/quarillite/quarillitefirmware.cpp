// The settings a firmware update clears from the keyboard: saved before it, restored by the
// next device object.
#include "devices/quarillite/quarillite.h"

#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/tolm/tolmdesign.h"
#include "framework/profilesettings.h"
#include "framework/programfolder.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>

void QuarilLite::updateFirmware(QString filePath)
{
    TolmKeyboard::Design<QuarilLite>::updateFirmware(*this, filePath);
}

QString QuarilLite::firmwareName() const
{
    return modelRow ? QLatin1String(modelRow->firmwareName) : modelName();
}

bool QuarilLite::writeProfileBackup(QuarilLiteProfile &profile, const QString &file)
{
    // The update puts Fn and right Windows back in their factory places: the restore swaps
    // them again before the profiles come back.
    settingsFile->setValue(FnSwappedBeforeUpdateKey, fnRightWinSwapped());
    syncSettings();
    // The update clears the profiles; only their export files bring them back.
    return profile.exportToFile(file);
}

void QuarilLite::restoreBackup()
{
    // Most starts find no backup: its file is looked for once, and a flag that is not there
    // is not removed (a removal asks for a settings write).
    if (!QFile::exists(backupFile())) {
        if (settingsFile->contains(FnSwappedBeforeUpdateKey))
            settingsFile->remove(FnSwappedBeforeUpdateKey);
        return;
    }
    if (TolmKeyboard::Backup::read(backupFile()) && settingsFile->value(FnSwappedBeforeUpdateKey).toBool()
        && !fnRightWinSwapped() && !swapFnRightWin())
        qCWarning(lcQuarilLite) << "the Fn and right Windows keys of the backup could not be swapped again";
    TolmKeyboard::Design<QuarilLite>::restoreBackup(*this);
    if (!QFile::exists(backupFile()))
        settingsFile->remove(FnSwappedBeforeUpdateKey);
}

bool QuarilLite::restoreStatistics(const QByteArray &block)
{
    stats.setBlock(block);
    statisticsLoaded = true;
    Keyboard::Session session(commandLink->transport());
    return commandLink->write(QuarilLiteCommands::writeStatisticsBlock(), stats.block());
}

std::optional<QByteArray> QuarilLite::backupStatistics()
{
    if (!statisticsLoaded) {
        Keyboard::Session session(commandLink->transport());
        if (const auto block = commandLink->read(QuarilLiteCommands::readStatisticsBlock(), QuarilLiteCommands::StatisticsBlockSize)) {
            stats.setBlock(*block);
            statisticsLoaded = true;
        }
    }
    if (!statisticsLoaded)
        return std::nullopt;
    return stats.block();
}

namespace {
// The profile bytes of the family's profile files (options A and B, the three LED bytes).
constexpr int ProfileFileBytes = 5;
} // namespace

bool QuarilLite::loadProfileFile(QuarilLiteProfile *profile, const QString &path)
{
    // A file the keyboard did not take leaves the settings file as it was.
    const ProfileSettings all(settingsFile.get(), QString(), QString());
    const QMap<QString, QVariant> kept = all.snapshot();
    const bool taken = importProfileFile(profile, path);
    if (!taken)
        all.restore(kept);
    return taken;
}

bool QuarilLite::importProfileFile(QuarilLiteProfile *profile, const QString &path)
{
    QFile file(path);
    std::optional<Keyboard::ProfileFile::Contents> parsed;
    if (file.open(QIODevice::ReadOnly))
        parsed = Keyboard::ProfileFile::read(
            file, {ProfileFileBytes, keyCount(), macroBlockCount(), macroMemory().layout().blockSize});
    // What cannot be read goes the profile's own way, which tells the user.
    if (!parsed)
        return withOneSettingsWrite([profile, &path] { return profile->importFromFile(path); });
    // The Fn and right Windows keys stay where the keyboard has them now: a file saved with the
    // two swapped would give the Fn place the right Windows key's function in a define key,
    // and Fn would be gone.
    for (const int k : {FnEntry, RightWinEntry}) {
        if (k >= parsed->keys.size())
            continue;
        Keyboard::ProfileFile::KeyRecord &r = parsed->keys[k];
        QStringList arguments;
        const uchar *now = profile->keyDefinition(k, &arguments);
        if (r.isMacro() || now[0] == Keyboard::ProfileFile::MacroKind)
            continue;
        std::copy(now, now + r.definition.size(), r.definition.begin());
        r.arguments = arguments;
        r.texts.clear();
    }
    closeCommandInterface();
    QByteArray bytes = Keyboard::ProfileFile::write(*parsed);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // What the profile's refusals call the file.
    buffer.setObjectName(QFileInfo(path).fileName());
    return withOneSettingsWrite([profile, &buffer] { return profile->importFromFile(buffer); });
}
