#pragma once

#include "framework/osdnotices.h"

#include <QString>
#include <QWidget>

#include <optional>

class QmlView;
class Widget;

// The on-screen display: one transparent, frameless window over the whole screen whose page
// draws the notices. The program only says what to show, where, how large, in which colour and
// for how long; position, font size and colour are indexes the page interprets.
class OSD : public QWidget, public OsdNotices
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    explicit OSD(Widget *parent);
    ~OSD() override;

    // Null before the main window has made it.
    static OSD *instance();

    // A free-text notice. A position of -1 takes the stored position (and, when font size and
    // colour are -1 too, the stored colour); a font size of -1 the stored size.
    Q_INVOKABLE void showText(QString text, int position = -1, int fontSize = -1, unsigned int durationMs = 2000,
                              int colour = -1);
    // The same; returns the page's notice id (0 when it gave none), for removeOsd.
    Q_INVOKABLE int showTextWithResult(QString text, int position, int fontSize, unsigned int durationMs, int colour);
    Q_INVOKABLE void removeOsd(int id) override;
    Q_INVOKABLE void showProfile(QString text);
    Q_INVOKABLE void showDpi(int dpi);
    Q_INVOKABLE void showVolume(int volume);
    // Also what device code reaches through OsdNotices.
    Q_INVOKABLE void showBluePrint(const QString &text) override;

    // Framework code (timer notices) reaches the display through OsdNotices.
    int showTextWithResult(const QString &text, int position, int fontSize, int duration, int colour) override;

    // Puts the window's flags back, keeping it above the program that came to the front.
    void keepOnTop();

    // The page, made at the first notice (or here).
    QmlView *view();

    // The window is cut to the notices it shows (and hidden while it shows none), so it takes
    // the pointer over them only. Without a compositor translucency is not blended: the window
    // is then not shown before its first notice either. Decided at construction from the
    // desktop, unless a test sets it (null goes back to the desktop's answer).
    static void setFitToNotices(std::optional<bool> fit);
    bool fitsToNotices() const { return fitToNotices; }

signals:
    void languageChanged();

public slots:
    QString getEmptyString() { return QString(); }
    void osdPressed(int mouseX, int mouseY);
    // The page calls this whenever notices come or go.
    void noticesChanged();

private:
    int addOsd(int kind, const QString &text, unsigned int durationMs, int position, int fontSize, int colour);
    void fitShape();

    Widget *mainWindow;
    QmlView *qmlView = nullptr;
    bool fitToNotices = false;
    bool shapePending = false;
};
