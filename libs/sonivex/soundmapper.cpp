#include "libs/sonivex/soundmapper.h"
#include "libs/sonivex/sonivex.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace sonivex {
namespace {

const QString group = QStringLiteral("SoundMapper");
constexpr int valueBufferSize = 260;
SoundMapperStore *installed = nullptr;

bool readSoundMapperValue(const QString &name, QByteArray &buffer)
{
    const auto value = soundMapperStore()->text(name);
    if (!value || value->size() >= valueBufferSize)
        return false;
    buffer = *value;
    return true;
}

void updatePreferredDeviceCount()
{
    SoundMapperStore *store = soundMapperStore();
    if (!store->keyExists())
        return;
    uint32_t count = 0;
    for (uint32_t c : store->machineCounts())
        count = std::max(count, c);
    store->setNumber(QStringLiteral("SetupPreferredAudioDevicesCount"), count);
}

void ensureSoundMapperKey(const QByteArray &playback, const QByteArray &record)
{
    SoundMapperStore *store = soundMapperStore();
    if (!store->keyExists()) {
        if (!store->createKey())
            return;
        store->setNumber(QStringLiteral("PreferredOnly"), 0);
        if (!playback.isEmpty())
            store->setText(QStringLiteral("Playback"), playback);
        if (!record.isEmpty())
            store->setText(QStringLiteral("Record"), record);
    }
    updatePreferredDeviceCount();
}

} // namespace

IniSoundMapperStore::IniSoundMapperStore(QString fileName) : fileName(std::move(fileName)) {}

bool IniSoundMapperStore::keyExists()
{
    QSettings s(fileName, QSettings::IniFormat);
    return s.childGroups().contains(group);
}

bool IniSoundMapperStore::createKey()
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSettings s(fileName, QSettings::IniFormat);
    // An INI group exists once it holds a value.
    s.setValue(group + QStringLiteral("/PreferredOnly"), s.value(group + QStringLiteral("/PreferredOnly"), 0));
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<QByteArray> IniSoundMapperStore::text(const QString &name)
{
    QSettings s(fileName, QSettings::IniFormat);
    const QString key = group + QLatin1Char('/') + name;
    if (!s.contains(key))
        return std::nullopt;
    return s.value(key).toByteArray();
}

bool IniSoundMapperStore::setText(const QString &name, const QByteArray &value)
{
    QSettings s(fileName, QSettings::IniFormat);
    s.setValue(group + QLatin1Char('/') + name, QString::fromLocal8Bit(value));
    s.sync();
    return s.status() == QSettings::NoError;
}

bool IniSoundMapperStore::setNumber(const QString &name, uint32_t value)
{
    QSettings s(fileName, QSettings::IniFormat);
    s.setValue(group + QLatin1Char('/') + name, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

SoundMapperStore *soundMapperStore()
{
    if (installed)
        return installed;
    static IniSoundMapperStore user(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    + QStringLiteral("/kelm/soundmapper.ini"));
    return &user;
}

void setSoundMapperStore(SoundMapperStore *store)
{
    installed = store;
}

} // namespace sonivex

extern "C" int SNVX_SetPreferedPlaybackAudioDevice(const char *name)
{
    using namespace sonivex;
    const QByteArray device(name ? name : "");
    QByteArray current;
    if (!readSoundMapperValue(QStringLiteral("Playback"), current))
        ensureSoundMapperKey(device, QByteArray());
    updatePreferredDeviceCount();
    soundMapperStore()->setText(QStringLiteral("Playback"), device);
    return 1;
}
