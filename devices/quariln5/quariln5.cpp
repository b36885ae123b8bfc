#include "devices/quariln5/quariln5.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/quariln5/quariln5models.h"
#include "devices/quariln5/quariln5ui.h"

QuarilN5::QuarilN5(quint32 id, QObject *parent)
    : QuarilLite(id, quarilN5Model(id), Keyboard::MacroLayouts::quarilN5(), parent)
{
}

HIDDeviceUI *QuarilN5::createUI(QWidget *parent)
{
    auto *ui = new QuarilN5UI(vidPid, parent, this);
    window = ui;
    return ui;
}

void registerQuarilN5ClassRows()
{
    HIDDevice::registerClassRows(DeviceFamily::QuarilN5, QuarilN5Models,
                                 [](const QuarilLiteModel &m) { return quint32(QuarilLiteVendorId) << 16 | m.productId; });
}

void registerQuarilN5Family()
{
    registerQuarilN5ClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilN5, [](quint32 vidPid) -> HIDDevice * { return new QuarilN5(vidPid); });
}
