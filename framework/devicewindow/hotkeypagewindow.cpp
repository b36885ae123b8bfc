#include "framework/devicewindow/hotkeypagewindow.h"

QString HotKeyPageWindow::getProfileHotKey(int profileNo)
{
    // pageProfile(-1) is the current profile; the page names profiles by number only.
    const std::unique_ptr<PageProfile> p = profileNo < 0 ? nullptr : pageProfile(profileNo);
    return p ? p->hotKey() : QString();
}

QString HotKeyPageWindow::setProfileHotKey(int profileNo, QString hotKey)
{
    const std::unique_ptr<PageProfile> p = profileNo < 0 ? nullptr : pageProfile(profileNo);
    return p ? p->setHotKey(hotKey) : QString();
}
