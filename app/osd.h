#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The on-screen display of notices. Until its page is in place it only records the notices.
class OSD : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    explicit OSD(QWidget *parent = nullptr);

    struct Notice
    {
        QString text;
        int position;
        int fontSize;
        int durationMs;
        int colour;
    };
    const QList<Notice> &notices() const { return shown; }

signals:
    void languageChanged();

public slots:
    QString getEmptyString() { return QString(); }
    // -1 arguments take the stored notice options.
    void showText(QString text, int position = -1, int fontSize = -1, int durationMs = 2000, int colour = -1);

private:
    QList<Notice> shown;
};
