#include "devices/quarilr7rgb/quarilr7rgbui.h"

#include "devices/quarilr7rgb/quarilr7rgb.h"

QuarilR7RGBUI::QuarilR7RGBUI(quint32 id, QWidget *parent, HIDDevice *dev)
    : QuarilRGBUI(WindowKind{quarilR7RGBEdition(), "QuarilR7RGBUI", "QuarilR7RGB"}, id, parent, dev)
{
    // Tells a page developer which page of the tree the window loaded.
    if (isDeveloperMode())
        qCDebug(lcQuarilRGB) << "Product TEST qrsName" << pageName();
}
