#include "app/msgbox.h"

#include "app/kelm.h"
#include "app/transparentwindow.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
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
    setModal(true);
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
    }
    open.clear();
    delete qmlView;
    qmlView = nullptr;
}

void MsgBox::setHeight(int h)
{
    const QPoint area = settingsWindow ? settingsWindow->pos() : QPoint();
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
    Question question{type, msg, btn0, btn1, btn2, gotoUrl, title};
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

void MsgBox::done(int result)
{
    if (open.isEmpty()) {
        QDialog::done(result);
        return;
    }
    Question *answered = open.takeLast();
    answered->result = result;
    answered->loop->quit();
    if (!open.isEmpty()) {
        present(*open.last());
        return;
    }
    QDialog::done(result);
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
