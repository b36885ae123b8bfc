#pragma once

#include <QString>
#include <QWidget>

class QmlView;
class Widget;

// The on-screen display: one transparent, frameless window over the whole screen whose page
// draws the notices. The program only says what to show, where, how large, in which colour and
// for how long; position, font size and colour are indexes the page interprets.
class OSD : public QWidget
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
    void showText(QString text, int position = -1, int fontSize = -1, unsigned int durationMs = 2000, int colour = -1);
    // The same; returns the page's notice id (0 when it gave none), for removeOsd.
    int showTextWithResult(QString text, int position, int fontSize, unsigned int durationMs, int colour);
    void removeOsd(int id);
    void showProfile(QString text);
    void showDpi(int dpi);
    void showVolume(int volume);
    void showBluePrint(QString text);

    QmlView *view() const { return qmlView; }

signals:
    void languageChanged();

public slots:
    QString getEmptyString() { return QString(); }
    void osdPressed(int mouseX, int mouseY);

private:
    int addOsd(int kind, const QString &text, unsigned int durationMs, int position, int fontSize, int colour);
    void keepOnTop();

    Widget *mainWindow;
    QmlView *qmlView = nullptr;
};
