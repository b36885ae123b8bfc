#include "framework/keynames.h"

#include <array>

const QStringList &keyNameConstants()
{
    static const QStringList names = {
        KEY_SPACE, KEY_TAB, KEY_ENTER, KEY_ESC, KEY_BS, KEY_DEL, KEY_INS, KEY_HOME, KEY_END,
        KEY_PGUP, KEY_PGDN, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SCROLLLOCK, KEY_CAPSLOCK,
        KEY_NUMLOCK, KEY_NUMPAD0, KEY_NUMPAD1, KEY_NUMPAD2, KEY_NUMPAD3, KEY_NUMPAD4, KEY_NUMPAD5,
        KEY_NUMPAD6, KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9, KEY_NUMPADDOT, KEY_NUMPADDIV,
        KEY_NUMPADMULT, KEY_NUMPADADD, KEY_NUMPADSUB, KEY_NUMPADENTER, KEY_CLEAR, KEY_F1, KEY_F2,
        KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12, KEY_F13,
        KEY_F14, KEY_F15, KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20, KEY_F21, KEY_F22, KEY_F23,
        KEY_F24, KEY_APPSKEY, KEY_WIN, KEY_LWIN, KEY_RWIN, KEY_CTRL, KEY_LCTRL, KEY_RCTRL,
        KEY_SHIFT, KEY_LSHIFT, KEY_RSHIFT, KEY_ALT, KEY_LALT, KEY_RALT, KEY_PRINTSCREEN, KEY_PAUSE,
        KEY_HELP, KEY_SLEEP, KEY_BROWSER_BACK, KEY_BROWSER_FORWARD, KEY_BROWSER_REFRESH,
        KEY_BROWSER_STOP, KEY_BROWSER_SEARCH, KEY_BROWSER_FAVORITES, KEY_BROWSER_HOME,
        KEY_VOLUME_MUTE, KEY_VOLUME_DOWN, KEY_VOLUME_UP, KEY_MEDIA_NEXT, KEY_MEDIA_PREV,
        KEY_MEDIA_STOP, KEY_MEDIA_PLAY_PAUSE, KEY_LAUNCH_MAIL, KEY_LAUNCH_MEDIA, KEY_LAUNCH_APP1,
        KEY_LAUNCH_APP2, KEY_WHEELDOWN, KEY_WHEELUP, KEY_WHEELLEFT, KEY_WHEELRIGHT, KEY_LBUTTON,
        KEY_RBUTTON, KEY_MBUTTON, KEY_XBUTTON1, KEY_XBUTTON2, KEY_GRAVE, KEY_1, KEY_2, KEY_3,
        KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0, KEY_MINUS, KEY_EQUAL, KEY_BACKSLASH,
        KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P, KEY_LBRACKET,
        KEY_RBRACKET, KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L, KEY_SEMICOLON,
        KEY_QUOTE, KEY_EUROPE2, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M, KEY_COMMA,
        KEY_PERIOD, KEY_SLASH, KEY_POWER, KEY_WAKEUP
    };
    return names;
}

namespace {

// Index: virtual-key code 0x00..0xDE; codes above give no name.
std::array<QString, 0xDF> buildVirtualKeyNames()
{
    std::array<QString, 0xDF> t;
    t[0x01] = KEY_LBUTTON;
    t[0x02] = KEY_RBUTTON;
    t[0x04] = KEY_MBUTTON;
    t[0x05] = KEY_XBUTTON1;
    t[0x06] = KEY_XBUTTON2;
    t[0x08] = KEY_BS;
    t[0x09] = KEY_TAB;
    t[0x0C] = KEY_CLEAR;
    t[0x0D] = KEY_ENTER;
    t[0x13] = KEY_PAUSE;
    t[0x14] = KEY_CAPSLOCK;
    t[0x1B] = KEY_ESC;
    t[0x20] = KEY_SPACE;
    t[0x21] = KEY_PGUP;
    t[0x22] = KEY_PGDN;
    t[0x23] = KEY_END;
    t[0x24] = KEY_HOME;
    t[0x25] = KEY_LEFT;
    t[0x26] = KEY_UP;
    t[0x27] = KEY_RIGHT;
    t[0x28] = KEY_DOWN;
    t[0x2C] = KEY_PRINTSCREEN;
    t[0x2D] = KEY_INS;
    t[0x2E] = KEY_DEL;
    t[0x2F] = KEY_HELP;
    for (int i = 0; i <= 9; ++i)
        t[0x30 + i] = QString(QChar(u'0' + i));
    for (int i = 0; i < 26; ++i)
        t[0x41 + i] = QString(QChar(u'a' + i));
    t[0x5B] = KEY_LWIN;
    t[0x5C] = KEY_RWIN;
    t[0x5D] = KEY_APPSKEY;
    t[0x5F] = KEY_SLEEP;
    for (int i = 0; i <= 9; ++i)
        t[0x60 + i] = QStringLiteral("Numpad") + QString::number(i);
    t[0x6A] = KEY_NUMPADMULT;
    t[0x6B] = KEY_NUMPADADD;
    t[0x6D] = KEY_NUMPADSUB;
    t[0x6E] = KEY_NUMPADDOT;
    t[0x6F] = KEY_NUMPADDIV;
    for (int i = 0; i < 24; ++i)
        t[0x70 + i] = QStringLiteral("F") + QString::number(i + 1);
    t[0x90] = KEY_NUMLOCK;
    t[0x91] = KEY_SCROLLLOCK;
    t[0xA0] = KEY_LSHIFT;
    t[0xA1] = KEY_RSHIFT;
    t[0xA2] = KEY_LCTRL;
    t[0xA3] = KEY_RCTRL;
    t[0xA4] = KEY_LALT;
    t[0xA5] = KEY_RALT;
    const QString browserToApp[] = {
        KEY_BROWSER_BACK, KEY_BROWSER_FORWARD, KEY_BROWSER_REFRESH, KEY_BROWSER_STOP,
        KEY_BROWSER_SEARCH, KEY_BROWSER_FAVORITES, KEY_BROWSER_HOME, KEY_VOLUME_MUTE,
        KEY_VOLUME_DOWN, KEY_VOLUME_UP, KEY_MEDIA_NEXT, KEY_MEDIA_PREV, KEY_MEDIA_STOP,
        KEY_MEDIA_PLAY_PAUSE, KEY_LAUNCH_MAIL, KEY_LAUNCH_MEDIA, KEY_LAUNCH_APP1, KEY_LAUNCH_APP2,
    };
    for (int i = 0; i < 18; ++i)
        t[0xA6 + i] = browserToApp[i];
    t[0xBA] = KEY_SEMICOLON;
    t[0xBB] = KEY_EQUAL;
    t[0xBC] = KEY_COMMA;
    t[0xBD] = KEY_MINUS;
    t[0xBE] = KEY_PERIOD;
    t[0xBF] = KEY_SLASH;
    t[0xC0] = KEY_GRAVE;
    t[0xDB] = KEY_LBRACKET;
    t[0xDC] = KEY_BACKSLASH;
    t[0xDD] = KEY_RBRACKET;
    t[0xDE] = KEY_QUOTE;
    return t;
}

} // namespace

QString macroKeyName(uint msVirtualKeyCode)
{
    static const std::array<QString, 0xDF> names = buildVirtualKeyNames();
    if (msVirtualKeyCode >= names.size())
        return QString();
    return names[msVirtualKeyCode];
}

const QStringList &hidUsageKeyNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < 26; ++i) // 0x04..0x1D
            n << QString(QChar(u'a' + i));
        for (int i = 1; i <= 9; ++i) // 0x1E..0x26
            n << QString::number(i);
        n << KEY_0;
        n << KEY_ENTER << KEY_ESC << KEY_BS << KEY_TAB << KEY_SPACE << KEY_MINUS << KEY_EQUAL
          << KEY_LBRACKET << KEY_RBRACKET << KEY_BACKSLASH << QStringLiteral("Europe 1")
          << KEY_SEMICOLON << KEY_QUOTE << KEY_GRAVE << KEY_COMMA << KEY_PERIOD << KEY_SLASH
          << KEY_CAPSLOCK;
        for (int i = 1; i <= 12; ++i) // 0x3A..0x45
            n << QStringLiteral("F") + QString::number(i);
        n << KEY_PRINTSCREEN << KEY_SCROLLLOCK << KEY_PAUSE << KEY_INS << KEY_HOME << KEY_PGUP
          << KEY_DEL << KEY_END << KEY_PGDN << KEY_RIGHT << KEY_LEFT << KEY_DOWN << KEY_UP
          << KEY_NUMLOCK << KEY_NUMPADDIV << KEY_NUMPADMULT << KEY_NUMPADSUB << KEY_NUMPADADD
          << KEY_NUMPADENTER;
        for (int i = 1; i <= 9; ++i) // 0x59..0x61
            n << QStringLiteral("Numpad") + QString::number(i);
        n << KEY_NUMPAD0 << KEY_NUMPADDOT << QStringLiteral("Europe 2") << KEY_APPSKEY
          << QStringLiteral("Keyboard Power") << QStringLiteral("=(Keypad)");
        for (int i = 13; i <= 24; ++i) // 0x68..0x73
            n << QStringLiteral("F") + QString::number(i);
        n << KEY_LCTRL << KEY_LSHIFT << KEY_LALT << KEY_LWIN << KEY_RCTRL << KEY_RSHIFT
          << KEY_RALT << KEY_RWIN;
        n << KEY_LBUTTON << KEY_RBUTTON << KEY_MBUTTON << KEY_XBUTTON1 << KEY_XBUTTON2;
        Q_ASSERT(n.size() == HidUsageKeyNameCount);
        return n;
    }();
    return names;
}
