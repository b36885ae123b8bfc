#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sonivex {

// Where the user's preferred playback and recording devices are kept, with the machine's own
// counts of preferred-device setups that the kept count must match.
class SoundMapperStore
{
public:
    virtual ~SoundMapperStore() = default;
    virtual bool keyExists() = 0;
    virtual bool createKey() = 0;
    // Nothing when the key or the value is missing.
    virtual std::optional<QByteArray> text(const QString &name) = 0;
    virtual bool setText(const QString &name, const QByteArray &value) = 0;
    virtual bool setNumber(const QString &name, uint32_t value) = 0;
    // The setup counts the machine keeps, each one where it is present.
    virtual std::vector<uint32_t> machineCounts() = 0;
};

// The user's settings file "soundmapper.ini" in Kelm's configuration folder; Linux keeps no
// machine counts.
class IniSoundMapperStore : public SoundMapperStore
{
public:
    explicit IniSoundMapperStore(QString fileName);
    bool keyExists() override;
    bool createKey() override;
    std::optional<QByteArray> text(const QString &name) override;
    bool setText(const QString &name, const QByteArray &value) override;
    bool setNumber(const QString &name, uint32_t value) override;
    std::vector<uint32_t> machineCounts() override { return {}; }

private:
    QString fileName;
};

SoundMapperStore *soundMapperStore();
// Null goes back to the user's file; the caller keeps ownership.
void setSoundMapperStore(SoundMapperStore *store);

} // namespace sonivex
