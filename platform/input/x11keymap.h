#pragma once

// Our own table between X keysyms and Windows virtual-key codes (US layout positions, the way
// Windows names the keys).
namespace X11Keymap {

// The virtual-key code of a keysym, or 0.
unsigned int virtualKeyOfKeysym(unsigned long keysym);
// The keysym that stands for a virtual-key code, or 0 (NoSymbol). The generic Shift, Ctrl and
// Alt codes give the left keys.
unsigned long keysymOfVirtualKey(unsigned int virtualKey);
// The virtual key of a key whose first two levels carry these keysyms: keypad keys count by
// their digit level (as with Num Lock on), other keys by their first level, then their second
// (a layout whose digits are shifted still has digit keys).
unsigned int virtualKeyOfKey(unsigned long level1, unsigned long level2);

} // namespace X11Keymap
