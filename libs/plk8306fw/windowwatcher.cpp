#include "libs/plk8306fw/windowwatcher.h"

#include "libs/plk8306fw/relabelrule.h"

#include <QByteArray>
#include <QList>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Plk8306fw {

struct WindowWatcher::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_window_t caller = 0;
    int wakeFds[2] = {-1, -1};
    std::thread thread;
    xcb_atom_t wmName = 0, netWmName = 0, utf8 = 0, netWmPid = 0, control1002 = 0, wmState = 0;
    QSet<xcb_window_t> shown; // windows whose creation was handled

    ~Private()
    {
        if (connection)
            xcb_disconnect(connection);
        for (int fd : wakeFds) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }

    QByteArray property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, w, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (r && r->format == 8)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return value;
    }

    QString title(xcb_window_t w)
    {
        const QByteArray net = property(w, netWmName, utf8);
        if (!net.isEmpty())
            return QString::fromUtf8(net);
        return QString::fromLatin1(property(w, wmName, XCB_ATOM_STRING));
    }

    // The class part of WM_CLASS ("instance\0class\0").
    QString className(xcb_window_t w)
    {
        const QList<QByteArray> parts = property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        return parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
    }

    // The upper-cased file name of the program that shows the window; empty when unknown.
    QString host(xcb_window_t w)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        quint32 pid = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<const quint32 *>(xcb_get_property_value(r));
        free(r);
        if (pid == 0)
            return QString();
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        return exe.isEmpty() ? QString() : hostProgramName(exe);
    }

    void setTitle(xcb_window_t w, const QString &text)
    {
        const QByteArray u = text.toUtf8();
        const QByteArray l = text.toLatin1();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, netWmName, utf8, 8, uint32_t(u.size()), u.constData());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, wmName, XCB_ATOM_STRING, 8, uint32_t(l.size()),
                            l.constData());
    }

    void reportHandle(xcb_window_t w)
    {
        const QByteArray text = handleText(w).toLatin1();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, caller, control1002, utf8, 8, uint32_t(text.size()),
                            text.constData());
    }

    void apply(xcb_window_t w, const Action &a)
    {
        if (!a.newText.isEmpty())
            setTitle(w, a.newText);
        if (a.reportHandle)
            reportHandle(w);
        xcb_flush(connection);
    }

    // A reparenting window manager maps a client inside its frame, where the root's
    // substructure events do not reach: the window's own structure events follow it there.
    void watch(xcb_window_t w)
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, w, XCB_CW_EVENT_MASK, &mask);
    }

    // A new window that was mapped before its events were chosen is shown already.
    void watchNew(xcb_window_t w)
    {
        watch(w);
        xcb_get_window_attributes_reply_t *r =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, w), nullptr);
        const bool mapped = r && r->map_state != XCB_MAP_STATE_UNMAPPED;
        free(r);
        if (mapped)
            onShown(w);
    }

    // Whether a window manager manages the window: it gives each client a WM_STATE.
    bool managed(xcb_window_t w)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
        const bool has = r && r->type != XCB_ATOM_NONE;
        free(r);
        return has;
    }

    // Windows already there count as created: their later text changes are watched. They are
    // the root's children and, under a window manager, the clients inside its frames.
    void adoptExisting(xcb_window_t parent, int depth)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t w = children[i];
            if (parent == root || managed(w)) {
                watch(w);
                shown.insert(w);
            }
            if (depth > 1)
                adoptExisting(w, depth - 1);
        }
        free(tree);
    }

    void onShown(xcb_window_t w)
    {
        if (shown.contains(w))
            return;
        shown.insert(w);
        apply(w, onCreate(host(w), className(w), title(w)));
    }

    void onTitleChanged(xcb_window_t w)
    {
        if (shown.contains(w))
            apply(w, onSetText(host(w), title(w)));
    }

    void run()
    {
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
        while (true) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(connection)) {
                switch (e->response_type & 0x7F) {
                case XCB_CREATE_NOTIFY:
                    watchNew(reinterpret_cast<xcb_create_notify_event_t *>(e)->window);
                    break;
                case XCB_MAP_NOTIFY:
                    onShown(reinterpret_cast<xcb_map_notify_event_t *>(e)->window);
                    break;
                case XCB_DESTROY_NOTIFY:
                    shown.remove(reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window);
                    break;
                case XCB_PROPERTY_NOTIFY: {
                    auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
                    if (p->atom == wmName || p->atom == netWmName)
                        onTitleChanged(p->window);
                    break;
                }
                default:
                    break;
                }
                free(e);
            }
            xcb_flush(connection);
            if (xcb_connection_has_error(connection))
                return;
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
        }
    }
};

std::unique_ptr<WindowWatcher> WindowWatcher::start(quintptr caller)
{
    auto d = std::make_unique<Private>();
    int screenNumber = 0;
    d->connection = xcb_connect(nullptr, &screenNumber);
    if (!d->connection || xcb_connection_has_error(d->connection))
        return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem || ::pipe(d->wakeFds) != 0)
        return nullptr;
    d->root = it.data->root;
    d->caller = xcb_window_t(caller);
    d->wmName = XCB_ATOM_WM_NAME;
    d->netWmName = d->atom("_NET_WM_NAME");
    d->utf8 = d->atom("UTF8_STRING");
    d->netWmPid = d->atom("_NET_WM_PID");
    d->control1002 = d->atom("_KELM_CONTROL_1002");
    d->wmState = d->atom("WM_STATE");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->connection, d->root, XCB_CW_EVENT_MASK, &mask);
    // Frames, the clients inside them and what the clients hold.
    d->adoptExisting(d->root, 3);
    xcb_flush(d->connection);
    Private *p = d.get();
    d->thread = std::thread([p] { p->run(); });
    return std::unique_ptr<WindowWatcher>(new WindowWatcher(std::move(d)));
}

WindowWatcher::WindowWatcher(std::unique_ptr<Private> p) : d(std::move(p)) {}

WindowWatcher::~WindowWatcher()
{
    const char wake = 1;
    if (::write(d->wakeFds[1], &wake, 1) < 0) {
        // The pipe is ours; a failed write leaves the thread to end with the connection.
    }
    if (d->thread.joinable())
        d->thread.join();
}

} // namespace Plk8306fw
