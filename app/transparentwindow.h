#pragma once

class QWidget;

namespace TransparentWindow {

// Makes a top-level window see-through where its page draws nothing. The style is kept to the
// window itself: a plain "background:transparent" would reach every child, and a file dialog
// opened by a device window would then be drawn black on black.
void prepare(QWidget *window);

} // namespace TransparentWindow
