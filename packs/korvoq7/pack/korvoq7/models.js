.pragma library

// The key page's categories of the Korvo Q7 RGB and their functions, in the order and with the
// numbers the window's slots take. Names are English; the page shows them translated in the
// "KeyFunctions" context.

function categories() {
    function f(name, category, kind, functions) {
        return { name: name, category: category, kind: kind, functions: functions }
    }
    return [
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Disable"), 1, "disable", ["Disable"]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Macro"), 2, "macro", []),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Profile"), 3, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "No profile change"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile Up"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Profile Down")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle"), 13, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "DPI"), 4, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "DPI Off"), QT_TRANSLATE_NOOP("KeyFunctions", "DPI Up"),
           QT_TRANSLATE_NOOP("KeyFunctions", "DPI Down")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Aim DPI"), 5, "function",
          ["Aim DPI: 1", "Aim DPI: 2", "Aim DPI: 3", "Aim DPI: 4", "Aim DPI: 5"]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Mouse"), 6, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Left Click"), QT_TRANSLATE_NOOP("KeyFunctions", "Right Click"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Universal Scroll"), QT_TRANSLATE_NOOP("KeyFunctions", "L-Double Click"),
           QT_TRANSLATE_NOOP("KeyFunctions", "L-Triple Click"), QT_TRANSLATE_NOOP("KeyFunctions", "L-Quadruple Click"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Forward"), QT_TRANSLATE_NOOP("KeyFunctions", "Backward"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Down"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Left"), QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Right")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Keyboard"), 7, "keyboard", []),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Launch"), 8, "launch",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Run Application or File"), QT_TRANSLATE_NOOP("KeyFunctions", "Website"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Open Folder")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Media"), 9, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Open Media Player"), QT_TRANSLATE_NOOP("KeyFunctions", "Open Other Player"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Play/Pause"), QT_TRANSLATE_NOOP("KeyFunctions", "Stop"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Previous Track"), QT_TRANSLATE_NOOP("KeyFunctions", "Next Track"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Volume Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Volume Down"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Mute")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Win"), 10, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Windows Key"), QT_TRANSLATE_NOOP("KeyFunctions", "Show/Hide Desktop"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Calculator"), QT_TRANSLATE_NOOP("KeyFunctions", "Search"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Run"), QT_TRANSLATE_NOOP("KeyFunctions", "My Computer")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "PPT"), 11, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Draw a Line"), QT_TRANSLATE_NOOP("KeyFunctions", "Play"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Full Screen"), QT_TRANSLATE_NOOP("KeyFunctions", "Alt + Tab"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Ctrl + Alt + Tab"), QT_TRANSLATE_NOOP("KeyFunctions", "Page Up"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Page Down")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Skype"), 12, "function",
          [QT_TRANSLATE_NOOP("KeyFunctions", "Open Skype"), QT_TRANSLATE_NOOP("KeyFunctions", "Answer Call"),
           QT_TRANSLATE_NOOP("KeyFunctions", "Hang Up")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint"), 14, "function", [QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint")]),
        f(QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM"), 15, "function", [QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM")])
    ]
}
