#pragma once

#include <QMap>
#include <QString>

// Registers every device family built into the program with the device factory: its rows of
// the class table and its constructor.
void registerDeviceFamilies();
// Their rows of the class table alone, for a shell whose devices are stand-ins.
void registerDeviceClassRows();
// Whether the family of a device id makes its devices in two steps (HIDDevice::Unattached),
// so that its plug-in reads may run on a thread of their own. Loads the family's code first.
bool familyMakesDevicesInTwoSteps(int deviceId);

// A model of a built family as its model table gives it.
struct FamilyModel
{
    quint16 productId;
    QString name; // what devices.ini and the driver offer call it
    QString pack; // its window's pack, "<pack>.qrs"
};
// The models of the built families, by device id.
QMap<int, FamilyModel> familyModels();
