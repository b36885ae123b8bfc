#pragma once

#include "framework/hiddevice.h"

// The ten HIDDevice operations, as a family's device class that defines them all in its own
// sources declares them. A declaration list has no other way to be written once; a family
// that defines any of them inline declares them itself. The six a device does with itself come
// apart from the four roads to its profiles and names, which a design's devices may share.
#define KELM_HIDDEVICE_OWN_OPERATIONS                                                               \
    bool isModified() override;                                                                     \
    void applyChanges() override;                                                                   \
    void updateFirmware(QString filePath) override;                                                 \
    QString firmwareVersion() override;                                                             \
    HIDDeviceUI *createUI(QWidget *parent) override;                                                \
    void recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos) override;
#define KELM_HIDDEVICE_OPERATIONS                                                                   \
    KELM_HIDDEVICE_OWN_OPERATIONS                                                                   \
    void switchProfileByApplication(QString fileName) override;                                     \
    void retranslate() override;                                                                    \
    void switchProfileByHotKey(QString keySequence) override;                                       \
    QStringList profileHotKeys() override;
