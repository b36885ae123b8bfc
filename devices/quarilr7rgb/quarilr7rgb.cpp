#include "devices/quarilr7rgb/quarilr7rgb.h"

#include "devices/quarilr7rgb/quarilr7rgbcommands.h"
#include "devices/quarilr7rgb/quarilr7rgbui.h"

#include <iterator>

const QuarilRGBEdition &quarilR7RGBEdition()
{
    static const QuarilRGBEdition edition{DeviceFamily::QuarilR7RGB,
                                          QuarilR7RGBModels,
                                          std::size(QuarilR7RGBModels),
                                          &QuarilR7RGBCommands::checkByte,
                                          &QuarilR7RGBCommands::writeLedModel,
                                          "quarilR7RGB",
                                          1769,
                                          2287,
                                          "QuarilR7RGB",
                                          "QuarilR7RGBProfile",
                                          "QUARIL R7 RGB",
                                          false,
                                          false};
    return edition;
}

QuarilR7RGB::QuarilR7RGB(quint32 vidPid, QObject *parent) : QuarilR7RGB(vidPid, Unattached{}, parent)
{
    attach();
}

QuarilR7RGB::QuarilR7RGB(quint32 vidPid, Unattached, QObject *parent)
    : QuarilRGB(quarilR7RGBEdition(), vidPid, Unattached{}, parent)
{
}

HIDDeviceUI *QuarilR7RGB::createUI(QWidget *parent)
{
    auto *ui = new QuarilR7RGBUI(deviceId(), parent, this);
    setWindow(ui);
    return ui;
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructQuarilR7RGB(quint32 argument)
{
    return new QuarilR7RGB(argument);
}

extern "C" HIDDevice *kelmConstructQuarilR7RGBUnattached(quint32 argument)
{
    return new QuarilR7RGB(argument, HIDDevice::Unattached{});
}

void registerQuarilR7RGBFamily()
{
    registerQuarilR7RGBClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilR7RGB, kelmConstructQuarilR7RGB);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::QuarilR7RGB, kelmConstructQuarilR7RGBUnattached);
}
