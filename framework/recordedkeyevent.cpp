#include "framework/recordedkeyevent.h"

#include "framework/keynames.h"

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
