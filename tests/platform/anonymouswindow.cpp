// A program whose window names no process (no _NET_WM_PID), as many older X programs are, for
// the foreground program's tests. Prints the window's id (decimal) once the server has it and
// keeps the window until its input ends.
//
//   anonymouswindow [TITLE [PID]]   TITLE as the window's name; PID, when given, set as its
//                                   _NET_WM_PID all the same (a process id that is not its own)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 60, 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    if (argc > 1)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(strlen(argv[1])), argv[1]);
    if (argc > 2) {
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const uint32_t pid = uint32_t(strtoul(argv[2], nullptr, 10));
        if (r)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, r->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        free(r);
    }
    xcb_map_window(c, w);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("%u\n", w);
    std::fflush(stdout);
    for (int ch = getchar(); ch != EOF; ch = getchar()) {
    }
    xcb_disconnect(c);
    return 0;
}
