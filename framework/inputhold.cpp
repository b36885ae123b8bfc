#include "framework/inputhold.h"

#include "platform/hid/hidbus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

InputHold::InputHold(QWidget *held, QObject *parent) : QObject(parent), window(held)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!window || !widget || (widget != window && !window->isAncestorOf(widget)))
        return false;
    if (event->type() == QEvent::Close) {
        event->ignore();
        // Closed from the loop, not from inside this close; a window still held by then is
        // looked at again shortly.
        HidWrites::whenUnwound(widget, [widget] { QTimer::singleShot(10, widget, &QWidget::close); });
    }
    return true;
}
