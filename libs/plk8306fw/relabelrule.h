#pragma once

#include <QString>

// What the hook does with one window event of a program, apart from any window system.
namespace Plk8306fw {

// The upper-cased file name of a program path (the part after its last "/" or "\").
QString hostProgramName(const QString &programPath);
// The updater: a name that starts with "PLK8306" and ends in "EXE".
bool isUpdaterProgram(const QString &hostProgramName);

struct Action
{
    QString newText;       // the window's new text; empty: leave it
    bool reportHandle = false; // write the window's id to the caller's control 1002
};

// A window was created with this class and text.
Action onCreate(const QString &hostProgramName, const QString &className, const QString &text);
// A window's text was set.
Action onSetText(const QString &hostProgramName, const QString &text);

// The text control 1002 receives: the window id in upper-case hexadecimal, no prefix.
QString handleText(quintptr window);

// The three-step instruction that replaces the updater's first line.
QString instructionText();

} // namespace Plk8306fw
