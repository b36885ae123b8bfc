#pragma once

#include <QString>
#include <QStringList>

// The key names of macro text ("Send {a down}"). Names are case-sensitive: letter keys are the
// lower-case letters. Key codes everywhere in the program are Windows virtual-key codes; the
// platform layer maps the desktop's own codes to them.

inline const QString KEY_SPACE = QStringLiteral("Space");
inline const QString KEY_TAB = QStringLiteral("Tab");
inline const QString KEY_ENTER = QStringLiteral("Enter");
inline const QString KEY_ESC = QStringLiteral("Esc");
inline const QString KEY_BS = QStringLiteral("BS");
inline const QString KEY_DEL = QStringLiteral("Del");
inline const QString KEY_INS = QStringLiteral("Ins");
inline const QString KEY_HOME = QStringLiteral("Home");
inline const QString KEY_END = QStringLiteral("End");
inline const QString KEY_PGUP = QStringLiteral("PgUp");
inline const QString KEY_PGDN = QStringLiteral("PgDn");
inline const QString KEY_UP = QStringLiteral("Up");
inline const QString KEY_DOWN = QStringLiteral("Down");
inline const QString KEY_LEFT = QStringLiteral("Left");
inline const QString KEY_RIGHT = QStringLiteral("Right");
inline const QString KEY_SCROLLLOCK = QStringLiteral("ScrollLock");
inline const QString KEY_CAPSLOCK = QStringLiteral("CapsLock");
inline const QString KEY_NUMLOCK = QStringLiteral("NumLock");
inline const QString KEY_NUMPAD0 = QStringLiteral("Numpad0");
inline const QString KEY_NUMPAD1 = QStringLiteral("Numpad1");
inline const QString KEY_NUMPAD2 = QStringLiteral("Numpad2");
inline const QString KEY_NUMPAD3 = QStringLiteral("Numpad3");
inline const QString KEY_NUMPAD4 = QStringLiteral("Numpad4");
inline const QString KEY_NUMPAD5 = QStringLiteral("Numpad5");
inline const QString KEY_NUMPAD6 = QStringLiteral("Numpad6");
inline const QString KEY_NUMPAD7 = QStringLiteral("Numpad7");
inline const QString KEY_NUMPAD8 = QStringLiteral("Numpad8");
inline const QString KEY_NUMPAD9 = QStringLiteral("Numpad9");
inline const QString KEY_NUMPADDOT = QStringLiteral("NumpadDot");
inline const QString KEY_NUMPADDIV = QStringLiteral("NumpadDiv");
inline const QString KEY_NUMPADMULT = QStringLiteral("NumpadMult");
inline const QString KEY_NUMPADADD = QStringLiteral("NumpadAdd");
inline const QString KEY_NUMPADSUB = QStringLiteral("NumpadSub");
inline const QString KEY_NUMPADENTER = QStringLiteral("NumpadEnter");
inline const QString KEY_CLEAR = QStringLiteral("Clear");
inline const QString KEY_F1 = QStringLiteral("F1");
inline const QString KEY_F2 = QStringLiteral("F2");
inline const QString KEY_F3 = QStringLiteral("F3");
inline const QString KEY_F4 = QStringLiteral("F4");
inline const QString KEY_F5 = QStringLiteral("F5");
inline const QString KEY_F6 = QStringLiteral("F6");
inline const QString KEY_F7 = QStringLiteral("F7");
inline const QString KEY_F8 = QStringLiteral("F8");
inline const QString KEY_F9 = QStringLiteral("F9");
inline const QString KEY_F10 = QStringLiteral("F10");
inline const QString KEY_F11 = QStringLiteral("F11");
inline const QString KEY_F12 = QStringLiteral("F12");
inline const QString KEY_F13 = QStringLiteral("F13");
inline const QString KEY_F14 = QStringLiteral("F14");
inline const QString KEY_F15 = QStringLiteral("F15");
inline const QString KEY_F16 = QStringLiteral("F16");
inline const QString KEY_F17 = QStringLiteral("F17");
inline const QString KEY_F18 = QStringLiteral("F18");
inline const QString KEY_F19 = QStringLiteral("F19");
inline const QString KEY_F20 = QStringLiteral("F20");
inline const QString KEY_F21 = QStringLiteral("F21");
inline const QString KEY_F22 = QStringLiteral("F22");
inline const QString KEY_F23 = QStringLiteral("F23");
inline const QString KEY_F24 = QStringLiteral("F24");
inline const QString KEY_APPSKEY = QStringLiteral("AppsKey");
inline const QString KEY_WIN = QStringLiteral("Win");
inline const QString KEY_LWIN = QStringLiteral("LWin");
inline const QString KEY_RWIN = QStringLiteral("RWin");
inline const QString KEY_CTRL = QStringLiteral("Ctrl");
inline const QString KEY_LCTRL = QStringLiteral("LCtrl");
inline const QString KEY_RCTRL = QStringLiteral("RCtrl");
inline const QString KEY_SHIFT = QStringLiteral("Shift");
inline const QString KEY_LSHIFT = QStringLiteral("LShift");
inline const QString KEY_RSHIFT = QStringLiteral("RShift");
inline const QString KEY_ALT = QStringLiteral("Alt");
inline const QString KEY_LALT = QStringLiteral("LAlt");
inline const QString KEY_RALT = QStringLiteral("RAlt");
inline const QString KEY_PRINTSCREEN = QStringLiteral("PrintScreen");
inline const QString KEY_PAUSE = QStringLiteral("Pause");
inline const QString KEY_HELP = QStringLiteral("Help");
inline const QString KEY_SLEEP = QStringLiteral("Sleep");
inline const QString KEY_BROWSER_BACK = QStringLiteral("Browser_Back");
inline const QString KEY_BROWSER_FORWARD = QStringLiteral("Browser_Forward");
inline const QString KEY_BROWSER_REFRESH = QStringLiteral("Browser_Refresh");
inline const QString KEY_BROWSER_STOP = QStringLiteral("Browser_Stop");
inline const QString KEY_BROWSER_SEARCH = QStringLiteral("Browser_Search");
inline const QString KEY_BROWSER_FAVORITES = QStringLiteral("Browser_Favorites");
inline const QString KEY_BROWSER_HOME = QStringLiteral("Browser_Home");
inline const QString KEY_VOLUME_MUTE = QStringLiteral("Volume_Mute");
inline const QString KEY_VOLUME_DOWN = QStringLiteral("Volume_Down");
inline const QString KEY_VOLUME_UP = QStringLiteral("Volume_Up");
inline const QString KEY_MEDIA_NEXT = QStringLiteral("Media_Next");
inline const QString KEY_MEDIA_PREV = QStringLiteral("Media_Prev");
inline const QString KEY_MEDIA_STOP = QStringLiteral("Media_Stop");
inline const QString KEY_MEDIA_PLAY_PAUSE = QStringLiteral("Media_Play_Pause");
inline const QString KEY_LAUNCH_MAIL = QStringLiteral("Launch_Mail");
inline const QString KEY_LAUNCH_MEDIA = QStringLiteral("Launch_Media");
inline const QString KEY_LAUNCH_APP1 = QStringLiteral("Launch_App1");
inline const QString KEY_LAUNCH_APP2 = QStringLiteral("Launch_App2");
inline const QString KEY_WHEELDOWN = QStringLiteral("WheelDown");
inline const QString KEY_WHEELUP = QStringLiteral("WheelUp");
inline const QString KEY_WHEELLEFT = QStringLiteral("WheelLeft");
inline const QString KEY_WHEELRIGHT = QStringLiteral("WheelRight");
inline const QString KEY_LBUTTON = QStringLiteral("LButton");
inline const QString KEY_RBUTTON = QStringLiteral("RButton");
inline const QString KEY_MBUTTON = QStringLiteral("MButton");
inline const QString KEY_XBUTTON1 = QStringLiteral("XButton1");
inline const QString KEY_XBUTTON2 = QStringLiteral("XButton2");
inline const QString KEY_GRAVE = QStringLiteral("`");
inline const QString KEY_1 = QStringLiteral("1");
inline const QString KEY_2 = QStringLiteral("2");
inline const QString KEY_3 = QStringLiteral("3");
inline const QString KEY_4 = QStringLiteral("4");
inline const QString KEY_5 = QStringLiteral("5");
inline const QString KEY_6 = QStringLiteral("6");
inline const QString KEY_7 = QStringLiteral("7");
inline const QString KEY_8 = QStringLiteral("8");
inline const QString KEY_9 = QStringLiteral("9");
inline const QString KEY_0 = QStringLiteral("0");
inline const QString KEY_MINUS = QStringLiteral("-");
inline const QString KEY_EQUAL = QStringLiteral("=");
inline const QString KEY_BACKSLASH = QStringLiteral("\\");
inline const QString KEY_Q = QStringLiteral("q");
inline const QString KEY_W = QStringLiteral("w");
inline const QString KEY_E = QStringLiteral("e");
inline const QString KEY_R = QStringLiteral("r");
inline const QString KEY_T = QStringLiteral("t");
inline const QString KEY_Y = QStringLiteral("y");
inline const QString KEY_U = QStringLiteral("u");
inline const QString KEY_I = QStringLiteral("i");
inline const QString KEY_O = QStringLiteral("o");
inline const QString KEY_P = QStringLiteral("p");
inline const QString KEY_LBRACKET = QStringLiteral("[");
inline const QString KEY_RBRACKET = QStringLiteral("]");
inline const QString KEY_A = QStringLiteral("a");
inline const QString KEY_S = QStringLiteral("s");
inline const QString KEY_D = QStringLiteral("d");
inline const QString KEY_F = QStringLiteral("f");
inline const QString KEY_G = QStringLiteral("g");
inline const QString KEY_H = QStringLiteral("h");
inline const QString KEY_J = QStringLiteral("j");
inline const QString KEY_K = QStringLiteral("k");
inline const QString KEY_L = QStringLiteral("l");
inline const QString KEY_SEMICOLON = QStringLiteral(";");
inline const QString KEY_QUOTE = QStringLiteral("'");
inline const QString KEY_EUROPE2 = QStringLiteral("Europe2");
inline const QString KEY_Z = QStringLiteral("z");
inline const QString KEY_X = QStringLiteral("x");
inline const QString KEY_C = QStringLiteral("c");
inline const QString KEY_V = QStringLiteral("v");
inline const QString KEY_B = QStringLiteral("b");
inline const QString KEY_N = QStringLiteral("n");
inline const QString KEY_M = QStringLiteral("m");
inline const QString KEY_COMMA = QStringLiteral(",");
inline const QString KEY_PERIOD = QStringLiteral(".");
inline const QString KEY_SLASH = QStringLiteral("/");
inline const QString KEY_POWER = QStringLiteral("Power");
inline const QString KEY_WAKEUP = QStringLiteral("WakeUp");

// Every key-name constant above, in the order they are defined (153 names).
const QStringList &keyNameConstants();

// The key name of a Windows virtual-key code, or an empty text for a code without one. Only the
// left and right forms of the modifiers have names; the generic Shift, Ctrl and Alt codes do not.
QString macroKeyName(uint msVirtualKeyCode);

// 125 names in HID usage order: entries 0..111 are the keyboard usages 0x04..0x73 (entry i is
// usage i + 4), 112..119 the modifiers 0xE0..0xE7, 120..124 the five mouse buttons. Four of them
// are not key-name constants: "Europe 1", "Europe 2", "Keyboard Power" and "=(Keypad)".
const QStringList &hidUsageKeyNames();
constexpr int HidUsageKeyNameCount = 125;
