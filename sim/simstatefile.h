#pragma once

#include "platform/files/filewrite.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>

#include <cctype>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

// The memory of a simulated device or driver between runs of the program, as a real device keeps
// its own: named sections of bytes in a text file of the run's state folder, written whole.
// Header only: the simulated drivers outside the simulator library (the headset chips') share it.
//
// The folder is KELM_SIMULATE_STATE (the program sets it to its data folder when it starts on
// simulated devices); without it everything stays in memory, as in the tests.
// KELM_SIMULATE_FRESH=1 starts from the factory state (and writes over the old file).
using SimMemory = QMap<QString, QByteArray>;

namespace SimStateFile {

inline QString folder()
{
    return qEnvironmentVariable("KELM_SIMULATE_STATE");
}

inline bool fresh()
{
    const QByteArray value = qgetenv("KELM_SIMULATE_FRESH").trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "false" && value != "no";
}

// "<folder>/<name>.state", or empty when the run keeps no state files.
inline QString path(const QString &name)
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".state");
}

// One "name=hex" line per section, after a header line.
inline QByteArray encode(const SimMemory &memory)
{
    QByteArray text("kelm simulated device memory 1\n");
    for (auto it = memory.cbegin(); it != memory.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toHex() + '\n';
    return text;
}

inline std::optional<SimMemory> decode(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != "kelm simulated device memory 1")
        return std::nullopt;
    SimMemory memory;
    for (const QByteArray &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArray hex = line.mid(eq + 1);
        if (hex.size() % 2 != 0)
            return std::nullopt;
        for (char c : hex) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
        }
        memory.insert(QString::fromUtf8(line.left(eq)), QByteArray::fromHex(hex));
    }
    return memory;
}

} // namespace SimStateFile

// Takes sections back into a device's fields; any section missing or of the wrong size makes
// the whole memory unusable (ok() false), and the device starts from its factory state.
class SimMemoryReader
{
public:
    explicit SimMemoryReader(const SimMemory &memory) : memory(memory) {}

    // A section of exactly the size the field has now (or any size when size is -1).
    void bytes(const QString &name, QByteArray &field, qsizetype size = -2)
    {
        const qsizetype want = size == -2 ? field.size() : size;
        const auto it = memory.constFind(name);
        if (it == memory.cend() || (want >= 0 && it->size() != want)) {
            good = false;
            return;
        }
        field = *it;
    }
    // A number stored as one to four little-endian bytes, within [low, high].
    template <typename Int>
    void number(const QString &name, Int &field, qint64 low, qint64 high)
    {
        const auto it = memory.constFind(name);
        if (it == memory.cend() || it->isEmpty() || it->size() > 4) {
            good = false;
            return;
        }
        qint64 value = 0;
        for (qsizetype i = it->size() - 1; i >= 0; --i)
            value = (value << 8) | quint8(it->at(i));
        if (it->size() == 4)
            value = qint32(quint32(value)); // negative numbers
        if (value < low || value > high) {
            good = false;
            return;
        }
        field = Int(value);
    }
    // One-byte fields kept together in one section of that many bytes.
    void fields(const QString &name, std::initializer_list<quint8 *> fields)
    {
        QByteArray bytes(qsizetype(fields.size()), '\0');
        this->bytes(name, bytes);
        if (!good)
            return;
        qsizetype i = 0;
        for (quint8 *field : fields)
            *field = quint8(bytes.at(i++));
    }
    // Blocks of equal size kept as one section (see simMemoryJoin).
    template <typename Blocks>
    void blocks(const QString &name, Blocks &blocks, qsizetype blockBytes)
    {
        QByteArray bytes;
        this->bytes(name, bytes, qsizetype(std::size(blocks)) * blockBytes);
        if (!good)
            return;
        qsizetype at = 0;
        for (QByteArray &block : blocks) {
            block = bytes.mid(at, blockBytes);
            at += blockBytes;
        }
    }
    bool ok() const { return good; }

private:
    const SimMemory &memory;
    bool good = true;
};

// A number as number() reads it back.
inline QByteArray simMemoryNumber(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint64(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Numbers one after another, each as simMemoryNumber writes it, in one allocation (a keyboard's
// 256 press counters were hundreds of them, each time its memory was taken).
template <typename Numbers>
QByteArray simMemoryNumbers(const Numbers &values)
{
    QByteArray bytes(qsizetype(std::size(values)) * 4, '\0');
    char *at = bytes.data();
    for (const auto value : values) {
        for (int i = 0; i < 4; ++i)
            *at++ = char((quint64(qint64(value)) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// One-byte fields as SimMemoryReader::fields reads them back.
inline QByteArray simMemoryFields(std::initializer_list<quint8> fields)
{
    QByteArray bytes;
    for (quint8 f : fields)
        bytes += char(f);
    return bytes;
}

// A mouse profile's DPI stages (dpiLevel counted from 1, dpiCount, dpiCodes) and its lighting
// (ledColor of 3 bytes, ledMode), as the Drask family's mice keep them: sections "<at>dpi" and
// "<at>led".
template <typename Profile>
void simSaveStagesAndLighting(SimMemory &memory, const QString &at, const Profile &pr)
{
    memory[at + QStringLiteral("dpi")] = QByteArray(1, char(pr.dpiLevel)) + char(pr.dpiCount) + pr.dpiCodes;
    memory[at + QStringLiteral("led")] = pr.ledColor + pr.ledMode;
}

// Reads them back; false when the active stage is not one of at most maxStages.
template <typename Profile>
bool simLoadStagesAndLighting(SimMemoryReader &reader, const QString &at, Profile &pr, int maxStages)
{
    QByteArray dpi(2 + pr.dpiCodes.size(), '\0');
    reader.bytes(at + QStringLiteral("dpi"), dpi);
    pr.dpiLevel = quint8(dpi.at(0));
    pr.dpiCount = quint8(dpi.at(1));
    pr.dpiCodes = dpi.mid(2);
    QByteArray led(3 + pr.ledMode.size(), '\0');
    reader.bytes(at + QStringLiteral("led"), led);
    pr.ledColor = led.left(3);
    pr.ledMode = led.mid(3);
    return pr.dpiCount >= 1 && pr.dpiCount <= maxStages && pr.dpiLevel >= 1 && pr.dpiLevel <= pr.dpiCount;
}

// Blocks as SimMemoryReader::blocks reads them back.
template <typename Blocks>
QByteArray simMemoryJoin(const Blocks &blocks)
{
    qsizetype total = 0;
    for (const QByteArray &block : blocks)
        total += block.size();
    QByteArray bytes;
    bytes.reserve(total);
    for (const QByteArray &block : blocks)
        bytes += block;
    return bytes;
}

// Keeps one device's (or driver's) state file: reads it at plugging, writes it once a burst of
// changes is over. changed() may come from any thread (under the owner's lock); the file is
// written on the application's thread, with the snapshot the owner gives.
//
// The owner calls flush() in its destructor while its fields still exist, and declares the keeper
// after them.
class SimStateKeeper
{
public:
    static constexpr int quietMs = 200;

    SimStateKeeper(const QString &name, std::function<SimMemory()> snapshot)
        : shared(std::make_shared<Shared>())
    {
        shared->path = SimStateFile::path(name);
        shared->snapshot = std::move(snapshot);
    }
    ~SimStateKeeper() = default;
    SimStateKeeper(const SimStateKeeper &) = delete;
    SimStateKeeper &operator=(const SimStateKeeper &) = delete;

    bool keepsFile() const { return !shared->path.isEmpty(); }
    QString path() const { return shared->path; }

    // The memory of the last run: nothing on a fresh start, without a file, or when the file
    // does not read (said in the log).
    std::optional<SimMemory> load() const
    {
        if (!keepsFile() || SimStateFile::fresh())
            return std::nullopt;
        QFile file(shared->path);
        if (!file.exists())
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Simulated device: cannot read" << shared->path << "- factory state";
            return std::nullopt;
        }
        std::optional<SimMemory> memory = SimStateFile::decode(file.readAll());
        if (!memory)
            qWarning().noquote() << "Simulated device:" << shared->path << "is not a state file - factory state";
        return memory;
    }
    // A state file that did not fit the device: said in the log.
    void refused() const
    {
        qWarning().noquote() << "Simulated device:" << shared->path << "does not fit the device - factory state";
    }

    void changed()
    {
        if (!keepsFile())
            return;
        {
            std::lock_guard<std::mutex> guard(shared->mutex);
            if (shared->pending)
                return;
            shared->pending = true;
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            shared->write();
            return;
        }
        const std::weak_ptr<Shared> weak = shared;
        QMetaObject::invokeMethod(app, [weak, app] {
            QTimer::singleShot(quietMs, app, [weak] {
                if (const std::shared_ptr<Shared> s = weak.lock())
                    s->write();
            });
        }, Qt::QueuedConnection);
    }

    // Writes now when the memory differs from the file's.
    void flush()
    {
        if (keepsFile())
            shared->write();
    }

private:
    struct Shared
    {
        QString path;
        std::function<SimMemory()> snapshot;
        std::mutex mutex;
        bool pending = false;
        QByteArray written;

        void write()
        {
            {
                std::lock_guard<std::mutex> guard(mutex);
                pending = false;
            }
            const QByteArray text = SimStateFile::encode(snapshot());
            if (text == written)
                return;
            QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
            QString error;
            if (writeFileAtomically(path, text, &error))
                written = text;
            else
                qWarning().noquote() << "Simulated device: cannot write" << path << ":" << error;
        }
    };
    std::shared_ptr<Shared> shared;
};
