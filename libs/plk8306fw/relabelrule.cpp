#include "libs/plk8306fw/relabelrule.h"

namespace Plk8306fw {

QString hostProgramName(const QString &programPath)
{
    const qsizetype cut = qMax(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf(QLatin1Char('\\')));
    return programPath.mid(cut + 1).left(260).toUpper();
}

bool isUpdaterProgram(const QString &name)
{
    return name.left(7) == QLatin1String("PLK8306") && name.right(3) == QLatin1String("EXE");
}

Action onCreate(const QString &host, const QString &className, const QString &text)
{
    Action a;
    if (!isUpdaterProgram(host) || className != QLatin1String("Button"))
        return a;
    if (text == QLatin1String("Connect")) {
        a.newText = QStringLiteral("Run");
        a.reportHandle = true;
    } else if (text == QLatin1String("Program")) {
        a.newText = QStringLiteral("Proceed");
    }
    return a;
}

Action onSetText(const QString &host, const QString &text)
{
    Action a;
    if (isUpdaterProgram(host) && text.left(19) == QLatin1String("1. Click <Connect>."))
        a.newText = instructionText();
    return a;
}

QString handleText(quintptr window)
{
    return QString::number(quint64(window), 16).toUpper();
}

QString instructionText()
{
    return QStringLiteral("1. Click <Run>.\r\n2. Click <Proceed>.\r\n3. Close the window when Successful.");
}

} // namespace Plk8306fw
