#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcHid)

// One HID interface of a device, as enumeration reports it.
struct HidDeviceInfo
{
    QString path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    quint16 usagePage = 0;
    quint16 usage = 0;
    quint16 releaseNumber = 0; // the device's release number (bcdDevice)
};

// An open HID interface. Every call returns what hidapi would: a byte count, 0 for a read that
// timed out, -1 for an error (the device is gone or refused the request).
class HidHandle
{
public:
    virtual ~HidHandle() = default;

    // data[0] is the report id; the rest is the report.
    virtual int sendFeatureReport(const QByteArray &data) = 0;
    // data[0] holds the report id on entry and data.size() is the buffer length; on success the
    // report is written into data (report id first) and its length returned.
    virtual int getFeatureReport(QByteArray &data) = 0;
    // An output report, data[0] the report id.
    virtual int write(const QByteArray &data) = 0;
    // Waits up to timeoutMs (-1 waits for ever) for one input report of at most maxLength bytes.
    virtual int read(QByteArray &data, int maxLength, int timeoutMs) = 0;
    // Callable from any thread while another thread reads: that read, and every later one,
    // returns at once (0, or -1 where the wait could only end as an error), so a reader can
    // wait long without making its owner wait to stop it. A caller may repeat it.
    virtual void cancelRead() = 0;
    virtual void close() = 0;

    virtual QString path() const = 0;
};

// Enumeration and opening of HID interfaces, plus the "HID devices changed" notice.
class HidBus : public QObject
{
    Q_OBJECT
public:
    // The bus the program uses: the system's (hidapi) unless a test installed another.
    static HidBus *instance();
    // Installs a bus (the simulated one in tests); null goes back to the system bus.
    // The caller keeps ownership.
    static void setInstance(HidBus *bus);
    // Ends the system bus (hid_exit) once, after every device and reader is gone.
    static void shutdown();

    // Interfaces with these ids; 0 matches any vendor or product.
    virtual QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) = 0;
    // Null when the interface cannot be opened.
    virtual std::unique_ptr<HidHandle> open(const QString &path) = 0;
    // True when the interface is present but this user is not allowed to open it, so that the
    // program can say what is wrong instead of showing nothing. A bus without permissions
    // never lacks one.
    virtual bool lacksPermission(const QString &path);

    // The interface's report descriptor, or nothing when it cannot be read. The system bus reads
    // it from sysfs (hidapi of this release cannot return it).
    virtual QByteArray reportDescriptor(const QString &path);

    // First interface of vendorId/productId on usagePage/usage, or an empty path.
    QString findInterface(quint16 vendorId, quint16 productId, quint16 usagePage, quint16 usage);

signals:
    // Emitted on the GUI thread when HID interfaces arrived or went away.
    void devicesChanged();

protected:
    explicit HidBus(QObject *parent = nullptr) : QObject(parent) {}
};
