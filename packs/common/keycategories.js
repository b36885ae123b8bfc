.pragma library

// The rows of a key page's category list that the Korvo mice share, with the numbers their
// windows' slots take. Names are English; the pages show them translated in the
// "KeyFunctions" context.

function category(name, number, kind, functions) {
    return { name: name, category: number, kind: kind, functions: functions }
}

function disable() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Disable"), 1, "disable", ["Disable"])
}

function macro() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Macro"), 2, "macro", [])
}

// Clicks a model has beyond the triple click come before the side buttons.
function mouse(moreClicks) {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Mouse"), 6, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Left Click"), QT_TRANSLATE_NOOP("KeyFunctions", "Right Click"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Universal Scroll"), QT_TRANSLATE_NOOP("KeyFunctions", "L-Double Click"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "L-Triple Click")].concat(moreClicks,
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Forward"), QT_TRANSLATE_NOOP("KeyFunctions", "Backward"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Down"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Left"), QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Right")]))
}

function keyboard() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Keyboard"), 7, "keyboard", [])
}

function launch() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Launch"), 8, "launch",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Run Application or File"), QT_TRANSLATE_NOOP("KeyFunctions", "Website"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Open Folder")])
}

function media() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Media"), 9, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Open Media Player"), QT_TRANSLATE_NOOP("KeyFunctions", "Open Other Player"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Play/Pause"), QT_TRANSLATE_NOOP("KeyFunctions", "Stop"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Previous Track"), QT_TRANSLATE_NOOP("KeyFunctions", "Next Track"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Volume Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Volume Down"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Mute")])
}

// A model's own system functions follow the shared ones.
function win(more) {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Win"), 10, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Windows Key"), QT_TRANSLATE_NOOP("KeyFunctions", "Show/Hide Desktop"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Calculator"), QT_TRANSLATE_NOOP("KeyFunctions", "Search"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Run"), QT_TRANSLATE_NOOP("KeyFunctions", "My Computer")].concat(more))
}

function ppt() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "PPT"), 11, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Draw a Line"), QT_TRANSLATE_NOOP("KeyFunctions", "Play"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Full Screen"), QT_TRANSLATE_NOOP("KeyFunctions", "Alt + Tab"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Ctrl + Alt + Tab"), QT_TRANSLATE_NOOP("KeyFunctions", "Page Up"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Page Down")])
}

function skype() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Skype"), 12, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Open Skype"), QT_TRANSLATE_NOOP("KeyFunctions", "Answer Call"),
                     QT_TRANSLATE_NOOP("KeyFunctions", "Hang Up")])
}

function blueprint() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint"), 14, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint")])
}

function callKelm() {
    return category(QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM"), 15, "function",
                    [QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM")])
}
