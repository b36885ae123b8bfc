#include "app/simulation.h"

#include "framework/programfolder.h"
#include "platform/hid/hidpacing.h"
#include "sim/simcatalogue.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

std::unique_ptr<SimulatedDevices> startSimulation()
{
    QString list = qEnvironmentVariable("KELM_SIMULATE");
    if (list.isEmpty()) {
        const QString devIni = ProgramFolder::filePath(QStringLiteral("__dev__.ini"));
        if (QFile::exists(devIni))
            list = QSettings(devIni, QSettings::IniFormat).value(QStringLiteral("simulate")).toString();
    }
    if (list.trimmed().isEmpty())
        return nullptr;

    QStringList invalid;
    const QList<quint16> ids = SimCatalogue::parseProductIds(list, &invalid);
    for (const QString &item : std::as_const(invalid))
        qCWarning(lcShell).noquote() << "KELM_SIMULATE: not a product id:" << item;
    QList<quint16> unknown;
    auto devices = std::make_unique<SimulatedDevices>(ids, &unknown);
    for (quint16 id : std::as_const(unknown))
        qCWarning(lcShell).noquote() << "KELM_SIMULATE: no simulated device for product id"
                                     << QString::number(id, 16).toUpper();
    QStringList names;
    for (quint16 id : ids) {
        if (!unknown.contains(id))
            names << QString::number(id, 16).toUpper();
    }
    qCWarning(lcShell).noquote() << "KELM_SIMULATE: simulated devices in place of the system's HID devices"
                                 << "(for demonstrations and tests):" << (names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(' ')));
    // Only simulated devices are reached now, and they need no pauses between reports.
    HidPacing::setSkipping(true);
    return devices;
}
