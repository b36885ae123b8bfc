import QtQuick

// A page of the window's tabs that is made when its tab is first shown, or earlier when the
// program needs it (made: true), and kept from then on: a window opened only to glance at its
// first tab holds none of the others.
Loader {
    property bool made: false
    // The layout shows only its current page. (Its attached property is not read: the object it
    // makes for each page outlives the page.)
    readonly property bool shown: visible
    active: made
    onShownChanged: if (shown) made = true
    Component.onCompleted: if (shown) made = true
}
