#pragma once

#include <QApplication>

#include <memory>

class SimulatedDevices;

// The Hidrex program: one dialog, run modally; the program ends with it.
class CHidrexApp : public QApplication
{
    Q_OBJECT
public:
    CHidrexApp(int &argc, char **argv);
    ~CHidrexApp() override;

    // Runs the dialog; false once it is closed, so that the program ends.
    bool InitInstance();

    // The command line after the program name, words joined by one space.
    QString commandLine() const;

private:
    std::unique_ptr<SimulatedDevices> simulation;
};
