.pragma library

// The key page's categories and their functions, in the order and with the numbers the
// window's slots take. The model's facts (Aim DPI values, Celdor keys) come from the window.
// Names are English; the page shows them translated in the "KeyFunctions" context.

function categories(facts) {
    var celdor = facts.isCeldor === true
    var aim = (facts.aimDpiValues || []).map(function (v) { return "Aim DPI: " + v })
    var list = [
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Disable"), category: 1, kind: "disable", functions: ["Disable"] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Macro"), category: 2, kind: "macro", functions: [] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Profile"), category: 3, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile Up"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Profile Down"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile 1"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Profile 2"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile 3"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Profile 4"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile 5"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Profile 6")].slice(0, 3 + (facts.profileCount || 6)) },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "DPI"), category: 4, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "DPI Cycle"), QT_TRANSLATE_NOOP("KeyFunctions", "DPI Up"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "DPI Down")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Aim DPI"), category: 5, kind: "function", functions: aim }
    ]
    if (celdor) {
        list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Consecutive Attack"), category: 6, kind: "function",
                    functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Consecutive Attack")] })
        list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Sensitivity Tuning"), category: 7, kind: "function",
                    functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Sensitivity Tuning")] })
    }
    var c = celdor ? 8 : 6
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Mouse"), category: c, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Left Click"), QT_TRANSLATE_NOOP("KeyFunctions", "Right Click"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Universal Scroll"), QT_TRANSLATE_NOOP("KeyFunctions", "L-Double Click"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "L-Triple Click"), QT_TRANSLATE_NOOP("KeyFunctions", "Forward"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Backward"), QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Up"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Scroll Down"), QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Left"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Tilt Right")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Keyboard"), category: c + 1, kind: "keyboard", functions: [] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Launch"), category: c + 2, kind: "launch",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Run Application or File"), QT_TRANSLATE_NOOP("KeyFunctions", "Website"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Open Folder")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Media"), category: c + 3, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Open Media Player"), QT_TRANSLATE_NOOP("KeyFunctions", "Open Other Player"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Play/Pause"), QT_TRANSLATE_NOOP("KeyFunctions", "Stop"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Previous Track"), QT_TRANSLATE_NOOP("KeyFunctions", "Next Track"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Volume Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Volume Down"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Mute")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Win"), category: c + 4, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Windows Key"), QT_TRANSLATE_NOOP("KeyFunctions", "Show/Hide Desktop"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Calculator"), QT_TRANSLATE_NOOP("KeyFunctions", "Search"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Run"), QT_TRANSLATE_NOOP("KeyFunctions", "My Computer"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Magnifier zoom in"), QT_TRANSLATE_NOOP("KeyFunctions", "Magnifier zoom out"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Shut Down"), QT_TRANSLATE_NOOP("KeyFunctions", "Restart"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Standby")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "PPT"), category: c + 5, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Draw a Line"), QT_TRANSLATE_NOOP("KeyFunctions", "Play"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Full Screen"), QT_TRANSLATE_NOOP("KeyFunctions", "Alt + Tab"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Ctrl + Alt + Tab"), QT_TRANSLATE_NOOP("KeyFunctions", "Page Up"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Page Down")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Skype"), category: c + 6, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Open Skype"), QT_TRANSLATE_NOOP("KeyFunctions", "Answer Call"),
                            QT_TRANSLATE_NOOP("KeyFunctions", "Hang Up")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "On-The-Fly Record"), category: c + 7, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "On-The-Fly Record")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint"), category: c + 8, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM"), category: c + 9, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM")] })
    list.push({ name: QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download"), category: c + 10, kind: "function",
                functions: [QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download")] })
    return list
}
