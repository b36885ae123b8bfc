#include "framework/devicewindow/windowtext.h"

#include <QCoreApplication>

QString WindowText::translate(const char *windowContext, const char *text)
{
    const QString own = QCoreApplication::translate(windowContext, text);
    if (own != QString::fromUtf8(text))
        return own;
    return QCoreApplication::translate("DeviceWindow", text);
}
