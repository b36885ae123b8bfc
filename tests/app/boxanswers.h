#pragma once

#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "framework/qmlview.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the settings window's message box as a user would: whenever the box shows a
// question, it notes what the page shows and presses one of the page's buttons.
class BoxAnswerer
{
public:
    struct Question
    {
        int type = -1;
        QString message;     // the text the program passed
        QString shownText;   // the text the page shows
        QStringList buttons; // the texts of the buttons shown
    };

    explicit BoxAnswerer(int button = 0) : pressIndex(button)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start();
    }

    void setButton(int button) { pressIndex = button; }

    // Presses the page's button of that index; false when the page shows no such button.
    static bool press(QmlView *view, int index)
    {
        QObject *button = view ? view->findObject(QStringLiteral("msgButton%1").arg(index)) : nullptr;
        if (!button || !button->property("visible").toBool())
            return false;
        return QMetaObject::invokeMethod(button, "clicked");
    }

    QList<Question> questions;

private:
    void poll()
    {
        Widget *w = Widget::mainWindow;
        MsgBox *box = w && w->settingsWindow ? w->settingsWindow->msgBox() : nullptr;
        if (!box || !box->isVisible())
            return;
        QmlView *view = box->view();
        Question q;
        q.type = view->objectProperty(QString(), "type").toInt();
        q.message = view->objectProperty(QString(), "message").toString();
        q.shownText = view->objectProperty(QStringLiteral("msgText"), "text").toString();
        for (int i = 0; i < 3; ++i) {
            QObject *button = view->findObject(QStringLiteral("msgButton%1").arg(i));
            if (button && button->property("visible").toBool())
                q.buttons << button->property("text").toString();
        }
        questions << q;
        if (!press(view, pressIndex))
            press(view, 0);
    }

    int pressIndex;
    QTimer timer;
};
