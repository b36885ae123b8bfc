// The settings a firmware update clears from the keyboard: saved before it, restored by the
// next device object.
#include "devices/quarillite/quarillite.h"

#include "devices/keyboard/keyboardprofilefile.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillitebackup.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "framework/firmwareupdate.h"
#include "framework/profilesettings.h"
#include "framework/programfolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace QuarilLiteBackup {

QByteArray encode(const QByteArray &statisticsBlock)
{
    const QByteArray block =
        statisticsBlock.left(KeyPressStatistics::Block::Size).leftJustified(KeyPressStatistics::Block::Size, '\0');
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(0) << Signature;
    out.writeRawData(block.constData(), int(block.size()));
    return bytes;
}

std::optional<QByteArray> decode(const QByteArray &file)
{
    if (file.size() != FileSize)
        return std::nullopt;
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_4_6);
    qint8 marker = 0;
    qint64 signature = 0;
    in >> marker >> signature;
    QByteArray block(KeyPressStatistics::Block::Size, '\0');
    if (in.readRawData(block.data(), int(block.size())) != block.size() || in.status() != QDataStream::Ok
        || signature != Signature)
        return std::nullopt;
    return block;
}

} // namespace QuarilLiteBackup

QString QuarilLite::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString QuarilLite::backupFile() const
{
    return settingsPath() + QStringLiteral("/backup.bin");
}

QString QuarilLite::backupProfileFile(int n) const
{
    return settingsPath() + QStringLiteral("/backupProfile%1.").arg(n) + profileExtension();
}

// The backup: every profile's export file, then backup.bin with the statistics block, which
// the next device object takes as the sign that a backup is there to restore.
class QuarilLite::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(QuarilLite &device) : d(device) {}

protected:
    QString deviceName() const override
    {
        return d.modelRow ? QLatin1String(d.modelRow->firmwareName) : d.modelName();
    }
    QString updaterFolder() const override { return d.updaterFolder(); }
    QString updaterName(const QString &archiveName) const override { return FirmwareUpdate::exeOf(archiveName); }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override
    {
        for (QuarilLiteProfile *p : std::as_const(d.profileList)) {
            const bool saved = saveBackup(d.backupProfileFile(p->number() + 1),
                                          [this, p](const QString &file) { return d.writeProfileBackup(*p, file); });
            d.closeCommandInterface();
            if (!saved)
                return false;
        }
        return saveBackup(d.backupFile(), QuarilLiteBackup::encode(d.stats.block()));
    }

private:
    QuarilLite &d;
};

void QuarilLite::updateFirmware(QString filePath)
{
    FirmwareSteps(*this).fromArchive(filePath);
}

bool QuarilLite::writeProfileBackup(QuarilLiteProfile &profile, const QString &file)
{
    // The update clears the profiles; only their export files bring them back.
    return profile.exportToFile(file);
}

void QuarilLite::restoreBackup()
{
    QFile file(backupFile());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcQuarilLite) << "cannot read" << backupFile();
        return;
    }
    const std::optional<QByteArray> block = QuarilLiteBackup::decode(file.read(QuarilLiteBackup::FileSize + 1));
    file.close();
    if (!block) {
        qCInfo(lcQuarilLite) << "backup.bin is not a backup of this program - left as it is";
        return;
    }
    bool profilesLeft = false;
    for (int n = 1; n <= profileList.size(); ++n) {
        const QString path = backupProfileFile(n);
        if (!QFile::exists(path))
            continue;
        // A file that was not taken over whole stays, and the backup with it, for the next try.
        QuarilLiteProfile *p = profileList.at(n - 1);
        if (loadProfileFile(p, path))
            QFile::remove(path);
        else
            profilesLeft = true;
        closeCommandInterface();
    }
    stats.setBlock(*block);
    statisticsLoaded = true;
    Keyboard::Session session(commandLink->transport());
    // Kept for the next start when the keyboard did not take it.
    if (!commandLink->write(QuarilLiteCommands::writeStatisticsBlock(), stats.block())) {
        qCWarning(lcQuarilLite) << "the statistics of the backup could not be written; the backup is kept";
        return;
    }
    if (profilesLeft) {
        qCWarning(lcQuarilLite) << "a profile of the backup was not taken; the backup is kept for the next start";
        return;
    }
    QFile::remove(backupFile());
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
    return withOneSettingsWrite([profile, &buffer] { return profile->importFromFile(buffer); });
}
