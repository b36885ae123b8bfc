.pragma library
.import "../../common/keycategories.js" as Rows

// The key page's categories of the Korvo R7 RGB and their functions, in the order and with the
// numbers the window's slots take. Names are English; the page shows them translated in the
// "KeyFunctions" context.

function categories() {
    return [
        Rows.disable(),
        Rows.macro(),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "Profile"), 3, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "Profile Cycle"), QT_TRANSLATE_NOOP("KeyFunctions", "Profile Up"),
                       QT_TRANSLATE_NOOP("KeyFunctions", "Profile Down"), "Profile 1", "Profile 2", "Profile 3", "Profile 4",
                       "Profile 5"]),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "DPI"), 4, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "DPI Cycle"), QT_TRANSLATE_NOOP("KeyFunctions", "DPI Up"),
                       QT_TRANSLATE_NOOP("KeyFunctions", "DPI Down")]),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "Aim DPI"), 5, "function",
                      ["Aim DPI: 100", "Aim DPI: 200", "Aim DPI: 400", "Aim DPI: 800", "Aim DPI: 1600"]),
        Rows.mouse([]),
        Rows.keyboard(),
        Rows.launch(),
        Rows.media(),
        Rows.win([QT_TRANSLATE_NOOP("KeyFunctions", "Magnifier zoom in"), QT_TRANSLATE_NOOP("KeyFunctions", "Magnifier zoom out"),
                  QT_TRANSLATE_NOOP("KeyFunctions", "Shut Down"), QT_TRANSLATE_NOOP("KeyFunctions", "Restart"),
                  QT_TRANSLATE_NOOP("KeyFunctions", "Standby")]),
        Rows.ppt(),
        Rows.skype(),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "On-The-Fly Record"), 13, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "On-The-Fly Record")]),
        Rows.blueprint(),
        Rows.callKelm(),
        Rows.category(QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download"), 16, "function",
                      [QT_TRANSLATE_NOOP("KeyFunctions", "KELM Download")])
    ]
}
