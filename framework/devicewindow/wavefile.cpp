#include "framework/devicewindow/wavefile.h"

#include "framework/atomicfile.h"

#include <QtEndian>

namespace {

// Offsets of the canonical header.
enum Field {
    RiffId = 0,
    RiffSize = 4,
    WaveId = 8,
    FmtId = 12,
    FmtSize = 16,
    FormatTag = 20,
    Channels = 22,
    SampleRate = 24,
    ByteRate = 28,
    BlockAlign = 32,
    BitsPerSample = 34,
    DataId = 36,
    DataSize = 40,
};

constexpr int PcmTag = 1;
constexpr int FloatTag = 3;

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

quint16 get16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 get32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

QByteArray WaveFile::header(const SoundFormat &format, quint32 dataBytes)
{
    QByteArray bytes(HeaderSize, '\0');
    bytes.replace(RiffId, 4, "RIFF");
    put32(bytes, RiffSize, dataBytes + (dataBytes & 1u) + 36u);
    bytes.replace(WaveId, 4, "WAVE");
    bytes.replace(FmtId, 4, "fmt ");
    put32(bytes, FmtSize, 16);
    put16(bytes, FormatTag, format.sample == SoundFormat::Float ? FloatTag : PcmTag);
    put16(bytes, Channels, quint16(format.channels));
    put32(bytes, SampleRate, quint32(format.sampleRate));
    put32(bytes, ByteRate, quint32(format.sampleRate) * quint32(format.bytesPerFrame()));
    put16(bytes, BlockAlign, quint16(format.bytesPerFrame()));
    put16(bytes, BitsPerSample, quint16(format.bytesPerSample() * 8));
    bytes.replace(DataId, 4, "data");
    put32(bytes, DataSize, dataBytes);
    return bytes;
}

QByteArray WaveFile::emptySoundFile()
{
    SoundFormat stereo;
    stereo.channels = 2;
    return header(stereo, 0);
}

std::optional<WaveFile::Info> WaveFile::parseHeader(const QByteArray &bytes)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith("RIFF") || bytes.mid(WaveId, 4) != "WAVE"
        || bytes.mid(FmtId, 4) != "fmt " || get32(bytes, FmtSize) != 16 || bytes.mid(DataId, 4) != "data")
        return std::nullopt;
    Info info;
    info.formatTag = get16(bytes, FormatTag);
    info.bitsPerSample = get16(bytes, BitsPerSample);
    info.format.channels = get16(bytes, Channels);
    info.format.sampleRate = int(get32(bytes, SampleRate));
    switch (info.bitsPerSample) {
    case 8:
        info.format.sample = SoundFormat::UInt8;
        break;
    case 16:
        info.format.sample = SoundFormat::Int16;
        break;
    default:
        info.format.sample = info.formatTag == FloatTag ? SoundFormat::Float : SoundFormat::Int32;
        break;
    }
    info.byteRate = get32(bytes, ByteRate);
    info.blockAlign = get16(bytes, BlockAlign);
    info.riffSize = get32(bytes, RiffSize);
    info.dataBytes = get32(bytes, DataSize);
    return info;
}

bool WaveFile::write(const QString &fileName, const SoundFormat &format, const QByteArray &samples)
{
    const qsizetype frame = format.bytesPerFrame();
    const qsizetype n = frame > 0 ? samples.size() - samples.size() % frame : 0;
    QByteArray bytes = header(format, quint32(n));
    bytes.reserve(bytes.size() + n + 1);
    bytes.append(samples.constData(), n);
    // RIFF chunks are padded to an even size.
    if (n & 1)
        bytes.append('\0');
    return writeFileAtomically(fileName, bytes);
}
