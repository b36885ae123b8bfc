#pragma once

#include "framework/devicewindow/devicepagewindow.h"

#include <QString>

// The window of a page whose profiles each have a hot key that switches to them. A keyboard
// whose profiles have none (the Quaril RGB's) stays a plain DevicePageWindow, so that its page
// finds no hot-key slots.
class HotKeyPageWindow : public DevicePageWindow
{
    Q_OBJECT
public:
    using DevicePageWindow::DevicePageWindow;

public slots:
    // "" for a profile the device does not have.
    QString getProfileHotKey(int profileNo);
    QString setProfileHotKey(int profileNo, QString hotKey);
};
