#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;

// Helpers for tests that drive a program on their own X display from outside (xdotool, and
// pictures of the screen).
namespace XDisplayTools {

// The installed program's path, empty when it is missing.
QString tool(const char *name);
// Runs a program with DISPLAY set and returns its standard output.
QString run(const QString &display, const QString &program, const QStringList &args);
// xdotool on the display.
QString xdotool(const QString &display, const QStringList &args);
// A picture of the whole screen, read from the X server itself (an ImageMagick run per picture
// cost more than the rest of a screen test); null when the display does not open or its
// screen is not 24-bit colour.
QImage screen(const QString &display);
// Share of the pixels inside the rectangle (every second one each way) that differ between the
// two pictures.
double changed(const QImage &a, const QImage &b, const QRect &r);
// The screen rectangles of the process's visible windows.
QList<QRect> visibleWindows(const QString &display, qint64 pid);
// The X key codes the server holds down (XQueryKeymap); empty when the display does not open.
QList<int> keycodesDown(const QString &display);
// Ends a helper process the test started, by its own handle.
void stop(QProcess &process);

} // namespace XDisplayTools
