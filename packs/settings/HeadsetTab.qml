import QtQuick
import QtQuick.Controls

// The headset tab: the headset page is taller than the window, so it scrolls, with its bar
// shown so that the rows below the edge are seen to be there. Loaded by its file name, so the
// control library is read only when the tab is made.
ScrollView {
    id: headsetScroller
    objectName: "headsetScroller"
    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    HeadsetPage {
        width: headsetScroller.availableWidth
    }
}
