#pragma once

// Registers every device family built into the program with the device factory.
void registerDeviceFamilies();
