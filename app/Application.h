// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <concepts>
#include <functional>
#include <utility>

// The application object and its default error handling. Every handler runs through guard():
// an exception leaving it is reported in one modal error box and the program carries on, so no
// exception ever crosses Qt's event dispatch.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Receives the box caption, text and details (empty when the error carries none); the
    // default shows a modal QMessageBox::critical.
    using ExceptionReporter =
        std::function<void(const QString& caption, const QString& text, const QString& details)>;
    static void setExceptionReporter(ExceptionReporter reporter);
    static void resetExceptionReporter();

    // Reports `message` as the default error handling does. Details go to the box's details and,
    // as a box may be dismissed unread, to standard error as well.
    static void showException(const QString& message, const QString& details = {});
    // The box text: the message, with a full stop appended when its last character is above
    // '.' in code order.
    static QString errorBoxText(const QString& message);
    // The box caption: the program file's base name.
    static QString errorBoxCaption();

    // Runs `handler`; an exception leaving it is reported. Returns whether it completed.
    static bool guard(const std::function<void()>& handler) noexcept;

    // Wraps a callable so that every call runs through guard(); for connect() and callbacks.
    // Constrained, so that connect() can find how many of a signal's arguments it takes.
    template <class F> static auto guarded(F f) {
        return [f = std::move(f)]<class... Args>(
            Args && ... args) requires std::invocable<const F&, Args...> {
            guard([&] { f(std::forward<Args>(args)...); });
        };
    }
};
