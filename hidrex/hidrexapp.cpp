#include "hidrex/hidrexapp.h"

#include "hidrex/hidrexdlg.h"
#include "platform/hid/hidbus.h"
#include "sim/simcatalogue.h"

#include <QLoggingCategory>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcHidrex)

namespace {

// KELM_SIMULATE: simulated devices in place of the system's, for demonstrations and tests.
std::unique_ptr<SimulatedDevices> startSimulation()
{
    const QString list = qEnvironmentVariable("KELM_SIMULATE");
    if (list.trimmed().isEmpty())
        return nullptr;
    const QList<quint16> ids = SimCatalogue::parseProductIds(list);
    qCWarning(lcHidrex).noquote() << "KELM_SIMULATE: simulated devices in place of the system's HID devices:" << list;
    return std::make_unique<SimulatedDevices>(ids);
}

} // namespace

CHidrexApp::CHidrexApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Hidrex"));
    simulation = startSimulation();
}

CHidrexApp::~CHidrexApp()
{
    simulation.reset();
    HidBus::shutdown();
}

QString CHidrexApp::commandLine() const
{
    return arguments().mid(1).join(QLatin1Char(' '));
}

bool CHidrexApp::InitInstance()
{
    CHidrexDlg dialog(commandLine());
    dialog.exec();
    return false;
}
