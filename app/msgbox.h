#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class KELM;
class QEventLoop;
class QObject;
class QmlView;

// The program's one message box: a transparent, frameless dialog whose page draws the
// question and its buttons and ends the dialog with the pressed button's result code.
//
// Types: 0 save before leaving (0 save, 1 don't save, other cancel); 1, 2, 3 and 5 questions
// handed back to their senders; 4 two identical devices; 6 the caller's text and up to three
// button texts, answered with the pressed button's index 0-2.
class MsgBox : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ getEmptyString NOTIFY languageChanged)
public:
    // Without a settings window the box is the devices' own: not modal, centred on the screen.
    explicit MsgBox(KELM *parent);
    ~MsgBox() override;

    // The page, made at the first call.
    QmlView *view();

    // For tests that do not drive the page. Every question asked in this process, oldest first.
    struct Call
    {
        int type;
        QString message;
        QString button1;
        QString button2;
        QString button3;
        int gotoUrl;
        QString title;
    };
    static QList<Call> &history();
    // From the first call on, questions are answered at once without showing the box: with
    // answer, or for -1 with each type's default (0 for type 0, else 1).
    static void setAnswer(int answer);
    // Shows the box and waits for the page again.
    static void clearAnswer();

signals:
    void languageChanged();

public slots:
    QString getEmptyString() { return QString(); }
    // Sizes the box for a content height h, centred in the settings window's 1024 x 768 area.
    void setHeight(int h);
    // Blocks the caller in a local event loop until the page ends the box; other events run
    // meanwhile. -1 when no page can answer. An empty title leaves the type's own.
    int showMsg(int type, QString msg = QString(), QString btn0 = QString(), QString btn1 = QString(),
                QString btn2 = QString(), int gotoUrl = 0, QString title = QString());
    void setAutoSaveWhenKelmExit(bool isChecked);

public:
    // Asks without waiting: answered gets the pressed button's index when the page ends the
    // question, -1 at once (after the caller returned) when no page can answer. When owner
    // is destroyed first the question is taken down unanswered; a null owner never takes it.
    void ask(QObject *owner, const QString &title, int type, const QString &msg, const QString &btn0,
             const QString &btn1, const QString &btn2, std::function<void(int)> answered);
    // Questions shown or waiting under the top one.
    int openQuestions() const { return int(open.size()); }

public slots:
    // The page ends a question through these.
    void done(int result) override;
    // Escape gives no answer: only the page's buttons do.
    void reject() override {}

private:
    struct Question
    {
        int type;
        QString msg;
        QString btn0;
        QString btn1;
        QString btn2;
        int gotoUrl;
        QString title;
        int result = -1;
        QEventLoop *loop = nullptr;
        // Set for a question asked without waiting; the box owns it.
        std::function<void(int)> answered;
        QObject *owner = nullptr;
    };
    void present(const Question &question);
    // An owner went: its question is taken down unanswered.
    void withdraw(QObject *owner);

    KELM *settingsWindow;
    QUrl page;
    QmlView *qmlView = nullptr;
    // Open questions, the newest last: a question asked while another is open is shown on top
    // of it, and the earlier one comes back when it is answered.
    QList<Question *> open;
};

// The progress box of downloads. It stays up between calls until its page closes it; the
// download code sends 101 when a transfer has ended.
class ProgressBox : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressBox(KELM *parent);
    ~ProgressBox() override;

    // The page, made at the first call.
    QmlView *view();

public slots:
    void showProgress(int progress);

private:
    KELM *settingsWindow;
    QUrl page;
    QmlView *qmlView = nullptr;
};
