#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, the user's input to a window and everything in it is swallowed (the window is
// busy with a change or with being made); a close of the window meanwhile is carried out once
// no change waits on a device.
class InputHold : public QObject
{
public:
    explicit InputHold(QWidget *window, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window;
};
