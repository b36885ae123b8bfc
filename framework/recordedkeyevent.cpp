#include "framework/recordedkeyevent.h"

#include "framework/keynames.h"

#include <QRegularExpression>

QStringList recordedMacroLines(QList<RecordedKeyEvent> events, int option, bool ignoreMouse, bool dropLast,
                               QString (*keyName)(uint msVirtualKeyCode))
{
    if (!keyName)
        keyName = macroKeyName;
    if (dropLast && !events.isEmpty())
        events.removeLast();

    QStringList lines;
    bool firstButton = true;
    QPoint lastButtonPos;
    bool haveLine = false;
    qint64 lastLineTime = 0;
    for (const RecordedKeyEvent &e : std::as_const(events)) {
        const QString name = keyName(e.msVirtualKeyCode);
        if (name.isEmpty())
            continue;
        const uint vk = e.msVirtualKeyCode;
        if (vk == 1 || vk == 2 || vk == 4 || vk == 5 || vk == 6) {
            if (ignoreMouse)
                continue;
            if (firstButton) {
                lines << QStringLiteral("MouseMove, %1, %2").arg(e.cursorPos.x()).arg(e.cursorPos.y());
            } else if (e.cursorPos != lastButtonPos) {
                const QPoint d = e.cursorPos - lastButtonPos;
                lines << QStringLiteral("MouseMove, %1, %2, 0, R").arg(d.x()).arg(d.y());
            }
            firstButton = false;
            lastButtonPos = e.cursorPos;
        }
        if (haveLine) {
            if (option > 0)
                lines << QStringLiteral("Sleep, %1").arg(option);
            else if (option == 0)
                lines << QStringLiteral("Sleep, %1").arg(e.time - lastLineTime);
        }
        lines << QStringLiteral("Send {%1 %2}").arg(name, e.isKeyDown ? QStringLiteral("down") : QStringLiteral("up"));
        haveLine = true;
        lastLineTime = e.time;
    }
    return lines;
}

QStringList keysLetGo(const QStringList &lines, int option)
{
    static const QRegularExpression keyLine(QStringLiteral("^Send \\{(.+) (down|up)\\}$"));
    QStringList out;
    QStringList held;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = keyLine.match(line);
        if (m.hasMatch()) {
            const QString name = m.captured(1);
            if (m.captured(2) == QLatin1String("down")) {
                if (!held.contains(name))
                    held.append(name);
            } else if (!held.removeOne(name)) {
                // Its press was not recorded: the pause before it goes with it, or the pointer
                // move of a button.
                while (!out.isEmpty() && (out.last().startsWith(QLatin1String("Sleep, "))
                                          || out.last().startsWith(QLatin1String("MouseMove, "))))
                    out.removeLast();
                continue;
            }
        }
        // Nothing is waited for before the first line.
        if (out.isEmpty() && line.startsWith(QLatin1String("Sleep, ")))
            continue;
        out.append(line);
    }
    for (const QString &name : std::as_const(held)) {
        if (option > 0)
            out.append(QStringLiteral("Sleep, %1").arg(option));
        out.append(QStringLiteral("Send {%1 up}").arg(name));
    }
    return out;
}
