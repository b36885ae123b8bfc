.pragma library

// A page was made visible, by the tab bar or by the window: the others give way, and a hint
// another page said goes with them.
function show(pages, shown, tabs, host) {
    for (var i = 0; i < pages.length; ++i) {
        if (pages[i] === shown)
            tabs.currentIndex = i
        else if (pages[i] && pages[i].visible)
            pages[i].visible = false
    }
    if (host && typeof host.hint === "function")
        host.hint("")
}

// The page shown reads what the device holds again (after a change the device did not take).
function readShownAgain(pages) {
    for (var i = 0; i < pages.length; ++i) {
        if (pages[i] && pages[i].visible && typeof pages[i].load === "function")
            pages[i].load()
    }
}
