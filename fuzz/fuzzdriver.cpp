// A seeded random-input driver for the fuzz targets, for builds without libFuzzer: runs the
// seeds, then a bounded number of inputs made at random or mutated from the seeds. Same seed,
// same inputs. Each input ends right before an inaccessible page, so a decoder that reads past
// its input faults even without a sanitizer.
//
//   fuzz_x_driver [--runs N] [--seed S] [--max-len L] [--write-seeds DIR] [FILE...]
// With files, runs exactly those inputs (to replay what a fuzzer found).

#include "fuzz/fuzztarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

class GuardedBuffer
{
public:
    explicit GuardedBuffer(size_t capacity)
    {
        page = size_t(sysconf(_SC_PAGESIZE));
        usable = (capacity + page - 1) / page * page;
        void *map = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            std::perror("mmap");
            std::exit(2);
        }
        base = static_cast<uint8_t *>(map);
        if (mprotect(base + usable, page, PROT_NONE) != 0) {
            std::perror("mprotect");
            std::exit(2);
        }
    }
    ~GuardedBuffer() { munmap(base, usable + page); }
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    size_t capacity() const { return usable; }
    // The input placed so that its last byte is the last accessible one.
    const uint8_t *place(const QByteArray &input)
    {
        uint8_t *start = base + usable - size_t(input.size());
        if (!input.isEmpty())
            std::memcpy(start, input.constData(), size_t(input.size()));
        return start;
    }

private:
    size_t page = 4096;
    size_t usable = 0;
    uint8_t *base = nullptr;
};

// What a crash report prints: the input being run.
const QByteArray *currentInput = nullptr;

void reportCrash(int sig)
{
    static const char head[] = "\nfuzz driver: crashed on input (hex):\n";
    ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
    if (currentInput) {
        static const char digits[] = "0123456789abcdef";
        for (char c : *currentInput) {
            const char pair[2] = {digits[(uchar(c) >> 4) & 0xF], digits[uchar(c) & 0xF]};
            ignored = write(STDERR_FILENO, pair, 2);
        }
    }
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Bytes the codecs give meaning to, tried more often than others.
const uint8_t interesting[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x10, 0x7F, 0x80, 0x81,
                               0xE0, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, '\r', '\n',
                               ',', ' ', '{', '}', '!', '+', '^', '#', '-', '0', '9'};

class Mutator
{
public:
    Mutator(quint64 seed, const QList<QByteArray> &seeds, int maxLen) : rng(seed), seeds(seeds), maxLen(maxLen) {}

    QByteArray next()
    {
        if (seeds.isEmpty() || below(10) < 3)
            return randomBytes(below(4) == 0 ? below(maxLen + 1) : below(std::min(maxLen, 300) + 1));
        QByteArray data = seeds.at(below(seeds.size()));
        const int rounds = 1 + below(8);
        for (int i = 0; i < rounds; ++i)
            mutate(data);
        if (data.size() > maxLen)
            data.truncate(maxLen);
        return data;
    }

private:
    int below(int n) { return n <= 0 ? 0 : int(rng() % quint64(n)); }
    char anyByte() { return char(below(3) == 0 ? interesting[below(sizeof interesting)] : below(256)); }

    QByteArray randomBytes(int n)
    {
        QByteArray out(n, '\0');
        for (int i = 0; i < n; ++i)
            out[i] = anyByte();
        return out;
    }

    void mutate(QByteArray &data)
    {
        const int size = int(data.size());
        switch (below(8)) {
        case 0: // flip a bit
            if (size) {
                const int at = below(size);
                data[at] = char(data.at(at) ^ (1 << below(8)));
            }
            break;
        case 1: // replace a byte
            if (size)
                data[below(size)] = anyByte();
            break;
        case 2: // insert bytes
            data.insert(below(size + 1), randomBytes(1 + below(4)));
            break;
        case 3: // remove a range
            if (size)
                data.remove(below(size), 1 + below(8));
            break;
        case 4: // cut the end
            data.truncate(below(size + 1));
            break;
        case 5: // repeat a chunk
            if (size) {
                const int at = below(size);
                data.insert(below(size + 1), data.mid(at, 1 + below(16)));
            }
            break;
        case 6: { // splice with another seed
            const QByteArray &other = seeds.at(below(seeds.size()));
            data = data.left(below(size + 1)) + other.mid(below(int(other.size()) + 1));
            break;
        }
        default: // a 16-bit big-endian value
            if (size >= 2) {
                const int at = below(size - 1);
                const int v = below(3) == 0 ? 0xFFFF : below(0x10000);
                data[at] = char(v >> 8);
                data[at + 1] = char(v & 0xFF);
            }
            break;
        }
    }

    std::mt19937_64 rng;
    const QList<QByteArray> &seeds;
    const int maxLen;
};

void usage(const char *program)
{
    std::fprintf(stderr, "usage: %s [--runs N] [--seed S] [--max-len L] [--write-seeds DIR] [FILE...]\n", program);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 20000;
    quint64 seed = 1;
    int maxLen = 1024;
    QString seedDir;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage(argv[0]);
            return argv[++i];
        };
        if (arg == "--runs")
            runs = std::strtol(value(), nullptr, 10);
        else if (arg == "--seed")
            seed = std::strtoull(value(), nullptr, 10);
        else if (arg == "--max-len")
            maxLen = std::max(1, int(std::strtol(value(), nullptr, 10)));
        else if (arg == "--write-seeds")
            seedDir = QString::fromLocal8Bit(value());
        else if (arg.rfind("--", 0) == 0)
            usage(argv[0]);
        else
            files << QString::fromLocal8Bit(argv[i]);
    }

    const QList<QByteArray> seeds = kelmFuzzSeeds();
    if (!seedDir.isEmpty()) {
        // A starting corpus for libFuzzer.
        QDir().mkpath(seedDir);
        for (int i = 0; i < seeds.size(); ++i) {
            QFile f(QDir(seedDir).filePath(QStringLiteral("seed-%1").arg(i, 3, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds.at(i)) != seeds.at(i).size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 2;
            }
        }
        return 0;
    }

    std::signal(SIGSEGV, reportCrash);
    std::signal(SIGBUS, reportCrash);
    std::signal(SIGABRT, reportCrash);
    std::signal(SIGFPE, reportCrash);

    GuardedBuffer buffer(size_t(maxLen) + 64 * 1024);
    auto run = [&](const QByteArray &input) {
        QByteArray copy = input;
        if (size_t(copy.size()) > buffer.capacity())
            copy.truncate(qsizetype(buffer.capacity()));
        currentInput = &copy;
        LLVMFuzzerTestOneInput(buffer.place(copy), size_t(copy.size()));
        currentInput = nullptr;
    };

    if (!files.isEmpty()) {
        for (const QString &name : files) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 2;
            }
            run(f.readAll());
        }
        std::printf("%s: %lld inputs from files, no fault\n", qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()),
                    qlonglong(files.size()));
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    for (const QByteArray &s : seeds)
        run(s);
    Mutator mutator(seed, seeds, maxLen);
    for (long i = 0; i < runs; ++i)
        run(mutator.next());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double total = double(seeds.size()) + double(runs);
    std::printf("%s: %lld seeds and %ld inputs (seed %llu), no fault; %.0f inputs/s\n",
                qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()), qlonglong(seeds.size()), runs,
                static_cast<unsigned long long>(seed), seconds > 0 ? total / seconds : 0.0);
    return 0;
}
