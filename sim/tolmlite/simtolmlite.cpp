#include "sim/tolmlite/simtolmlite.h"

#include "platform/input/desktopinput.h"

namespace {

QList<SimInterface> keyboardInterface(quint16 productId)
{
    static int nextSerial = 0;
    SimInterface keyboard;
    keyboard.path = QStringLiteral("simtolmlite-%1-%2/kbd").arg(productId, 4, 16, QLatin1Char('0')).arg(nextSerial++);
    keyboard.vendorId = SimTolmLite::VendorId;
    keyboard.productId = productId;
    keyboard.interfaceNumber = 0;
    keyboard.usagePage = 0x0001;
    keyboard.usage = 0x0006;
    return {keyboard};
}

} // namespace

SimTolmLite::SimTolmLite(quint16 productId) : SimDevice(keyboardInterface(productId)) {}

void SimTolmLite::setKeyDown(uint msVirtualKeyCode, bool down)
{
    DesktopInput::instance()->sendKey(msVirtualKeyCode, down);
}

bool SimTolmLite::onFeatureReport(int interfaceIndex, const QByteArray &data)
{
    log.record(SimReport::FeatureSet, interfaceIndex, data);
    log.error(QStringLiteral("feature report sent to a keyboard without configuration protocol"));
    return false;
}

std::optional<QByteArray> SimTolmLite::featureReport(int interfaceIndex, quint8 reportId, int length)
{
    Q_UNUSED(length)
    log.record(SimReport::FeatureGet, interfaceIndex, QByteArray(1, char(reportId)));
    log.error(QStringLiteral("feature report asked of a keyboard without configuration protocol"));
    return std::nullopt;
}

bool SimTolmLite::onOutputReport(int interfaceIndex, const QByteArray &data)
{
    log.record(SimReport::Output, interfaceIndex, data);
    log.error(QStringLiteral("output report sent to a keyboard without configuration protocol"));
    return false;
}

void SimTolmLite::onRead(int interfaceIndex, int maxLength, int timeoutMs)
{
    Q_UNUSED(interfaceIndex)
    Q_UNUSED(maxLength)
    Q_UNUSED(timeoutMs)
    log.error(QStringLiteral("the keyboard's interface was read"));
}
