.pragma library

// The key page's categories and their functions, in the order and with the numbers the
// window's slots take. Names are English; the page shows them translated in the
// "KeyFunctions" context.

function categories() {
    return [
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Disable"), category: 1, kind: "disable", functions: ["Disable"] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Macro"), category: 2, kind: "macro", functions: [] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Keyboard"), category: 4, kind: "keyboard", functions: [] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Launch"), category: 5, kind: "launch",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Run Application or File"), QT_TRANSLATE_NOOP("KeyFunctions", "Website"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Open Folder")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Media"), category: 6, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Open Media Player"), QT_TRANSLATE_NOOP("KeyFunctions", "Open Other Player"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Play/Pause"), QT_TRANSLATE_NOOP("KeyFunctions", "Stop"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Previous Track"), QT_TRANSLATE_NOOP("KeyFunctions", "Next Track"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Volume Up"), QT_TRANSLATE_NOOP("KeyFunctions", "Volume Down"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Mute")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Win"), category: 7, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Windows Key"), QT_TRANSLATE_NOOP("KeyFunctions", "Show/Hide Desktop"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Calculator"), QT_TRANSLATE_NOOP("KeyFunctions", "Search"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Run"), QT_TRANSLATE_NOOP("KeyFunctions", "My Computer"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Shut Down"), QT_TRANSLATE_NOOP("KeyFunctions", "Restart"),
                      QT_TRANSLATE_NOOP("KeyFunctions", "Standby")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint"), category: 10, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Blueprint")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM"), category: 11, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "Call KELM")] },
        { name: QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download"), category: 12, kind: "function",
          functions: [QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download")] }
    ]
}
