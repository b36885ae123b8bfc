#pragma once

namespace Desktop {

// False on an X11 desktop where no compositing manager runs (nobody owns "_NET_WM_CM_S<n>"):
// there, translucent windows are not blended with what lies below them. True elsewhere.
bool blendsTranslucentWindows();

} // namespace Desktop
