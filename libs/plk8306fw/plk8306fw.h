#pragma once

#include <QtGlobal>

// The window hook of the keyboard firmware updater. While it is installed, the updater's
// windows are relabelled for the program's users, and the window id of its "Run" button is
// written, as upper-case hexadecimal text, to the caller window's control 1002.
//
// On X11 the hook watches the desktop's top-level windows through a connection of its own;
// windows are told apart by their title and their class, and only windows of a program whose
// file name starts with "PLK8306" and ends in "EXE" (upper-cased) are touched. The installed
// marker (the caller window) is shared by every process of the desktop.
extern "C" {
// 1 when the hook was installed for caller; 0 when a hook is installed already or installing
// failed (no desktop to watch).
Q_DECL_EXPORT int InstallHook(quintptr caller);
// Removes the hook when caller is the window given to InstallHook (not 0) and this process
// installed it; non-zero on success, 0 otherwise.
Q_DECL_EXPORT int UnInstallHook(quintptr caller);
}
