import QtQuick
import QtQuick.Controls

// The headset tab: the headset page is taller than the window, so it scrolls. Loaded by its
// file name, so the control library is read only when the tab is made.
ScrollView {
    id: headsetScroller
    clip: true
    contentWidth: availableWidth
    HeadsetPage {
        width: headsetScroller.availableWidth
    }
}
