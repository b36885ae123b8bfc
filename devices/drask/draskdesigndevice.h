#pragma once

#include "framework/hiddevice.h"
#include "framework/profilehotkey.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the mice of the Drask design share as devices: the profile follows the program in front
// and the profiles' hot keys, and the key names follow the language. Each mouse gives its
// profiles, its own switch and its key names.
template <class Profile>
class DraskDesignDevice : public HIDDevice
{
public:
    using HIDDevice::HIDDevice;

    void switchProfileByApplication(QString fileName) override
    {
        if (fileName.isEmpty())
            return;
        for (Profile *p : designProfiles()) {
            for (int i = 0; i < 3; ++i) {
                if (p->matchApplication(i) == fileName) {
                    switchToProfile(quint8(p->number()));
                    return;
                }
            }
        }
    }
    void retranslate() override { buildKeyFunctionNames(); }
    void switchProfileByHotKey(QString keySequence) override
    {
        if (Profile *p = ProfileHotKey::holder(designProfiles(), keySequence))
            switchToProfile(quint8(p->number()));
    }
    QStringList profileHotKeys() override { return ProfileHotKey::keysOf(designProfiles()); }

protected:
    virtual const QList<Profile *> &designProfiles() const = 0;
    // The mouse's own switch: false, told on the window, when the mouse did not take it.
    virtual bool switchToProfile(quint8 index) = 0;
    virtual void buildKeyFunctionNames() = 0;
};
