import QtQuick
import QtQuick.Layouts

// A page of the window's tabs that is made when its tab is first shown, or earlier when the
// program needs it (made: true), and kept from then on: a window opened only to glance at its
// first tab holds none of the others.
Loader {
    property bool made: false
    readonly property bool shown: StackLayout.isCurrentItem
    active: made
    onShownChanged: if (shown) made = true
    Component.onCompleted: if (shown) made = true
}
