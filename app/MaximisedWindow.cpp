// SPDX-License-Identifier: MIT
#include "app/MaximisedWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)
template <class Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of property `name` of `window`, of type `type`; none when it is not set.
std::vector<uint32_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// EWMH: a running window manager names a window of its own on the root window, and that window
// names itself; the root's _NET_SUPPORTED lists what the manager does.
bool x11WindowManagerMaximises(xcb_connection_t* connection) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> manager = property(connection, root, check, XCB_ATOM_WINDOW);
    if (manager.empty() || property(connection, manager[0], check, XCB_ATOM_WINDOW) != manager)
        return false;
    const std::vector<uint32_t> supported =
        property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const auto supports = [&](const char* name) {
        return std::find(supported.begin(), supported.end(), atom(connection, name)) !=
               supported.end();
    };
    return supports("_NET_WM_STATE_MAXIMIZED_VERT") && supports("_NET_WM_STATE_MAXIMIZED_HORZ");
}
#endif

} // namespace

bool windowManagerMaximises() {
#if QT_CONFIG(xcb)
    // Only the xcb platform has a window manager to ask; the offscreen one may carry an X11
    // interface of its own, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection())
        return x11WindowManagerMaximises(x11->connection());
#endif
    return true;
}

void showMaximised(QWidget& window) {
    // Placed before it is shown, the window is mapped at its final size.
    if (!windowManagerMaximises())
        window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
}

void bringForward(QWidget& window) {
    if (!window.isVisible())
        return;
    if (window.isMinimized())
        showMaximised(window);
    window.raise();
    window.activateWindow();
}
