// A stand-in for the firmware updater's window, for the hook's tests: top-level windows of the
// classes and texts the updater shows. Copied to a file name of the test's choice and started.
//
//   plk8306window windows     shows "Button" Connect, "Button" Program and two "Static" lines,
//                             prints their ids (hex) on one line, then reads commands:
//                             "text <n> <words>" sets window n's text, "quit" ends
//   plk8306window install ID  prints what InstallHook(ID) answers, then UnInstallHook's
#include "libs/plk8306fw/plk8306fw.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

void setText(xcb_connection_t *c, xcb_window_t w, const std::string &text)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(text.size()),
                        text.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        uint32_t(text.size()), text.data());
}

int showWindows()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const uint32_t pid = uint32_t(getpid());
    struct Spec
    {
        const char *wmClass; // instance\0class\0
        size_t classLength;
        const char *text;
    };
    const Spec specs[] = {{"updater\0Button\0", 15, "Connect"},
                          {"updater\0Button\0", 15, "Program"},
                          {"updater\0Static\0", 15, "Status"},
                          {"updater\0Static\0", 15, "Status"}};
    std::vector<xcb_window_t> windows;
    for (const Spec &s : specs) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 60, 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(s.classLength), s.wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        setText(c, w, s.text);
        xcb_map_window(c, w);
        windows.push_back(w);
    }
    xcb_flush(c);
    for (xcb_window_t w : windows)
        std::printf("%x ", w);
    std::printf("\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line.rfind("text ", 0) == 0 && line.size() > 7) {
            const size_t n = size_t(line[5] - '0');
            if (n < windows.size()) {
                setText(c, windows[n], line.substr(7));
                xcb_flush(c);
            }
        }
    }
    xcb_disconnect(c);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "windows") == 0)
        return showWindows();
    if (argc >= 3 && std::strcmp(argv[1], "install") == 0) {
        const quintptr caller = quintptr(std::strtoull(argv[2], nullptr, 16));
        const int installed = InstallHook(caller);
        std::printf("%d %d\n", installed, UnInstallHook(caller));
        return 0;
    }
    return 1;
}
