#pragma once

#include <QEvent>
#include <QObject>

// Counts the mouse presses that reach the widget it is installed on as an event filter.
class PressCount : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};
