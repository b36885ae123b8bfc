#include "app/msgbox.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMsgBox, "kelm.msgbox")

namespace {
int fixedAnswer = -1;
}

MsgBox::MsgBox(QWidget *parent) : QDialog(parent) {}

MsgBox::~MsgBox() = default;

QList<MsgBox::Call> &MsgBox::history()
{
    static QList<Call> calls;
    return calls;
}

void MsgBox::setAnswer(int answer)
{
    fixedAnswer = answer;
}

int MsgBox::showMsg(int type, QString message, QString button1, QString button2, QString button3, int gotoUrl)
{
    history().append({type, message, button1, button2, button3, gotoUrl});
    qCInfo(lcMsgBox) << "message" << type << message;
    if (fixedAnswer >= 0)
        return fixedAnswer;
    // Type 0 asks whether to save before leaving: saving loses nothing.
    return type == 0 ? 0 : 1;
}

ProgressBox::ProgressBox(QWidget *parent) : QDialog(parent) {}

void ProgressBox::showProgress(int progress)
{
    qCDebug(lcMsgBox) << "progress" << progress;
}
