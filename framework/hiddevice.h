#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class HIDDeviceUI;
class QWidget;

// Deletes object now, or, while an event loop above level runs (a question asked on the way
// there), once control is back at level: what asked goes on with it.
void deleteOnceLoopsAreBack(QObject *object, int level);

// The device families a device id can select.
enum class DeviceFamily {
    Drask,
    TolmLite,
    Tolm,
    QuarilLite,
    VellinLite,
    QuarilRGB,
    QuarilR7RGB,
    QuarilN5,
    KorvoRGB,
    KorvoRGBQ7,
};

// What a device's recording needs of the main window's key polling. The main window installs
// itself; until then recording changes only the flag.
class KeyPollingControl
{
public:
    virtual ~KeyPollingControl() = default;
    // Sets the polling flag and starts the polling task unless it runs.
    virtual void startKeyPolling() = 0;
    // Sets the polling flag to whether any device records; the task ends when it is false.
    virtual void updateKeyPolling() = 0;
};

// Base of every device class: one object per connected, supported device.
//
// Device events: a class whose device reports events declares the signal vendorCmd(uint) and a
// private handler slot (OnVendorCmd in the mice, slotVendorCmd in the keyboards), connects the
// two with a queued connection in its constructor, and emits the signal from its reader task
// with the event's four bytes packed big-endian (byte 0, the report id, in bits 24-31). The
// handler so always runs on the GUI thread.
class HIDDevice : public QObject
{
    Q_OBJECT
public:
    explicit HIDDevice(QObject *parent = nullptr);
    ~HIDDevice() override;

    bool isRecording() const { return recording; }
    // Subclasses refuse a second recording themselves before calling this.
    void startRecording();
    void stopRecording();

    // True while changes are not yet written; false once applyChanges has run.
    virtual bool isModified() = 0;
    virtual void applyChanges() = 0;
    virtual void updateFirmware(QString filePath) = 0;
    virtual QString firmwareVersion() = 0;
    // A new window with parent as parent; the device keeps a pointer to it.
    virtual HIDDeviceUI *createUI(QWidget *parent) = 0;
    virtual void switchProfileByApplication(QString fileName) = 0;
    virtual void recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos) = 0;
    virtual void retranslate() = 0;
    // keySequence in QKeySequence::PortableText form.
    virtual void switchProfileByHotKey(QString keySequence) = 0;
    virtual QStringList profileHotKeys() = 0;

    // A device can be made in two steps. Made with the family's constructor tagged Unattached,
    // it only has the conversation that reads the device at plug-in and builds the program's
    // copy from it; that may run on a thread of its own, so it touches nothing that belongs to
    // the GUI thread (the desktop, the shell's notices, other objects' state) and starts no
    // timer or reader. attach() then runs on the GUI thread once the object lives there, and
    // does the rest. The family's plain constructor does both at once.
    struct Unattached
    {
    };
    virtual void attach() {}

    // The one object of a device id, constructed on first use; null for an id without class.
    static HIDDevice *createDevice(int deviceId);
    static void removeDevice(int deviceId);
    // Objects alive in the cache, by device id.
    static QMap<int, HIDDevice *> cachedDevices();

    struct ClassEntry
    {
        int deviceId;
        DeviceFamily family;
        quint32 argument; // product id for mice, vendor << 16 | product for keyboards
    };
    // Every device id that has a device class: the rows the families registered, by device id.
    static const QList<ClassEntry> &classTable();
    // A family's rows of the class table, read from its model table where the program
    // assembles its families; they replace the rows the family registered before.
    static void registerClassRows(DeviceFamily family, const QList<ClassEntry> &rows);
    // The rows of a model table: each model's device id and the argument its row gives.
    template<typename Models, typename Argument>
    static void registerClassRows(DeviceFamily family, const Models &models, Argument argumentOf)
    {
        QList<ClassEntry> rows;
        for (const auto &model : models)
            rows.append({model.deviceId, family, quint32(argumentOf(model))});
        registerClassRows(family, rows);
    }
    // The device id of a family's constructor argument (the table read backwards), or -1.
    static int deviceIdOf(DeviceFamily family, quint32 argument);

    // A family makes its objects from the constructor argument of the table. Until a family
    // has registered, its ids give null.
    using Constructor = std::function<HIDDevice *(quint32 argument)>;
    static void registerFamily(DeviceFamily family, Constructor constructor);
    // A family whose device can be made in two steps gives the first (its Unattached
    // constructor) too, after registerFamily (which forgets an earlier one); null when it has none.
    static void registerUnattachedConstructor(DeviceFamily family, Constructor constructor);
    static bool hasUnattachedConstructor(int deviceId) { return bool(unattachedConstructorOf(deviceId)); }
    static Constructor unattachedConstructorOf(int deviceId);
    // The first step for a device id, on any thread: the object, not cached; null for a
    // family without it.
    static HIDDevice *createUnattached(int deviceId);
    // Caches an attached object made that way as the one of its device id, and gives the one
    // cached (an object of the id cached meanwhile stays, and device is deleted).
    static HIDDevice *adoptDevice(int deviceId, HIDDevice *device);
    static void unregisterFamily(DeviceFamily family);

    static void setKeyPollingControl(KeyPollingControl *control);

protected:
    // An event of the device's own (a button pressed on it) met while a change waits on a device
    // runs once that change has ended: true when it was put off so.
    bool putOffWhileAChangeWaits(std::function<void()> event);

    bool recording = false;
};
