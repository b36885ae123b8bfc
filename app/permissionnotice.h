#pragma once

#include <QString>

// What the user is told when a device of the table is present but may not be opened.
namespace PermissionNotice {

// The one command that lets the user at the seat open the devices: the udev rule, installed
// where missing, and the devices re-examined.
QString fixCommand();
// The notice for a device of that model name, ending with fixCommand().
QString text(const QString &modelName);

} // namespace PermissionNotice
