#include "app/msgbox.h"

#include "app/kelm.h"
#include "app/transparentwindow.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QPointer>
#include <QSettings>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMsgBox, "kelm.msgbox")

namespace {

constexpr int boxWidth = 490;
constexpr int boxHeight = 320;
constexpr int areaWidth = 1024;
constexpr int areaHeight = 768;
constexpr int progressWidth = 213;
constexpr int progressHeight = 193;

bool answerAtOnce = false;
int presetAnswer = -1;

void prepare(QDialog *box)
{
    TransparentWindow::prepare(box);
    box->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

// The page a box shows: the pack's, or in developer mode the one the current folder names.
QUrl pageSource(const char *devKey, const char *devDefault, const char *packPage)
{
    // The boxes look for developer mode in the current folder.
    if (QFile::exists(QStringLiteral("__dev__.ini"))) {
        const QSettings dev(QStringLiteral("__dev__.ini"), QSettings::IniFormat);
        const QString page = dev.value(QLatin1String(devKey), QLatin1String(devDefault)).toString();
        return QUrl::fromLocalFile(QDir::current().absoluteFilePath(page));
    }
    return QUrl(QString::fromLatin1(packPage));
}

// Made when the box is first shown: a page engine of its own, which a run that never asks
// anything would hold all its life.
QmlView *createView(QDialog *box, const QUrl &source, const QString &contextName)
{
    auto *view = new QmlView(box);
    view->setClearColor(Qt::transparent);
    view->setAttribute(Qt::WA_AlwaysStackOnTop);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->load(source, contextName, box);
    return view;
}

} // namespace

MsgBox::MsgBox(KELM *parent) : QDialog(parent), settingsWindow(parent)
{
    prepare(this);
    page = pageSource("qml/msgBox", "qml/common/msgBox.qml", "qrc:/common/msgBox.qml");
    // The devices' box must not hold the settings window or the tray while it waits.
    setModal(parent != nullptr);
}

QmlView *MsgBox::view()
{
    if (!qmlView) {
        qmlView = createView(this, page, QStringLiteral("wMsgBox"));
        qmlView->setObjectProperty(QString(), "width", boxWidth);
        qmlView->setObjectProperty(QString(), "height", boxHeight);
    }
    return qmlView;
}

MsgBox::~MsgBox()
{
    // Callers still waiting get no answer.
    for (Question *question : std::as_const(open)) {
        if (question->loop)
            question->loop->quit();
        else
            delete question;
    }
    open.clear();
    delete qmlView;
    qmlView = nullptr;
}

void MsgBox::setHeight(int h)
{
    if (!settingsWindow) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, areaWidth, areaHeight);
        setGeometry(area.x() + (area.width() - boxWidth) / 2, area.y() + (area.height() - h) / 2, boxWidth, h);
        return;
    }
    const QPoint area = settingsWindow->pos();
    setGeometry(area.x() + (areaWidth - boxWidth) / 2, area.y() + (areaHeight - h) / 2, boxWidth, h);
}

void MsgBox::present(const Question &question)
{
    view()->callRoot("showMsg", {question.type, question.msg, question.btn0, question.btn1, question.btn2,
                                  question.gotoUrl, question.title});
}

QList<MsgBox::Call> &MsgBox::history()
{
    static QList<Call> calls;
    return calls;
}

void MsgBox::setAnswer(int answer)
{
    answerAtOnce = true;
    presetAnswer = answer;
}

void MsgBox::clearAnswer()
{
    answerAtOnce = false;
    presetAnswer = -1;
}

int MsgBox::showMsg(int type, QString msg, QString btn0, QString btn1, QString btn2, int gotoUrl, QString title)
{
    history().append({type, msg, btn0, btn1, btn2, gotoUrl, title});
    if (answerAtOnce) {
        qCDebug(lcMsgBox) << "answered at once:" << type << msg;
        return presetAnswer >= 0 ? presetAnswer : (type == 0 ? 0 : 1);
    }
    bool called = false;
    Question question{type, msg, btn0, btn1, btn2, gotoUrl, title, -1, nullptr, {}, nullptr};
    view()->callRoot("showMsg", {type, msg, btn0, btn1, btn2, gotoUrl, title}, &called);
    if (!called) {
        // Nobody could close a box without its page.
        qCWarning(lcMsgBox) << "message box page missing; question of type" << type << "not asked";
        return -1;
    }
    QEventLoop loop;
    question.loop = &loop;
    open.append(&question);
    setResult(-1);
    show();
    QPointer<MsgBox> guard(this);
    loop.exec(QEventLoop::DialogExec);
    if (guard)
        open.removeOne(&question);
    return question.result;
}

void MsgBox::ask(QObject *owner, const QString &title, int type, const QString &msg, const QString &btn0,
                 const QString &btn1, const QString &btn2, std::function<void(int)> answered)
{
    history().append({type, msg, btn0, btn1, btn2, 0, title});
    const QPointer<QObject> guard(owner);
    // The answer never comes inside the caller's own call.
    auto answerLater = [this, guard, owner, answered](int answer) {
        QTimer::singleShot(0, this, [guard, owner, answered, answer] {
            if ((guard || !owner) && answered)
                answered(answer);
        });
    };
    if (answerAtOnce) {
        qCDebug(lcMsgBox) << "answered at once:" << type << msg;
        answerLater(presetAnswer >= 0 ? presetAnswer : 1);
        return;
    }
    bool called = false;
    view()->callRoot("showMsg", {type, msg, btn0, btn1, btn2, 0, title}, &called);
    if (!called) {
        qCWarning(lcMsgBox) << "message box page missing; question of type" << type << "not asked";
        answerLater(-1);
        if (!open.isEmpty())
            present(*open.last());
        return;
    }
    auto *question = new Question{type, msg, btn0, btn1, btn2, 0, title, -1, nullptr, {}, nullptr};
    question->answered = std::move(answered);
    question->owner = owner;
    if (owner)
        connect(owner, &QObject::destroyed, this, &MsgBox::withdraw, Qt::UniqueConnection);
    open.append(question);
    setResult(-1);
    show();
    raise();
}

void MsgBox::withdraw(QObject *owner)
{
    bool topGone = false;
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        Question *question = open.at(i);
        if (question->loop || question->owner != owner)
            continue;
        topGone = topGone || i == int(open.size()) - 1;
        open.removeAt(i);
        delete question;
    }
    if (!topGone)
        return;
    if (open.isEmpty())
        hide();
    else
        present(*open.last());
}

void MsgBox::done(int result)
{
    if (open.isEmpty()) {
        QDialog::done(result);
        return;
    }
    Question *answered = open.takeLast();
    answered->result = result;
    std::function<void(int)> reply;
    if (answered->loop) {
        answered->loop->quit();
    } else {
        reply = std::move(answered->answered);
        delete answered;
    }
    if (!open.isEmpty())
        present(*open.last());
    else
        QDialog::done(result);
    // Last: the answer may ask again or take its owner away.
    if (reply)
        reply(result);
}

void MsgBox::setAutoSaveWhenKelmExit(bool isChecked)
{
    if (settingsWindow)
        settingsWindow->setAutoSaveWhenKelmExit(isChecked);
}

ProgressBox::ProgressBox(KELM *parent) : QDialog(parent), settingsWindow(parent)
{
    prepare(this);
    page = pageSource("qml/progressBox", "qml/common/progressBox.qml", "qrc:/common/progressBox.qml");
    setGeometry(0, 0, progressWidth, progressHeight);
    setModal(true);
}

QmlView *ProgressBox::view()
{
    if (!qmlView)
        qmlView = createView(this, page, QStringLiteral("wProgressBox"));
    return qmlView;
}

ProgressBox::~ProgressBox()
{
    delete qmlView;
    qmlView = nullptr;
}

void ProgressBox::showProgress(int progress)
{
    if (settingsWindow) {
        const QRect area = settingsWindow->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // The page goes in before the box shows.
    QmlView *page = view();
    show();
    page->callRoot("showProgress", {progress});
}
