#include "platform/driverstore/systemfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
SystemFolders *installedFolders = nullptr;

QString readValue(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

bool hexEquals(const QString &text, quint16 value)
{
    bool ok = false;
    return text.toUInt(&ok, 16) == value && ok;
}

constexpr const char *UsbAudioDriver = "snd-usb-audio";
constexpr quint16 AudioInterfaceClass = 0x01;

} // namespace

SystemFolders *SystemFolders::instance()
{
    if (installedFolders)
        return installedFolders;
    static NoSystemFolders system;
    return &system;
}

void SystemFolders::setInstance(SystemFolders *folders)
{
    installedFolders = folders;
}

bool SystemFolders::isUsbAudioDriven(quint16 vendorId, quint16 productId)
{
    // Devices are "<bus>-<port>", their interfaces "<bus>-<port>:<configuration>.<number>".
    const QDir devices(sysfsRoot() + QStringLiteral("/bus/usb/devices"));
    const QStringList entries = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &device : entries) {
        if (device.contains(QLatin1Char(':')))
            continue;
        const QString path = devices.filePath(device);
        if (!hexEquals(readValue(path + QStringLiteral("/idVendor")), vendorId)
            || !hexEquals(readValue(path + QStringLiteral("/idProduct")), productId))
            continue;
        for (const QString &interface : entries) {
            if (!interface.startsWith(device + QLatin1Char(':')))
                continue;
            const QString at = devices.filePath(interface);
            if (!hexEquals(readValue(at + QStringLiteral("/bInterfaceClass")), AudioInterfaceClass))
                continue;
            const QString driver = QFileInfo(at + QStringLiteral("/driver")).canonicalFilePath();
            if (!driver.isEmpty() && QFileInfo(driver).fileName() == QLatin1String(UsbAudioDriver))
                return true;
        }
    }
    return false;
}
