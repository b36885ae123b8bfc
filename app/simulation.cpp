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
    const QString devIni = ProgramFolder::filePath(QStringLiteral("__dev__.ini"));
    const bool hasDevIni = QFile::exists(devIni);
    if (list.isEmpty() && hasDevIni)
        list = QSettings(devIni, QSettings::IniFormat).value(QStringLiteral("simulate")).toString();
    if (list.trimmed().isEmpty())
        return nullptr;
    // The simulated devices remember what they were told between runs, in the data folder,
    // unless the run starts them from the factory state.
    if (qEnvironmentVariableIsEmpty("KELM_SIMULATE_STATE"))
        qputenv("KELM_SIMULATE_STATE", QFile::encodeName(ProgramFolder::path() + QStringLiteral("/Simulated")));
    if (qEnvironmentVariableIsEmpty("KELM_SIMULATE_FRESH") && hasDevIni
        && QSettings(devIni, QSettings::IniFormat).value(QStringLiteral("simulateFresh")).toBool())
        qputenv("KELM_SIMULATE_FRESH", "1");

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
    // Only simulated devices are reached now, and they need no pauses between reports; a run
    // that measures the program as on real devices (KELM_SIMULATE_PAUSES=1) keeps them.
    HidPacing::setSkipping(qgetenv("KELM_SIMULATE_PAUSES").trimmed() != "1");
    return devices;
}
