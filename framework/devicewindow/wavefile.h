#pragma once

#include "platform/sound/soundcapture.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Canonical WAVE files: a 44-byte RIFF header with a 16-byte format chunk, then the samples.
namespace WaveFile {

constexpr int HeaderSize = 44;

// The header for dataBytes of samples in format. Integer samples are PCM (format tag 1),
// float samples IEEE float (tag 3).
QByteArray header(const SoundFormat &format, quint32 dataBytes);

// The empty sound a new sound file holds: 16-bit stereo PCM at 44100 Hz, no samples.
QByteArray emptySoundFile();

struct Info
{
    int formatTag = 0;
    SoundFormat format;
    int bitsPerSample = 0;
    quint32 byteRate = 0;
    int blockAlign = 0;
    quint32 riffSize = 0;
    quint32 dataBytes = 0;
};
// The header of a canonical file; nothing when the bytes are not one.
std::optional<Info> parseHeader(const QByteArray &bytes);

// Header and samples, whole or not at all. Samples beyond the last whole frame are dropped.
bool write(const QString &fileName, const SoundFormat &format, const QByteArray &samples);

} // namespace WaveFile
