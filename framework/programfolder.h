#pragma once

#include <QString>

class QSettings;

// The folder the program keeps everything in: its own executable's folder. Every relative path
// ("Settings/...", "Macro", packs, "devices.ini") is resolved against it, never against the
// current folder.
namespace ProgramFolder {

QString path();
// path() + "/" + relative.
QString filePath(const QString &relative);
// Points the program at another folder (tests); an empty path goes back to the executable's.
void setPath(const QString &folder);

// "Settings/settings.ini" of the program folder, one object for the process. Recreated when
// the folder changes.
QSettings *settings();

} // namespace ProgramFolder
