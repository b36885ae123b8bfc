#pragma once

#include <QString>

class QSettings;

// The folder the program keeps everything in. Every relative path ("Settings/...", "Macro",
// packs, "devices.ini") is resolved against it, never against the current folder.
//
// It is the executable's folder when that folder is writable (the build tree, an unpacked
// copy). An installed program's folder is read-only: then the user's folder
// "$XDG_DATA_HOME/kelm" (default ~/.local/share/kelm) takes its place, and what the program
// only reads (packs, devices.ini) comes from the installed data folder unless the user's
// folder holds its own copy.
namespace ProgramFolder {

// Where the program writes.
QString path();
// path() + "/" + relative, or the installed data folder's file when only that folder has one.
QString filePath(const QString &relative);
// Points the program at another folder (tests); an empty path goes back to the default.
void setPath(const QString &folder);

// The installed data folder ("<prefix>/share/kelm" beside "<prefix>/bin"), or empty when the
// program does not run from an install.
QString dataPath();
// Points the data folder elsewhere (tests); an empty path goes back to the default.
void setDataPath(const QString &folder);

// "Settings/settings.ini" of the program folder, one object for the process. Recreated when
// the folder changes. It lives on the GUI thread.
QSettings *settings();
// Its file: another thread reads it through an object of its own, which sees the values the
// GUI thread's object has not written yet.
QString settingsFile();

} // namespace ProgramFolder
