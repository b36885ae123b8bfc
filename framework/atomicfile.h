#pragma once

// The program's one step for writing a file (platform/files/filewrite.h), and settings files,
// which Qt writes itself, checked after the write.
#include "platform/files/filewrite.h"

class QSettings;

namespace FileWrite {

// Writes what the settings object holds out to its file and answers whether it is there (false
// from the first failure on, as the object keeps its first error). The first failure of each
// file is told to the user, once for the run, with the reason as far as the system shows it.
// Any thread.
bool saveSettings(QSettings &settings, QString *error = nullptr);

} // namespace FileWrite
