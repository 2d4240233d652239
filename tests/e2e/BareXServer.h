// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/prctl.h>
#include <xcb/xcb.h>

// An X server of the test's own (Xvfb) on a display it picks itself, with no window manager, and
// a client connection to it for looking at windows and playing a window manager's part. Gone
// with the object, and with the test's process however that ends (QTest leaves by exit() after
// -functions; a test killed on its timeout runs no destructor). error() says why it could not be
// had.
class BareXServer {
public:
    explicit BareXServer(QSize screen) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_error = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
            return;
        }
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // -displayfd: Xvfb takes the first free display and writes its number once it accepts
        // clients.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        const QByteArray number = m_process.readLine().trimmed();
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb did not start: ") +
                      QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            m_error = QStringLiteral("cannot connect to Xvfb on ") + m_display;
        else
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~BareXServer() {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    QString error() const { return m_error; }
    QString display() const { return m_display; }

    // Adds X resources (as `xrdb -merge` reads them: "Xft.dpi: 192") to the server's, as a desktop
    // does when it starts; empty on success, else why not. They stay while this object's
    // connection keeps the server from resetting.
    QString mergeResources(const QByteArray& resources) {
        const QString xrdb = QStandardPaths::findExecutable(QStringLiteral("xrdb"));
        if (xrdb.isEmpty())
            return QStringLiteral("xrdb is not installed (Debian package x11-xserver-utils)");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(environment);
        process.start(xrdb, {QStringLiteral("-nocpp"), QStringLiteral("-merge")});
        process.write(resources);
        process.closeWriteChannel();
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return QStringLiteral("xrdb failed: ") +
                   QString::fromLocal8Bit(process.readAllStandardError());
        return QString();
    }

    // Says, as an EWMH window manager does, that windows are maximised on request; nothing does
    // it, though.
    void claimWindowManager() {
        const xcb_window_t manager = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, manager, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t window : {m_root, manager})
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, check, XCB_ATOM_WINDOW,
                                32, 1, &manager);
        const xcb_atom_t supported[] = {atom("_NET_WM_STATE"), atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                        atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, 3, supported);
        xcb_flush(m_connection);
    }

    // The mapped top-level window of class `windowClass`, or 0.
    xcb_window_t findWindow(const QByteArray& windowClass) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                classOf(children[i]).split('\0').contains(windowClass))
                return children[i];
        }
        return 0;
    }

    // Where `window` is, in root coordinates.
    QRect geometry(xcb_window_t window) {
        const Reply<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    }

    // Asks `window` to close, as a window manager's close button does.
    void closeWindow(xcb_window_t window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.format = 32;
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    template <class T> struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    template <class T> using Reply = std::unique_ptr<T, Free<T>>;

    xcb_atom_t atom(const char* name) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray classOf(xcb_window_t window) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    QProcess m_process;
    QString m_error;
    QString m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};
