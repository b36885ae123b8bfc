#include "app/checkrunningcondition.h"
#include "app/commandline.h"
#include "app/devicefamilies.h"
#include "app/simulation.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "platform/singleinstance/singleinstance.h"
#include "sim/simcatalogue.h"

#include <QApplication>
#include <QLoggingCategory>

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    if (const int answered = CommandLine::answerEarly(argc, argv); answered >= 0)
        return answered;
    if (const int rejected = CommandLine::rejectUnknownEarly(argc, argv); rejected >= 0)
        return rejected;
    auto check = std::make_unique<CheckRunningCondition>();
    QApplication app(argc, argv);
    if (const int rejected = CommandLine::rejectUnknown(QApplication::arguments()); rejected >= 0)
        return rejected;
    SingleInstance single;
    if (single.isRunning())
        return single.sendMessage(QStringLiteral("someDataString"), 5000) ? 0 : 1;

    QApplication::setApplicationName(QStringLiteral("KELM"));
    QmlView::chooseRenderer();
    // The program lives in the tray: closing its windows does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    check->StartCheck();
    registerDeviceFamilies();
    const std::unique_ptr<SimulatedDevices> simulation = startSimulation();

    int result = 1;
    std::unique_ptr<Widget> widget;
    try {
        widget = std::make_unique<Widget>();
        QObject::connect(&single, &SingleInstance::messageReceived, widget.get(), &Widget::appMsgReceived);
        result = QApplication::exec();
    } catch (const std::exception &e) {
        qCritical("Kelm stopped: %s", e.what());
        result = 1;
    } catch (...) {
        qCritical("Kelm stopped by an unknown error");
        result = 1;
    }
    const QStringList restart = widget ? widget->restartCommand() : QStringList();
    widget.reset();
    Widget::startRestart(restart);
    return result;
}
