.pragma library
.import "../../common/keycategories.js" as Rows

// The key page's categories of the Korvo Q7 RGB and their functions, in the order and with the
// numbers the window's slots take. Names are English; the page shows them translated in the
// "KeyFunctions" context.

function categories() {
    return [
        Rows.disable(),
        Rows.macro(),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "Profile"), 3, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "No profile change"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile Up"),
                       QT_TRANSLATE_NOOP("KeyFunctions", "Profile Down")]),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle"), 13, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle")]),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "DPI"), 4, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "DPI Off"), QT_TRANSLATE_NOOP("KeyFunctions", "DPI Up"),
                       QT_TRANSLATE_NOOP("KeyFunctions", "DPI Down")]),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "Aim DPI"), 5, "function",
                      ["Aim DPI: 1", "Aim DPI: 2", "Aim DPI: 3", "Aim DPI: 4", "Aim DPI: 5"]),
        Rows.mouse([QT_TRANSLATE_NOOP("KeyFunctions", "L-Quadruple Click")]),
        Rows.keyboard(),
        Rows.launch(),
        Rows.media(),
        Rows.win([]),
        Rows.ppt(),
        Rows.skype(),
        Rows.blueprint(),
        Rows.callKelm()
    ]
}
