#include "tests/kit/xdisplaytools.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

QString XDisplayTools::tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

QString XDisplayTools::run(const QString &display, const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString XDisplayTools::xdotool(const QString &display, const QStringList &args)
{
    return run(display, tool("xdotool"), args);
}

namespace {

void destroyShot(void *shot)
{
    XDestroyImage(static_cast<XImage *>(shot));
}

} // namespace

QImage XDisplayTools::screen(const QString &display)
{
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return QImage();
    QImage picture;
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, root, &attributes)) {
        if (XImage *shot = XGetImage(x, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                     AllPlanes, ZPixmap)) {
            // The 24-bit screens of the test servers (XvfbServer) are laid out as RGB32; a
            // screen of another kind gives no picture. The picture keeps the server's bytes
            // rather than a copy of them, and frees them with the image.
            if (shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst && shot->red_mask == 0xff0000
                && shot->green_mask == 0xff00 && shot->blue_mask == 0xff) {
                picture = QImage(reinterpret_cast<uchar *>(shot->data), shot->width, shot->height,
                                 shot->bytes_per_line, QImage::Format_RGB32, destroyShot, shot);
            } else {
                XDestroyImage(shot);
            }
        }
    }
    XCloseDisplay(x);
    return picture;
}

double XDisplayTools::changed(const QImage &a, const QImage &b, const QRect &r)
{
    int differ = 0;
    int all = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2) {
            ++all;
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differ;
        }
    }
    return all ? double(differ) / all : 0;
}

QList<QRect> XDisplayTools::visibleWindows(const QString &display, qint64 pid)
{
    QList<QRect> rects;
    const QStringList ids = xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QString shell = xdotool(display, {"getwindowgeometry", "--shell", id});
        QMap<QString, int> v;
        for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                v.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        rects << QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"));
    }
    return rects;
}

void XDisplayTools::stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QList<int> XDisplayTools::keycodesDown(const QString &display)
{
    QList<int> down;
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return down;
    char keys[32] = {};
    XQueryKeymap(x, keys);
    XCloseDisplay(x);
    for (int code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8)))
            down.append(code);
    }
    return down;
}
