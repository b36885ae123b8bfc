#include "libs/korvoq7/ketrel.h"
#include "libs/korvoq7/ketrelstate.h"

#include "platform/hid/hidbus.h"
#include "platform/hid/hideventreader.h"
#include "platform/hid/hidpacing.h"
#include "platform/hid/hidreportdescriptor.h"

#include <QDir>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcKorvoQ7, "kelm.korvoq7")

using namespace KetrelState;

namespace KetrelState {
std::recursive_mutex blockMutex;
std::mutex callbackMutex;
int profileCount = BlockProfiles;
std::atomic<bool> hidBusy{false};
bool loaded[3] = {false, false, false};
std::atomic<int> sendFailures{0};
QByteArray heldBlocks[3];
bool lastSendFailed[3] = {false, false, false};
std::unique_ptr<HidEventReader> vendorCmdReader;
std::atomic<int> twinkleCount{0};
std::unique_ptr<QThread> twinkleThread;
std::mutex twinkleMutex;
std::condition_variable twinkleWake;
QHash<uchar, QString> keyNames;
QHash<uchar, uchar> typeKinds;
QStringList usedMacros;

namespace {
QString dataFolder;
} // namespace

std::unique_ptr<QSettings> fwConfig()
{
    const QString base = dataFolder.isEmpty() ? QDir::currentPath() : dataFolder;
    return std::make_unique<QSettings>(base + QStringLiteral("/Profile/Korvo Q7 RGB/fwConfig.bin"),
                                       QSettings::IniFormat);
}

namespace {

QString dataBase()
{
    return dataFolder.isEmpty() ? QDir::currentPath() : dataFolder;
}

} // namespace

QString macroFolder()
{
    return dataBase() + QStringLiteral("/Macro/Korvo Q7 RGB/");
}

QString bindingName(const QString &file)
{
    if (file.isEmpty())
        return file;
    const QDir base(dataBase());
    const QString absolute = QDir::cleanPath(base.absoluteFilePath(file));
    const QString relative = base.relativeFilePath(absolute);
    return relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") ? absolute : relative;
}

QString bindingPath(const QString &name)
{
    return name.isEmpty() ? name : QDir::cleanPath(QDir(dataBase()).absoluteFilePath(name));
}

void saveUsedMacros()
{
    const auto config = fwConfig();
    config->setValue(QStringLiteral("globle/usedMacro"), usedMacros);
    config->sync();
}

} // namespace KetrelState

Ketrel *Ketrel::thisOBJ = nullptr;
QString Ketrel::fwVersion;
QString Ketrel::dev1Path;
QString Ketrel::dev2Path;
QString Ketrel::dev3Path;
QString Ketrel::dev4Path;

namespace {

constexpr std::array<uchar, 252> makeData1Default()
{
    std::array<uchar, 252> b{};
    b[0] = 4;
    b[1] = 0x04;
    constexpr uchar stages[8] = {0x04, 0x06, 0x09, 0x0D, 0x10, 0x14, 0x81, 0x82};
    constexpr uchar ledIndexes[8] = {1, 5, 2, 4, 3, 6, 7, 0};
    constexpr uchar lighting[5] = {0x12, 0x42, 0x72, 0xA2, 0x62};
    constexpr uchar colours3[21] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                    0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    constexpr uchar colours5[21] = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                    0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int p = 0; p < BlockProfiles; ++p) {
        const int r = 2 + 50 * p;
        b[r] = 0x03;
        b[r + 1] = 0x62;
        for (int s = 0; s < 8; ++s) {
            b[r + 2 + s] = stages[s];
            b[r + 41 + s] = ledIndexes[s];
        }
        b[r + 18] = lighting[p];
        for (int c = 0; c < 21; ++c) {
            if (p == 2)
                b[r + 20 + c] = colours3[c];
            if (p == 4)
                b[r + 20 + c] = colours5[c];
        }
        b[r + 49] = 0x20;
    }
    return b;
}

constexpr std::array<uchar, 211> makeData2Default()
{
    std::array<uchar, 211> b{};
    b[0] = 8;
    constexpr uchar keys[10][2] = {{0x11, 0xF0}, {0x12, 0xF1}, {0x13, 0xF2}, {0x14, 0xF3}, {0x15, 0xF4},
                                   {0x46, 0x20}, {0x47, 0x40}, {0x48, 0x00}, {0x59, 0x01}, {0x5A, 0x01}};
    for (int p = 0; p < BlockProfiles; ++p) {
        for (int k = 0; k < 10; ++k) {
            b[1 + 40 * p + 4 * k] = keys[k][0];
            b[2 + 40 * p + 4 * k] = keys[k][1];
        }
    }
    b[201] = 1;
    constexpr char tail[6] = {'X', 'R', 'V', 'T', '2', '0'};
    for (int i = 0; i < 6; ++i)
        b[205 + i] = uchar(tail[i]);
    return b;
}

constexpr std::array<uchar, 1025> makeData3Default()
{
    std::array<uchar, 1025> b{};
    b[0] = 6;
    return b;
}

} // namespace

const std::array<uchar, 252> Ketrel::fw_Data1_DEFAULT = makeData1Default();
const std::array<uchar, 211> Ketrel::fw_Data2_DEFAULT = makeData2Default();
const std::array<uchar, 1025> Ketrel::fw_Data3_DEFAULT = makeData3Default();

bool Ketrel::renameMacroBinding(const QString &oldFile, const QString &newFile)
{
    initMaps();
    const QString from = bindingName(oldFile);
    bool renamed = false;
    for (QString &name : usedMacros) {
        if (!name.isEmpty() && bindingName(name) == from) {
            name = bindingName(newFile);
            renamed = true;
        }
    }
    if (renamed)
        saveUsedMacros();
    return renamed;
}

void Ketrel::setDataFolder(const QString &folder)
{
    if (folder == dataFolder)
        return;
    dataFolder = folder;
    // Another folder holds other bindings; the next object reads them from there.
    usedMacros.clear();
}

bool Ketrel::checkDevice()
{
    return !HidBus::instance()->enumerate(VendorId, ProductId).isEmpty();
}

bool Ketrel::enumDevice()
{
    // Linux needs no class library: the report lengths come from each interface's descriptor.
    HidBus *bus = HidBus::instance();
    QString paths[4];
    QString version;
    for (const HidDeviceInfo &info : bus->enumerate(VendorId, ProductId)) {
        std::unique_ptr<HidHandle> handle = bus->open(info.path);
        if (!handle)
            continue;
        const QByteArray descriptor = bus->reportDescriptor(info.path);
        handle->close();
        if (descriptor.isEmpty())
            continue;
        const HidReportLengths caps = hidReportLengths(descriptor);
        if (caps.input == 0 && caps.output == 0) {
            if (caps.feature == Data2Length) {
                paths[1] = info.path;
            } else if (caps.feature == Data1Length) {
                const QString hex = QString::number(info.releaseNumber, 16).rightJustified(4, QLatin1Char('0'));
                version = hex.left(2) + QLatin1Char('.') + hex.mid(2);
                paths[0] = info.path;
            } else if (caps.feature == Data3Length) {
                paths[2] = info.path;
            }
        }
        if (caps.output == 0 && caps.feature == 0 && caps.input == 8)
            paths[3] = info.path;
    }
    dev1Path = paths[0];
    dev2Path = paths[1];
    dev3Path = paths[2];
    dev4Path = paths[3];
    const bool all = std::all_of(std::begin(paths), std::end(paths), [](const QString &p) { return !p.isEmpty(); });
    fwVersion = all ? version : QString();
    return all;
}

bool Ketrel::hidSet(QString path, uint length, uchar *block)
{
    hidBusy = true;
    bool ok = false;
    std::unique_ptr<HidHandle> handle = path.isEmpty() ? nullptr : HidBus::instance()->open(path);
    if (handle) {
        if (length != 0)
            ok = handle->sendFeatureReport(QByteArray(reinterpret_cast<const char *>(block), int(length))) >= 0;
        handle->close();
        HidPacing::pause(32);
    }
    hidBusy = false;
    if (!ok)
        ++sendFailures;
    return ok;
}

bool Ketrel::hidGet(QString path, uint length, uchar *block)
{
    hidBusy = true;
    bool ok = false;
    std::unique_ptr<HidHandle> handle = path.isEmpty() ? nullptr : HidBus::instance()->open(path);
    if (handle) {
        if (length != 0) {
            // The event thread writes the blocks' mirror bytes under the mutex.
            QByteArray scratch;
            {
                std::lock_guard l(blockMutex);
                scratch = QByteArray(reinterpret_cast<const char *>(block), int(length));
            }
            const int got = handle->getFeatureReport(scratch);
            if (got >= 0) {
                std::lock_guard l(blockMutex);
                // Bytes the mouse did not return keep what the block had.
                std::memcpy(block, scratch.constData(), size_t(std::min<qsizetype>(scratch.size(), length)));
                ok = true;
            }
        }
        handle->close();
    }
    hidBusy = false;
    return ok;
}

namespace {

constexpr uint BlockLengths[3] = {Data1Length, Data2Length, Data3Length};

// A send's outcome: a block the mouse took is what it holds from then on.
bool noteSend(int block, bool taken, const uchar *sent)
{
    std::lock_guard l(blockMutex);
    lastSendFailed[block] = !taken;
    if (taken)
        heldBlocks[block] = QByteArray(reinterpret_cast<const char *>(sent), int(BlockLengths[block]));
    return taken;
}

// A block read whole is what the mouse holds.
void noteRead(int block, const uchar *data)
{
    std::lock_guard l(blockMutex);
    lastSendFailed[block] = false;
    heldBlocks[block] = QByteArray(reinterpret_cast<const char *>(data), int(BlockLengths[block]));
}

} // namespace

bool Ketrel::sendData1()
{
    uchar copy[Data1Length];
    {
        std::lock_guard l(blockMutex);
        std::memcpy(copy, data1, sizeof copy);
    }
    // A block that never read is not loaded: sent whole it would put zeros over the mouse's.
    if (!loaded[0]) {
        qCWarning(lcKorvoQ7) << "block 1 not loaded, nothing written";
        ++sendFailures;
        lastSendFailed[0] = true;
        return false;
    }
    return noteSend(0, hidSet(dev1Path, Data1Length, copy), copy);
}

bool Ketrel::sendData2()
{
    uchar copy[Data2Length];
    {
        std::lock_guard l(blockMutex);
        std::memcpy(copy, data2, sizeof copy);
    }
    // A block that never read is not loaded: sent whole it would put zeros over the mouse's.
    if (!loaded[1]) {
        qCWarning(lcKorvoQ7) << "block 2 not loaded, nothing written";
        ++sendFailures;
        lastSendFailed[1] = true;
        return false;
    }
    return noteSend(1, hidSet(dev2Path, Data2Length, copy), copy);
}

bool Ketrel::sendData3()
{
    std::vector<uchar> copy(Data3Length);
    {
        std::lock_guard l(blockMutex);
        std::memcpy(copy.data(), data3, Data3Length);
    }
    if (!loaded[2]) {
        qCWarning(lcKorvoQ7) << "block 3 not loaded, nothing written";
        ++sendFailures;
        lastSendFailed[2] = true;
        return false;
    }
    return noteSend(2, hidSet(dev3Path, Data3Length, copy.data()), copy.data());
}

uchar *Ketrel::record(uchar profile)
{
    return data1 + 2 + 50 * (profile % profileCount);
}

Ketrel::Ketrel()
    : Ketrel(BlockProfiles)
{
}

Ketrel::Ketrel(int profiles)
{
    thisOBJ = this;
    profileCount = std::clamp(profiles, 1, BlockProfiles);
    enumDevice();
    std::memset(data1, 0, sizeof data1);
    std::memset(data2, 0, sizeof data2);
    std::memset(data3, 0, sizeof data3);
    data1[0] = 4;
    data2[0] = 8;
    data3[0] = 6;
    getVendorCmd();
    loaded[0] = hidGet(dev1Path, Data1Length, data1);
    loaded[1] = hidGet(dev2Path, Data2Length, data2);
    loaded[2] = hidGet(dev3Path, Data3Length, data3);
    const uchar *blocks[3] = {data1, data2, data3};
    for (int i = 0; i < 3; ++i) {
        heldBlocks[i].clear();
        lastSendFailed[i] = false;
        if (loaded[i])
            noteRead(i, blocks[i]);
    }
    initMaps();
    // Slots that did not read would be made into empty macro files and bound.
    if (loaded[1] && loaded[2])
        refreshMacroMapping();
}

Ketrel::~Ketrel()
{
    {
        std::lock_guard l(twinkleMutex);
        twinkleCount = 0;
    }
    twinkleWake.notify_all();
    if (twinkleThread) {
        twinkleThread->wait();
        twinkleThread.reset();
    }
    // Cancels the read it waits in and joins its thread.
    vendorCmdReader.reset();
    // The next object must not reach this one's owner through a callback left behind.
    regVendorCmd(nullptr, nullptr);
    thisOBJ = nullptr;
}

bool Ketrel::blocksLoaded() const
{
    return loaded[0] && loaded[1] && loaded[2];
}

bool Ketrel::readUnloadedBlocks()
{
    const QString paths[3] = {dev1Path, dev2Path, dev3Path};
    uchar *blocks[3] = {data1, data2, data3};
    constexpr uint lengths[3] = {Data1Length, Data2Length, Data3Length};
    bool read = false;
    bool macroBlocksRead = false;
    for (int i = 0; i < 3; ++i) {
        if (loaded[i] || !hidGet(paths[i], lengths[i], blocks[i]))
            continue;
        loaded[i] = true;
        noteRead(i, blocks[i]);
        read = true;
        macroBlocksRead = macroBlocksRead || i > 0;
    }
    // What the start does with the key and macro blocks once they are read.
    if (macroBlocksRead && loaded[1] && loaded[2])
        refreshMacroMapping();
    return read;
}

int Ketrel::failedSends() const
{
    return sendFailures;
}

QByteArray Ketrel::blockCopies() const
{
    std::lock_guard l(blockMutex);
    return QByteArray(reinterpret_cast<const char *>(data1), sizeof data1)
           + QByteArray(reinterpret_cast<const char *>(data2), sizeof data2)
           + QByteArray(reinterpret_cast<const char *>(data3), sizeof data3);
}

QByteArray Ketrel::heldBlockCopies() const
{
    std::lock_guard l(blockMutex);
    const uchar *blocks[3] = {data1, data2, data3};
    QByteArray copies;
    for (int i = 0; i < 3; ++i) {
        const bool fromMouse = lastSendFailed[i] && heldBlocks[i].size() == qsizetype(BlockLengths[i]);
        copies += fromMouse ? heldBlocks[i] : QByteArray(reinterpret_cast<const char *>(blocks[i]), int(BlockLengths[i]));
    }
    return copies;
}

void Ketrel::restoreBlockCopies(const QByteArray &copies)
{
    if (copies.size() != qsizetype(sizeof data1 + sizeof data2 + sizeof data3))
        return;
    std::lock_guard l(blockMutex);
    const char *at = copies.constData();
    std::memcpy(data1, at, sizeof data1);
    std::memcpy(data2, at + sizeof data1, sizeof data2);
    std::memcpy(data3, at + sizeof data1 + sizeof data2, sizeof data3);
}

Ketrel &Ketrel::operator=(const Ketrel &other)
{
    if (this != &other) {
        std::lock_guard l(blockMutex);
        std::memcpy(data1, other.data1, sizeof data1);
        std::memcpy(data2, other.data2, sizeof data2);
        std::memcpy(data3, other.data3, sizeof data3);
    }
    return *this;
}

// ---- settings accessors -------------------------------------------------------------------

uchar Ketrel::hidGetReportRate(uchar profile)
{
    std::lock_guard l(blockMutex);
    return uchar((record(profile)[0] & 0x0F) - 1);
}

bool Ketrel::hidSetReportRate(uchar profile, uchar rate)
{
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        r[0] = uchar((r[0] & 0xF0) | uchar(rate + 1));
    }
    return sendData1();
}

uchar Ketrel::hidGetDPIStage(uchar profile)
{
    std::lock_guard l(blockMutex);
    return uchar((record(profile)[1] & 0x0F) - 1);
}

bool Ketrel::hidSetDPIStage(uchar profile, uchar stage)
{
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        const int inUse = r[1] >> 4;
        const int v = std::max(1, std::min(inUse, int(stage) + 1));
        r[1] = uchar((r[1] & 0xF0) | v);
    }
    return sendData1();
}

uchar Ketrel::hidGetDirection()
{
    std::lock_guard l(blockMutex);
    return uchar(data1[1] >> 6);
}

bool Ketrel::hidSetDirection(uchar direction)
{
    {
        std::lock_guard l(blockMutex);
        data1[1] = uchar((data1[1] & 0x3F) | ((direction & 3) << 6));
    }
    return sendData1();
}

void Ketrel::hidGetDPISetting(uchar profile, uchar stage, uint &dpi, bool &flag)
{
    std::lock_guard l(blockMutex);
    const uchar b = record(profile)[2 + (stage & 7)];
    flag = b & 0x80;
    const uint code = b & 0x7F;
    dpi = code <= 13 ? (code + 1) * 250 : (code - 6) * 500;
}

bool Ketrel::hidSetDPISetting(uchar profile, uchar stage, uint dpi, bool flag)
{
    uchar code;
    if (dpi <= 500)
        code = 1;
    else if (dpi >= 7000)
        code = 20;
    else if (dpi <= 3500)
        code = uchar((dpi - 375) / 250 + 1);
    else
        code = uchar((dpi - 3250) / 500 + 13);
    {
        std::lock_guard l(blockMutex);
        record(profile)[2 + (stage & 7)] = flag ? uchar(code | 0x80) : code;
    }
    return sendData1();
}

void Ketrel::hidGetLED(uchar profile, uchar &effect, uchar &speed, uchar &light, bool &optionFlag)
{
    std::lock_guard l(blockMutex);
    const uchar *r = record(profile);
    effect = uchar((r[18] >> 4) - 1);
    const uchar q = uchar((r[18] & 0x0F) - 1);
    speed = 0;
    light = 0;
    if (effect == 1)
        light = q;
    else if (effect != 5 && effect != 6 && effect <= 9)
        speed = q;
    const uchar option = r[19];
    switch (effect) {
    case 0:
    case 8: optionFlag = option == 0x80; break;
    case 2: optionFlag = option != 0; break;
    case 7: optionFlag = !(option & 0x80) && (option & 0x0F); break;
    default: optionFlag = false; break;
    }
}

bool Ketrel::hidSetLED(uchar profile, uchar effect, uchar speed, uchar light, bool optionFlag)
{
    const uchar e = std::min<uchar>(effect, 9);
    uchar low;
    if (e == 1)
        low = uchar(std::min(int(light) + 1, 10));
    else if (e == 5 || e == 6)
        low = 0;
    else
        low = uchar(std::min(int(speed) + 1, 3));
    uchar option = 0;
    if (optionFlag && (e == 0 || e == 8))
        option = 0x80;
    else if (optionFlag && (e == 2 || e == 7))
        option = 0x07;
    else if (!optionFlag && e == 7)
        option = 0x80;
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        r[18] = uchar(((e + 1) << 4) | low);
        r[19] = option;
    }
    return sendData1();
}

void Ketrel::hidGetLEDColor(uchar profile, uchar *colours)
{
    std::lock_guard l(blockMutex);
    std::memcpy(colours, record(profile) + 20, 21);
}

bool Ketrel::hidSetLEDColor(uchar profile, uchar *colours)
{
    {
        std::lock_guard l(blockMutex);
        std::memcpy(record(profile) + 20, colours, 21);
    }
    return sendData1();
}

void Ketrel::hidGetDPIsLEDColor(uchar profile, uchar *indexes)
{
    std::lock_guard l(blockMutex);
    std::memcpy(indexes, record(profile) + 41, 8);
}

bool Ketrel::hidSetDPIsLEDColor(uchar profile, uchar *indexes)
{
    {
        std::lock_guard l(blockMutex);
        std::memcpy(record(profile) + 41, indexes, 8);
    }
    return sendData1();
}

uchar Ketrel::hidGetDPIsLED(uchar profile)
{
    std::lock_guard l(blockMutex);
    return uchar(record(profile)[49] >> 4);
}

bool Ketrel::hidSetDPIsLED(uchar profile, uchar speed)
{
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        r[49] = uchar((r[49] & 0x0F) | (std::min<uchar>(speed, 3) << 4));
    }
    return sendData1();
}

bool Ketrel::hidGetLEDPower(uchar profile)
{
    std::lock_guard l(blockMutex);
    return !(record(profile)[49] & 0x02);
}

bool Ketrel::hidSetLEDPower(uchar profile, bool on)
{
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        r[49] = uchar((r[49] & 0x71) | (on ? 0 : 0x02));
    }
    return sendData1();
}

bool Ketrel::hidGetDPIsLEDPower(uchar profile)
{
    std::lock_guard l(blockMutex);
    return !(record(profile)[49] & 0x01);
}

bool Ketrel::hidSetDPIsLEDPower(uchar profile, bool on)
{
    {
        std::lock_guard l(blockMutex);
        uchar *r = record(profile);
        r[49] = uchar((r[49] & 0x72) | (on ? 0 : 0x01));
    }
    return sendData1();
}

uchar Ketrel::getCurrentProfile()
{
    std::lock_guard l(blockMutex);
    return uchar(data2[201] - 1);
}

bool Ketrel::setCurrentProfile(uchar profile)
{
    uchar was;
    {
        std::lock_guard l(blockMutex);
        was = data2[201];
        data2[201] = uchar(profile % profileCount + 1);
    }
    // The key block carries the profile: one the mouse refused leaves it where it was.
    if (!sendData2()) {
        std::lock_guard l(blockMutex);
        data2[201] = was;
        return false;
    }
    return sendData1();
}

void Ketrel::hidGetKeymatrix(uchar profile, uchar *records)
{
    std::lock_guard l(blockMutex);
    std::memcpy(records, data2 + 1 + 40 * (profile % profileCount), 40);
}

bool Ketrel::hidSetKeymatrix(uchar profile, uchar *records)
{
    {
        std::lock_guard l(blockMutex);
        std::memcpy(data2 + 1 + 40 * (profile % profileCount), records, 40);
    }
    return sendData2() && sendData2();
}

void Ketrel::resetDevice()
{
    std::array<uchar, 252> d1 = fw_Data1_DEFAULT;
    std::array<uchar, 211> d2 = fw_Data2_DEFAULT;
    std::vector<uchar> d3(fw_Data3_DEFAULT.begin(), fw_Data3_DEFAULT.end());
    noteSend(0, hidSet(dev1Path, Data1Length, d1.data()), d1.data());
    noteSend(1, hidSet(dev2Path, Data2Length, d2.data()), d2.data());
    noteSend(2, hidSet(dev3Path, Data3Length, d3.data()), d3.data());
    uchar *blocks[3] = {data1, data2, data3};
    const bool read[3] = {hidGet(dev1Path, Data1Length, data1), hidGet(dev2Path, Data2Length, data2),
                          hidGet(dev3Path, Data3Length, data3)};
    for (int i = 0; i < 3; ++i) {
        loaded[i] = read[i] || loaded[i];
        if (read[i])
            noteRead(i, blocks[i]);
    }
    const auto config = fwConfig();
    config->remove(QStringLiteral("globle/usedMacro"));
    config->sync();
    usedMacros.clear();
    initMaps();
}
