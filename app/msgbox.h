#pragma once

#include <QDialog>
#include <QList>
#include <QString>

// The program's one message box. Until its page is in place it shows nothing: it logs the
// question and answers as a careful user would (save before leaving, decline everything else).
class MsgBox : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    explicit MsgBox(QWidget *parent = nullptr);
    ~MsgBox() override;

    struct Call
    {
        int type;
        QString message;
        QString button1;
        QString button2;
        QString button3;
        int gotoUrl;
    };
    // Every question asked in this process, oldest first (for diagnostics and tests).
    static QList<Call> &history();
    // The answer the next questions get; -1 gives the default answer of each type.
    static void setAnswer(int answer);

signals:
    void languageChanged();

public slots:
    QString getEmptyString() { return QString(); }
    int showMsg(int type, QString message, QString button1, QString button2, QString button3, int gotoUrl);
};

// The progress box of downloads; shows nothing until its page is in place.
class ProgressBox : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressBox(QWidget *parent = nullptr);

public slots:
    void showProgress(int progress);
};
