#include "sim/cm108ah/simcm108ahheadset.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>

namespace {

// Output report: report id, reserved, value, mask, reserved.
constexpr int outputBytes = 5;
constexpr int valueAt = 2;
constexpr int maskAt = 3;
constexpr int reservedAt[] = {1, 4};
// Input report: buttons, lines, two reserved bytes.
constexpr int inputBytes = 4;

std::atomic<int> headsetSerial{0};

QList<SimInterface> headsetInterfaces(quint16 productId)
{
    const QString path = QStringLiteral("simcm108ah-%1-%2/hid").arg(productId, 4, 16, QLatin1Char('0')).arg(headsetSerial++);
    return {{path, SimCm108ahHeadset::vendorId, productId, 3, 0x000C, 0x0001}};
}

} // namespace

SimCm108ahHeadset::SimCm108ahHeadset(quint16 productId) : SimDevice(headsetInterfaces(productId)) {}

std::unique_ptr<SimDevice> SimCm108ahHeadset::fromEnvironment(quint16 productId)
{
    auto headset = std::make_unique<SimCm108ahHeadset>(productId);
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &item : qEnvironmentVariable("KELM_SIM_CM108AH_GPIO").split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = item.toInt(&ok);
        if (ok && value >= 0 && value <= 15)
            headset->scriptOnFirstRead.append(value);
    }
    headset->writeLogFile = qEnvironmentVariable("KELM_SIM_CM108AH_LOG");
    return headset;
}

QByteArray SimCm108ahHeadset::inputReport() const
{
    QByteArray data(inputBytes, '\0');
    data[0] = char(buttons);
    data[1] = char(lines);
    return data;
}

// The device's lock comes before the state's (the handlers run under it), so reports are
// queued after the state's lock is let go.
void SimCm108ahHeadset::setGpioLines(int value)
{
    QByteArray data;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        lines = value & 0x0F;
        data = inputReport();
    }
    queueInput(0, data);
}

void SimCm108ahHeadset::setButtons(quint8 bits)
{
    QByteArray data;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        buttons = bits & 0x0F;
        data = inputReport();
    }
    queueInput(0, data);
}

void SimCm108ahHeadset::clickButton(int value)
{
    setGpioLines(value);
    setGpioLines(idleLines);
}

QList<SimCm108ahHeadset::GpioWrite> SimCm108ahHeadset::gpioWrites() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return writes;
}

SimCm108ahHeadset::GpioWrite SimCm108ahHeadset::gpioState() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return writes.isEmpty() ? GpioWrite{0, 0} : writes.last();
}

void SimCm108ahHeadset::clearLog()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        writes.clear();
    }
    protocol.clear();
    clearReceived();
}

bool SimCm108ahHeadset::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    protocol.record(SimReport::FeatureSet, interfaceIndex, data);
    protocol.error(QStringLiteral("feature report sent: %1").arg(QString::fromLatin1(data.toHex(' '))));
    return false;
}

std::optional<QByteArray> SimCm108ahHeadset::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    protocol.record(SimReport::FeatureGet, interfaceIndex, QByteArray(length, char(reportId)));
    protocol.error(QStringLiteral("feature report %1 asked for").arg(reportId));
    return std::nullopt;
}

bool SimCm108ahHeadset::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    protocol.record(SimReport::Output, interfaceIndex, data);
    const QString bytes = QString::fromLatin1(data.toHex(' '));
    if (data.size() != outputBytes || data.at(0) != 0) {
        protocol.error(QStringLiteral("output report of the wrong length or report id: %1").arg(bytes));
        return false;
    }
    for (int at : reservedAt) {
        if (data.at(at) != 0) {
            protocol.error(QStringLiteral("reserved byte %1 set: %2").arg(at).arg(bytes));
            return false;
        }
    }
    const int value = quint8(data.at(valueAt));
    const int mask = quint8(data.at(maskAt));
    if (value > 15 || mask > 15) {
        protocol.error(QStringLiteral("GPIO value or mask beyond four lines: %1").arg(bytes));
        return false;
    }
    std::lock_guard<std::mutex> lock(stateMutex);
    writes.append({value, mask});
    if (!writeLogFile.isEmpty()) {
        QFile log(writeLogFile);
        if (log.open(QIODevice::Append))
            log.write(QByteArray::number(value) + ' ' + QByteArray::number(mask) + '\n');
    }
    return true;
}

void SimCm108ahHeadset::onRead(int, int, int)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (readBefore)
        return;
    readBefore = true;
    for (int value : std::as_const(scriptOnFirstRead)) {
        lines = value;
        queueInput(0, inputReport());
    }
}
