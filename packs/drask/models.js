.pragma library

// What the pages show per model: the Aim DPI values, the page categories and their functions.
// Category numbers and function positions are the ones the window's slots take.

var aimDpiValues = {
    "drask": [200, 400, 800, 1600, 3200],
    "celdor": [200, 400, 800, 1600, 3200],
    "vellin": [200, 400, 800, 1600, 3500],
    "gravin": [200, 400, 800, 1600, 2000],
    "sablo": [200, 400, 800, 1600, 2500],
    "gravinL": [200, 400, 800, 1200, 2000, 3600],
    "sabloL": [200, 400, 800, 1200, 2000, 3600],
    "draskL": [200, 400, 800, 1600, 3200, 6400, 8200],
    "celdorL": [200, 400, 800, 1600, 3200, 6400, 8200],
    "vellinL": [200, 400, 800, 1600, 3200, 6400, 8200]
}

function isCeldor(key) {
    return key === "celdor" || key === "celdorL"
}

// The laser models with separate X and Y DPI and straight-path correction.
function hasSeparateAxes(key) {
    return key === "draskL" || key === "celdorL" || key === "vellinL"
}

function profileCount(key) {
    if (key === "gravin")
        return 3
    if (key === "celdor")
        return 5
    return 6
}

function keyboardCategory(key) {
    return isCeldor(key) ? 9 : 7
}

// Each entry: name, category, kind ("function", "macro", "keyboard", "launch") and the names
// of its functions in index order.
function categories(key) {
    var aim = (aimDpiValues[key] || []).map(function (v) { return "Aim DPI: " + v })
    var list = [
        { name: "Disable", category: 1, kind: "function", functions: ["Disable"] },
        { name: "Macro", category: 2, kind: "macro", functions: [] },
        { name: "Profile", category: 3, kind: "function",
          functions: ["Profile Cycle", "Profile Up", "Profile Down", "Profile 1", "Profile 2", "Profile 3",
                      "Profile 4", "Profile 5", "Profile 6"] },
        { name: "DPI", category: 4, kind: "function", functions: ["DPI Cycle", "DPI Up", "DPI Down"] },
        { name: "Aim DPI", category: 5, kind: "function", functions: aim }
    ]
    if (isCeldor(key)) {
        list.push({ name: "Consecutive Attack", category: 6, kind: "function", functions: ["Consecutive Attack"] })
        list.push({ name: "Sensitivity Tuning", category: 7, kind: "function", functions: ["Sensitivity Tuning"] })
    }
    var c = isCeldor(key) ? 8 : 6
    list.push({ name: "Mouse", category: c, kind: "function",
                functions: ["Left Click", "Right Click", "Universal Scroll", "L-Double Click", "L-Triple Click",
                            "Forward", "Backward", "Scroll Up", "Scroll Down", "Tilt Left", "Tilt Right"] })
    list.push({ name: "Keyboard", category: c + 1, kind: "keyboard", functions: [] })
    list.push({ name: "Launch", category: c + 2, kind: "launch",
                functions: ["Run Application or File", "Website", "Open Folder"] })
    list.push({ name: "Media", category: c + 3, kind: "function",
                functions: ["Open Media Player", "Open Other Player", "Play/Pause", "Stop", "Previous Track",
                            "Next Track", "Volume Up", "Volume Down", "Mute"] })
    list.push({ name: "Win", category: c + 4, kind: "function",
                functions: ["Windows Key", "Show/Hide Desktop", "Calculator", "Search", "Run", "My Computer",
                            "Magnifier zoom in", "Magnifier zoom out", "Shut Down", "Restart", "Standby"] })
    list.push({ name: "PPT", category: c + 5, kind: "function",
                functions: ["Draw a Line", "Play", "Full Screen", "Alt + Tab", "Ctrl + Alt + Tab", "Page Up",
                            "Page Down"] })
    list.push({ name: "Skype", category: c + 6, kind: "function", functions: ["Open Skype", "Answer Call", "Hang Up"] })
    list.push({ name: "On-The-Fly Record", category: c + 7, kind: "function", functions: ["On-The-Fly Record"] })
    list.push({ name: "Blueprint", category: c + 8, kind: "function", functions: ["Blueprint"] })
    list.push({ name: "Call KELM", category: c + 9, kind: "function", functions: ["Call KELM"] })
    list.push({ name: "KELM Download", category: c + 10, kind: "function", functions: ["KELM Download"] })
    return list
}
