import QtQuick

// A page of a device window made the first time it is shown, then kept. Most visits open one or
// two of a window's pages: made with the window, the others were most of the time it took to
// open. The window tells the page's host once it is made (pageMade), so that what the host gives
// its panes at the open reaches them then.
Loader {
    property var host: null
    // The page's item, made now if it was not yet.
    function page() {
        active = true
        return item
    }
    // What the page reads when it is shown, for the window's calls to the page itself.
    function load() {
        var shown = page()
        if (shown && typeof shown.load === "function")
            shown.load()
    }

    active: false
    onVisibleChanged: if (visible) active = true
    onLoaded: {
        // Made hidden and then shown, as it was made with the window: its own handlers of being
        // shown run.
        item.visible = true
        if (host && typeof host.pageMade === "function")
            host.pageMade()
    }
}
